#pragma once

// What the companies window decides without a widget: whether a company may be added, whether
// its record is complete, which company is the active one, and the checks and writes of the
// company sub-tables (cost centres, categories, associations, policies, employer numbers).
//
// Every question goes to the database through the data module's general read query, every
// typed value bound as a parameter; every write through its general write query, committed at
// once. A check answers with the message the operator reads, empty when the row may be saved.

#include <QString>

#include <optional>

class TdmSueldos;

// The three category tables, as the window numbers them.
enum class TablaCategoria { Uno = 1, Dos = 2, Tres = 3 };

// The texts of the company record that must not be empty, as the window shows them.
struct TextosEmpresa {
    QString nombre;
    QString domicilio;
    QString ciudad;
    QString actividad;
    QString tipoEmpresa;
};

// A policy or employer number of one company: the two together name the row.
struct FilaNumero {
    int empresa = 0;
    QString numero;
};

class ReglasEmpresas {
public:
    explicit ReglasEmpresas(TdmSueldos& datos) : datos_(datos) {}

    // ---- the company record
    bool ExistenActividades();
    bool ExistenProvincias();
    bool ExistenTiposEmpresa();
    // The refusal of a new company while a catalogue it needs is empty, in the order the
    // operator is told; empty when all three have rows.
    QString VerificarCatalogos();
    // "La información no está completa falta " and the first empty text's name; empty when none
    // is. A text of blanks is not empty.
    static QString VerificarDatosEmpresa(const TextosEmpresa& textos);
    // Which of the texts that one names: 0 for the name, then address, city, activity and
    // company type; -1 when none is empty.
    static int PrimerTextoVacio(const TextosEmpresa& textos);
    static QString MensajeIncompleto(const QString& falta);

    // Makes `empresa` the one active company in a single statement, committed once: whatever
    // fails, the database never holds two active companies or loses the active one to a
    // company that no longer exists (db::Error says so and nothing changes).
    void ActivarEmpresa(int empresa);
    // Switches the company off (ACTIVA "N"); a company that is off is never the active one.
    void BorrarEmpresa(int empresa);

    // ---- categories: one description per table, in any letter case
    // ID_CATEGORIA of a row of the table whose description equals `descripcion` without regard
    // to case; 0 when none.
    int ExisteCategoria(const QString& descripcion, TablaCategoria tabla);
    // `valor` is the value read from what was typed, null when nothing was; `propia` is the key of
    // the row being modified, empty for a new row.
    QString VerificarCategoria(TablaCategoria tabla, const QString& descripcion, const QVariant& valor,
                               std::optional<int> propia);

    // ---- solidarity associations: the code names the association everywhere and never changes
    bool ExisteAsociacion(const QString& codigo);
    // The code only matters for a new association: a modification keeps the code it had.
    QString VerificarAsociacion(const QString& codigo, bool nueva);

    // ---- insurance policies: one number per company; other companies may hold the same one
    // `original` is the row being modified, which never counts against itself.
    bool ExistePoliza(int empresa, const QString& numero, const std::optional<FilaNumero>& original = {});
    QString VerificarPoliza(int empresa, const QString& numero, const QString& descripcion,
                            const std::optional<FilaNumero>& original);
    // A new policy when `original` is empty, otherwise that row of the company changed.
    void GuardarPoliza(int empresa, const QString& numero, const QString& descripcion,
                       const std::optional<FilaNumero>& original);
    void BorrarPoliza(const FilaNumero& fila);

    // ---- employer numbers: a number belongs to one company only
    bool ExisteNumeroPatronal(const QString& numero, const std::optional<FilaNumero>& original = {});
    QString VerificarNumeroPatronal(const QString& numero, const std::optional<FilaNumero>& original);
    void GuardarNumeroPatronal(int empresa, const QString& numero, const std::optional<FilaNumero>& original);
    void BorrarNumeroPatronal(const FilaNumero& fila);

private:
    bool tieneFilas(const QString& sql);
    qlonglong contar(const QString& sql, const std::initializer_list<std::pair<QString, QVariant>>& valores);
    void escribir(const QString& sql, const std::initializer_list<std::pair<QString, QVariant>>& valores,
                  bool debeAfectar);

    TdmSueldos& datos_;
};
