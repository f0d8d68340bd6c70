// veltrax5-instalar: creates the database of a new installation, with its first user, or checks
// an existing one. Used by the run command; a clerk never needs it.
//
//   veltrax5-instalar <ubicacion> [usuario]
//
// The first user's password is read from the terminal (twice, not echoed) or, when there is no
// terminal, made up and printed once.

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

namespace {

QString leerClaveOculta(const char* pregunta) {
    std::cout << pregunta << std::flush;
    termios antes{};
    tcgetattr(STDIN_FILENO, &antes);
    termios sinEco = antes;
    sinEco.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    std::string linea;
    std::getline(std::cin, linea);
    tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    std::cout << "\n";
    return QString::fromStdString(linea);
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
    if (args.size() < 2) {
        std::cerr << "Uso: veltrax5-instalar <ubicacion> [usuario]\n";
        return 2;
    }
    const QString ubicacion = args.at(1);
    const QString usuario = args.size() > 2 ? args.at(2) : QStringLiteral("admin");
    const CuentaBaseDatos cuenta = LeerCuentaBaseDatos();
    db::ConnectOptions opciones{ubicacion, cuenta.usuario, cuenta.clave};
    try {
        const bool local = !ubicacion.contains(QLatin1Char(':'));
        if (local && QFileInfo::exists(ubicacion)) {
            std::cout << "Base de datos existente: " << VerificarBaseDatos(opciones).toStdString() << "\n";
            return 0;
        }
        CrearBaseDatos(opciones, CarpetaPrograma() + QStringLiteral("/db"));
        QString clave;
        bool inventada = false;
        if (isatty(STDIN_FILENO)) {
            while (clave.isEmpty()) {
                clave = leerClaveOculta("Clave del usuario inicial: ");
                if (clave.isEmpty()) {
                    std::cout << "La clave no puede quedar vacía.\n";
                    continue;
                }
                if (leerClaveOculta("Repita la clave: ") != clave) {
                    std::cout << "Las claves no coinciden.\n";
                    clave.clear();
                }
            }
        } else {
            clave = inventarClave();
            inventada = true;
        }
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
