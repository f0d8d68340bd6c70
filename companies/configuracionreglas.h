#pragma once

// What the configuration window decides without a widget: the six lookup tables it edits and
// their duplicate and linked-row checks, the counts behind the profile and user rules, the
// passwords, and the guard that keeps at least one user able to reach this window.
//
// Every check reads the database through the data module's general read query, so it sees what
// other clerks committed a moment ago. A check answers with the message to show, empty when the
// change may go on.

#include "platform/data/table.h"

#include <QString>
#include <QVariant>

#include <vector>

class TdmSueldos;

// A column of another table that holds keys of a lookup table.
struct ReferenciaTablaGeneral {
    QString tabla;
    QString columna;
};

// One of the six lookup tables, by kind (1 to 6, the order of its page).
struct DescripcionTablaGeneral {
    int tipo = 0;
    QString titulo;                  // caption of its page
    data::Table* TdmSueldos::*tabla; // its table object in the data module
    QString nombreTabla;
    QString clave;
    QString columna;        // the one column edited
    bool requerida = false; // an empty text is refused
    QString palabra;        // how messages name a row of it
    std::vector<ReferenciaTablaGeneral> referencias;
};

// Company types, provinces, activities, document types, civil states, departments.
const std::vector<DescripcionTablaGeneral>& TablasGenerales();
const DescripcionTablaGeneral& TablaGeneral(int tipo);

class TReglasConfiguracion {
public:
    explicit TReglasConfiguracion(TdmSueldos& datos) : datos_(datos) {}

    // ---- lookup tables
    // True when no row of the table of `tipo` holds `texto` regardless of letter case (accented
    // letters too). `claveExcluida` is the key of the row being modified, which never counts as
    // its own duplicate; null for a new row.
    bool NoExisteEnTablaGral(const QString& texto, int tipo, const QVariant& claveExcluida = QVariant());
    // Rows of other tables that name the row `clave` of the table of `tipo`.
    int ReferenciasTablaGral(int tipo, const QVariant& clave);
    // The refusal of a row about to be posted, or empty.
    QString VerificarRegistroTablaGral(int tipo, const QString& texto, const QVariant& claveExcluida);
    static QString MensajeDuplicado(int tipo);
    static QString MensajeInformacionLigada(int tipo);
    static QString MensajeCampoVacio();

    // ---- profiles and users
    int CantidadPerfiles();
    int CantidadUsuarios();
    bool PerfilTieneUsuarios(const QVariant& idPerfil);
    static bool EsCorreoValido(const QString& texto);

    // Users whose profile allows this window, leaving out a user and the users of a profile.
    int UsuariosConConfiguracion(const QVariant& sinUsuario = QVariant(),
                                 const QVariant& sinPerfil = QVariant());
    bool PerfilPermiteConfiguracion(const QVariant& idPerfil);

    // Why a profile cannot be deleted, checked before the operator is asked.
    QString ProblemaEliminarPerfil(const QVariant& idPerfil);
    // Why a profile cannot lose MOD_CONFIGURACIONES.
    QString ProblemaQuitarConfiguracion(const QVariant& idPerfil);
    // Why a user cannot be deleted by the user `idUsuarioLogeado`.
    QString ProblemaEliminarUsuario(const QVariant& idUsuario, int idUsuarioLogeado);
    // Why a user cannot move to the profile `nuevoPerfil`.
    QString ProblemaCambioPerfilUsuario(const QVariant& idUsuario, const QVariant& nuevoPerfil);
    // Why a new user cannot be stored with this login name and password.
    QString ProblemaNuevoUsuario(const QString& usuario, const QString& clave);

    // ---- passwords, compared and hashed as the login does it
    static bool ClaveCoincide(const QString& escrita, const QString& guardada);
    static QString ProblemaClave(const QString& clave);

    static QString MensajeUnicoPerfil();
    static QString MensajePerfilAsignado();
    static QString MensajeUnicoUsuario();
    static QString MensajeUsuarioLogeado();
    static QString MensajeSinAccesoConfiguracion();
    static QString MensajeClaveVacia();
    static QString MensajeUsuarioVacio();
    static QString MensajeUsuarioConBlancos();
    static QString MensajeUsuarioRepetido();
    static QString MensajeClaveIncorrecta();

private:
    int contar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& valores = {});
    // A change that takes the last users able to configure away is refused.
    QString verificarAcceso(int despues);

    TdmSueldos& datos_;
};
