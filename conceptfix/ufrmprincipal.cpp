/*
 * The tool's single window, which runs the renumbering on one connection, ibdb. Once the operator
 * confirms, Procesar calls Conectar, ActualizarTipos and Desconectar in that order. Each step
 * turns any exception into a FalloPaso that carries its own sentence and the engine's cause;
 * Procesar shows it and stops. YaRenumerada passes through without that wrapping and is shown as
 * information once the connection is closed. The connection uses the options given through
 * setOpcionesConexion when there are any, and otherwise the installation's account and the path
 * that RutaBaseDatos resolves.
 */
#include "conceptfix/ufrmprincipal.h"
#include "platform/widgets/captionbar.h"

#include "conceptfix/renumeracion.h"
#include "core/archivoini.h"
#include "core/cuenta.h"
#include "core/uconfiguracionini.h"
#include "ui_ufrmprincipal.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>

namespace {

const QString kTitulo = QStringLiteral("Atencion");

// A step that failed: the step's own sentence, then what the engine said, so the operator (or
// whoever supports them) can tell a missing file from a refused account.
class FalloPaso : public std::runtime_error {
public:
    // what() holds only the step's sentence; texto() adds the cause after a blank line, or is the
    // sentence alone when the cause is empty.
    FalloPaso(const QString& paso, const QString& causa)
        : std::runtime_error(paso.toStdString()),
          texto_(causa.isEmpty() ? paso : paso + QStringLiteral("\n\n") + causa) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

// The box is modal, and its title is always kTitulo; exec() returns the pressed button as an int,
// which is cast back.
QMessageBox::StandardButton Mensaje(QWidget* padre, const QString& texto, QMessageBox::Icon icono,
                                    QMessageBox::StandardButtons botones) {
    QMessageBox caja(icono, kTitulo, texto, botones, padre);
    return static_cast<QMessageBox::StandardButton>(caja.exec());
}

// A db::Error gives its own message(); any other exception gives what(), read as UTF-8.
QString Causa(const std::exception& e) {
    if (const auto* error = dynamic_cast<const db::Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfrmPrincipal>()) {
    ui->setupUi(this);
    setFixedSize(292, 152);
    widgets::setNoBorderIcons(this);
    // Left to the window manager, the only window of the tool landed in a corner of the screen.
    QRect marco(QPoint(0, 0), size());
    // availableGeometry leaves out panels and task bars, so the centred frame stays clear of them.
    marco.moveCenter(screen()->availableGeometry().center());
    move(marco.topLeft());
    connect(ui->btnIniciar, &QPushButton::clicked, this, &TfrmPrincipal::btnIniciarClick);
    connect(ui->btnCerrar, &QPushButton::clicked, this, &TfrmPrincipal::btnCerrarClick);
}

TfrmPrincipal::~TfrmPrincipal() = default;

QString TfrmPrincipal::RutaBaseDatos() {
    return RutaBaseDatos(QCoreApplication::applicationDirPath(), CarpetaDatosUsuario());
}

// The program folder is tried before the data folder, and the first datos.ini that reads wins.
// existe() is true only for a file that was actually read, so a missing, unreadable or oversized
// one lets the next folder be tried.
QString TfrmPrincipal::RutaBaseDatos(const QString& carpetaPrograma, const QString& carpetaDatos) {
    for (const QString& carpeta : {carpetaPrograma, carpetaDatos}) {
        const QString datosIni = QDir(carpeta).filePath(QStringLiteral("datos.ini"));
        if (!ArchivoIni(datosIni).existe())
            continue;
        const QString ubicacion = LeerUbicacionBaseDatos(datosIni);
        // A settings file that names no database is a broken installation, not a reason to renumber
        // whichever other database happens to be found.
        if (ubicacion.isEmpty())
            throw db::Error(QStringLiteral("El archivo \"%1\" no indica dónde está la base de datos "
                                           "(sección [BaseDatos], clave \"ubicacion\").")
                                .arg(QDir::toNativeSeparators(datosIni)));
        return ubicacion;
    }
    // Fallback when neither folder has a readable datos.ini: with program folder C:/App on Windows
    // this gives "localhost:C:\App\db\VELTRAXDB.FDB".
    const QString carpeta = QDir(carpetaPrograma).filePath(QStringLiteral("db"));
    return QStringLiteral("localhost:") +
           QDir::toNativeSeparators(QDir(carpeta).filePath(QStringLiteral("VELTRAXDB.FDB")));
}

void TfrmPrincipal::btnIniciarClick() {
    const auto respuesta =
        Mensaje(this,
                QStringLiteral("Antes de continuar asegurese de tener cerrado el sistema Veltrax5\r\n"
                               "¿Esta listo para continuar?"),
                QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
    // Any other answer, closing the box included, leaves the database untouched.
    if (respuesta == QMessageBox::Yes)
        Procesar();
}

void TfrmPrincipal::btnCerrarClick() {
    QApplication::quit();
}

bool TfrmPrincipal::Procesar() {
    QString yaRenumerada;
    // The YaRenumerada text is kept outside the inner try so that Desconectar still runs before it
    // is shown.
    try {
        Conectar();
        try {
            ActualizarTipos();
        } catch (const conceptfix::YaRenumerada& e) {
            yaRenumerada = e.texto();
        }
        Desconectar();
    } catch (const FalloPaso& e) {
        // A failure is only told: a Yes/No question here would ask the operator something that
        // nothing answers.
        Mensaje(this, e.texto(), QMessageBox::Warning, QMessageBox::Ok);
        return false;
    }
    // Nothing was changed, so this is told as information rather than as a warning, and the result
    // is false.
    if (!yaRenumerada.isEmpty()) {
        Mensaje(this, yaRenumerada, QMessageBox::Information, QMessageBox::Ok);
        return false;
    }
    Mensaje(this, QStringLiteral("Completado con exito!!!"), QMessageBox::Information, QMessageBox::Ok);
    return true;
}

void TfrmPrincipal::Conectar() {
    try {
        // A connection left from an earlier click is dropped first, so every run attaches afresh
        // with the current options.
        if (ibdb.isAttached())
            ibdb.detach();
        db::ConnectOptions opciones;
        // Options given through setOpcionesConexion replace both the path and the account.
        if (opciones_) {
            opciones = *opciones_;
        } else {
            // Reading the account and the path inside the try means a datos.ini that names no
            // database is reported as a connection failure.
            const CuentaBaseDatos cuenta = LeerCuentaBaseDatos();
            opciones.location = RutaBaseDatos();
            opciones.user = cuenta.usuario;
            opciones.password = cuenta.clave;
        }
        ibdb.attach(opciones);
    } catch (const std::exception& e) {
        throw FalloPaso(QStringLiteral("Se ha producido un error al tratar de conectar la base de datos"),
                        Causa(e));
    }
}

void TfrmPrincipal::ActualizarTipos() {
    try {
        conceptfix::ActualizarTipos(ibdb);
    } catch (const conceptfix::YaRenumerada&) {
        throw;
    } catch (const std::exception& e) {
        throw FalloPaso(QStringLiteral("Se ha producido un error al tratar de ejecutar las ordenes"),
                        Causa(e));
    }
}

void TfrmPrincipal::Desconectar() {
    try {
        // The check makes this step harmless when nothing is attached.
        if (ibdb.isAttached())
            ibdb.detach();
    } catch (const std::exception& e) {
        throw FalloPaso(QStringLiteral("Se ha producido un error al tratar de desconectar la base de datos"),
                        Causa(e));
    }
}
