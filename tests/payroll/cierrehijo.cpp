// A clerk's program that closes one run and does nothing else, so that a test can end it in the
// middle of the closing:
//
//     cierrehijo LOCATION FOLDER RUN
//
// LOCATION is the database's, FOLDER holds its conf.cfg, RUN is the active run to close. The
// account comes from ISC_USER and ISC_PASSWORD, as the tests take it. Exit code 0 when the run was
// closed, 1 with the message on the standard output when not.
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() != 4) {
        std::fprintf(stderr, "uso: cierrehijo UBICACION CARPETA LIQUIDACION\n");
        return 2;
    }
    try {
        TdmSueldos datos(argumentos.at(2));
        datos.Conectar(db::ConnectOptions{argumentos.at(1),
                                          qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")),
                                          qEnvironmentVariable("ISC_PASSWORD")});
        datos.ActivarTablas();
        TCierreLiquidacion(datos).NuevaLiquidacion(
            argumentos.at(3).toInt(),
            {QStringLiteral("Pago Mensual ABRIL 2024"), QDate(2024, 4, 1), QDate(2024, 4, 30)},
            QDateTime(QDate(2024, 3, 31), QTime(17, 0)));
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    return 0;
}
