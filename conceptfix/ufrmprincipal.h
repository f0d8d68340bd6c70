#pragma once

// The one window of conceptfix: "Iniciar" renumbers the concept kinds of the database after the
// operator confirms that Veltrax5 is closed; "Salir" ends the program.

#include "platform/db/database.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The database the program itself uses, as the first "datos.ini" found names it: the one
    // beside this utility, then the one of the installation's data folder; without either, the
    // database on the local server in the folder "db" beside the utility. Throws db::Error when
    // the "datos.ini" found names no database.
    static QString RutaBaseDatos();
    static QString RutaBaseDatos(const QString& carpetaPrograma, const QString& carpetaDatos);
    // Where the window connects: RutaBaseDatos() with the installation's account unless told
    // otherwise (tests).
    void setOpcionesConexion(const db::ConnectOptions& opciones) { opciones_ = opciones; }

    void btnIniciarClick();
    void btnCerrarClick();
    // Connects, renumbers and disconnects; each failure is shown and stops the run. True when
    // the renumbering was done.
    bool Procesar();

private:
    void Conectar();
    void ActualizarTipos();
    void Desconectar();

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    std::optional<db::ConnectOptions> opciones_;
    db::Connection ibdb;
};
