// veltrax5-instalar: creates the database of a new installation, with its first user, or checks
// an existing one. Used by the run command; a clerk never needs it.
//
//   veltrax5-instalar <ubicacion> [usuario]
//   veltrax5-instalar --help
//
// The first user's password is read from the terminal (twice, not echoed) or, when there is no
// terminal, made up and printed once. It is asked before anything is created, so ending the input
// there (Ctrl+D) leaves nothing half made.

#include "core/cuenta.h"
#include "core/instalacion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

constexpr const char* kUso = "Uso: veltrax5-instalar <ubicacion> [usuario]\n"
                             "Crea la base de datos de una instalación nueva con su primer usuario, "
                             "o verifica una existente.\n";

// Nothing when the input ended.
std::optional<QString> leerClaveOculta(const char* pregunta) {
    std::cout << pregunta << std::flush;
    termios antes{};
    tcgetattr(STDIN_FILENO, &antes);
    termios sinEco = antes;
    sinEco.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    std::string linea;
    const bool leida = static_cast<bool>(std::getline(std::cin, linea));
    tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    std::cout << "\n";
    if (!leida)
        return std::nullopt;
    // The login takes the password without surrounding blanks; so does the first one.
    return QString::fromStdString(linea).trimmed();
}

// Asked twice, until both agree; nothing when the input ended.
std::optional<QString> pedirClave() {
    for (;;) {
        const std::optional<QString> clave = leerClaveOculta("Clave del usuario inicial: ");
        if (!clave)
            return std::nullopt;
        if (clave->isEmpty()) {
            std::cout << "La clave no puede quedar vacía.\n";
            continue;
        }
        const std::optional<QString> repetida = leerClaveOculta("Repita la clave: ");
        if (!repetida)
            return std::nullopt;
        if (*repetida == *clave)
            return clave;
        std::cout << "Las claves no coinciden.\n";
    }
}

QString inventarClave() {
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString clave;
    for (int i = 0; i < 14; ++i)
        clave.append(QLatin1Char(letras[randombytes_uniform(sizeof letras - 1)]));
    return clave;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        std::cout << kUso;
        return 0;
    }
    if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::cerr << kUso;
        return 2;
    }
    const QString ubicacion = args.at(1);
    const QString usuario = args.size() > 2 ? args.at(2) : QStringLiteral("admin");
    try {
        const CuentaBaseDatos cuenta = LeerCuentaBaseDatos();
        const db::ConnectOptions opciones{ubicacion, cuenta.usuario, cuenta.clave};
        const bool local = !ubicacion.contains(QLatin1Char(':'));
        if (local && QFileInfo::exists(ubicacion)) {
            // Checked before anything is printed: a database that cannot be opened is told on its own.
            const QString estado = VerificarBaseDatos(opciones);
            std::cout << "Base de datos existente: " << estado.toStdString() << "\n";
            return 0;
        }
        QString clave;
        bool inventada = false;
        if (isatty(STDIN_FILENO)) {
            const std::optional<QString> tecleada = pedirClave();
            if (!tecleada) {
                std::cerr << "Terminó la entrada sin una clave: no se creó la base de datos.\n";
                return 1;
            }
            clave = *tecleada;
        } else {
            clave = inventarClave();
            inventada = true;
        }
        CrearBaseDatos(opciones, CarpetaPrograma() + QStringLiteral("/db"));
        {
            db::Connection conexion;
            conexion.attach(opciones);
            CrearUsuarioInicial(conexion, usuario, clave);
        }
        std::cout << "Base de datos creada: " << VerificarBaseDatos(opciones).toStdString() << "\n";
        std::cout << "Usuario inicial: " << usuario.toStdString() << "\n";
        if (inventada)
            std::cout << "Clave inicial: " << clave.toStdString()
                      << "   (anótela: no se volverá a mostrar; puede cambiarla en Configuración)\n";
        return 0;
    } catch (const db::Error& e) {
        std::cerr << "Error: " << e.message().toStdString() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
}
