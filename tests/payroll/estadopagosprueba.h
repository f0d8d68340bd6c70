#pragma once

// What the tests of the garnishment and association status windows and their payment reports
// share: the personnel fixture with a history of closed runs, the layouts beside its program,
// a helper that acts on a modal window once it opens, and the text of a PDF.

#include "tests/personnel/basepersonal.h"

#include <QDir>
#include <QProcess>
#include <QTimer>

#include <functional>

// Garnishment payments (HISTORICO_PAGOS_EMBAR), per run:
//   Ana (10), "Pensión alimentaria" (1): run 1 29/02/2024, run 2 01/03, run 3 31/03;
//   Ana, a garnishment deleted since (2): run 4 01/04; Pedro (13), "Préstamo" (3): run 2 15/03.
// Association contributions (HISTORICO_PAGOS_ASO), "AS1":
//   Ana: run 1 29/02/2024 23:30, run 2 01/03 00:00, run 3 31/03 18:45, run 4 01/04 00:00;
//   Pedro: run 2 15/03 12:00.
// The runs (closed, company 1) paid "Pago Mensual FEBRERO 2024" (1), "Primera Quincena MARZO
// 2024" (2), "Segunda Quincena MARZO 2024" (3); run 4 has no period text, only its dates
// 01/04/2024 to 15/04/2024.
struct BaseEstadoPagos : BasePersonal {
    BaseEstadoPagos() : BasePersonal(false) {
        base.exec(QStringLiteral("insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, "
                                 "PORC_APORTE_EMPRE, PORC_APORTE_EMP) values (1, 'AS1', "
                                 "'Asociación Solidarista Activa', 5, 4)"));
        liquidacion(1, QStringLiteral("Pago Mensual FEBRERO 2024"), QDate(2024, 2, 1), QDate(2024, 2, 29));
        liquidacion(2, QStringLiteral("Primera Quincena MARZO 2024"), QDate(2024, 3, 1), QDate(2024, 3, 15));
        liquidacion(3, QStringLiteral("Segunda Quincena MARZO 2024"), QDate(2024, 3, 16), QDate(2024, 3, 31));
        liquidacion(4, QString(), QDate(2024, 4, 1), QDate(2024, 4, 15));
        embargo(1, 10, QStringLiteral("Pensión alimentaria"));
        embargo(3, 13, QStringLiteral("Préstamo"));
        pagoEmbargo(10, 1, 1, QDate(2024, 2, 29), 15000, 85000);
        pagoEmbargo(10, 2, 1, QDate(2024, 3, 1), 15000, 70000);
        pagoEmbargo(10, 3, 1, QDate(2024, 3, 31), 15000, 55000);
        pagoEmbargo(10, 4, 2, QDate(2024, 4, 1), 5000, 0);
        pagoEmbargo(13, 2, 3, QDate(2024, 3, 15), 20000, 10000);
        aporte(10, 1, QDateTime(QDate(2024, 2, 29), QTime(23, 30)), 20000);
        aporte(10, 2, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 21000);
        aporte(10, 3, QDateTime(QDate(2024, 3, 31), QTime(18, 45)), 22000);
        aporte(10, 4, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 23000);
        aporte(13, 2, QDateTime(QDate(2024, 3, 15), QTime(12, 0)), 30000);
        // The tables as start-up opened them, before the fixture's rows were written.
        for (data::Table* tabla : datos->Tablas()) {
            if (tabla->isOpen())
                tabla->refresh();
        }
        QDir(carpeta.path()).mkpath(QStringLiteral("reportes"));
        for (const char* archivo :
             {"reportePagosEmbargoSalarial.lrf", "reportePagosAsociacionSolidarista.lrf"}) {
            const QString nombre = QString::fromLatin1(archivo);
            if (!QFile::copy(testsupport::sourcePath(QStringLiteral("reportes/") + nombre),
                             carpeta.filePath(QStringLiteral("reportes/") + nombre)))
                qFatal("No se pudo copiar el formato %s", archivo);
        }
    }

    void liquidacion(int id, const QString& periodo, const QDate& desde, const QDate& hasta) {
        base.exec(QStringLiteral(
                      "insert into LIQUIDACIONES (ID_LIQUIDACION, ID_EMPRESA, ACTIVA, PERIODO_LIQUIDADO, "
                      "FECHA_DE_PAGO, FECHA_DESDE, FECHA_HASTA) values (:id, 1, 'N', :periodo, "
                      ":pago, :desde, :hasta)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("pago"), hasta},
                   {QStringLiteral("periodo"), periodo.isEmpty() ? QVariant() : QVariant(periodo)},
                   {QStringLiteral("desde"), desde},
                   {QStringLiteral("hasta"), hasta}});
    }

    void embargo(int id, int empleado, const QString& descripcion) {
        base.exec(
            QStringLiteral("insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                           "IMPORTE_PAGO) values (:empleado, :id, :descripcion, 100000, 15000)"),
            {{QStringLiteral("empleado"), empleado},
             {QStringLiteral("id"), id},
             {QStringLiteral("descripcion"), descripcion}});
    }

    void pagoEmbargo(int empleado, int liquidacion, int embargo, const QDate& fecha, int monto, int saldo) {
        base.exec(QStringLiteral("insert into HISTORICO_PAGOS_EMBAR (ID_PERSONAL, ID_LIQUIDACION, MONTO, "
                                 "ID_EMBARGO, SALDO_ACTUAL, FECHA, HORA) values (:p, :l, :monto, :e, :saldo, "
                                 ":fecha, '10:15:00')"),
                  {{QStringLiteral("p"), empleado},
                   {QStringLiteral("l"), liquidacion},
                   {QStringLiteral("monto"), monto},
                   {QStringLiteral("e"), embargo},
                   {QStringLiteral("saldo"), saldo},
                   {QStringLiteral("fecha"), fecha}});
    }

    void aporte(int empleado, int liquidacion, const QDateTime& estampa, int montoEmpleado) {
        base.exec(
            QStringLiteral("insert into HISTORICO_PAGOS_ASO (ID_PERSONAL, PORC_APORTE_EMP, IMP_APORTE_EMP, "
                           "PORC_APORTE_EMPRE, IMP_APORTE_EMPRE, COD_ASOCIACION, FECHA_HORA, "
                           "ID_LIQUIDACION) values (:p, 4, :emp, 5, :empre, 'AS1', :estampa, :l)"),
            {{QStringLiteral("p"), empleado},
             {QStringLiteral("emp"), montoEmpleado},
             {QStringLiteral("empre"), montoEmpleado + 5000},
             {QStringLiteral("estampa"), estampa},
             {QStringLiteral("l"), liquidacion}});
    }
};

// Runs `accion` on the first visible top-level window of type T as soon as it opens (a modal
// dialog whose exec() the test is blocked in); true once it has run.
template <typename T> class AlAbrirse : public QObject {
public:
    explicit AlAbrirse(std::function<void(T*)> accion) : accion_(std::move(accion)) {
        connect(&reloj_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* ventana = qobject_cast<T*>(w);
                if (ventana != nullptr && ventana->isVisible() && !hecho_) {
                    hecho_ = true;
                    reloj_.stop();
                    accion_(ventana);
                    return;
                }
            }
        });
        reloj_.start(10);
    }
    bool hecho() const { return hecho_; }

private:
    std::function<void(T*)> accion_;
    QTimer reloj_;
    bool hecho_ = false;
};

inline QString TextoPdf(const QString& ruta) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), ruta, QStringLiteral("-")});
    if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proceso.readAllStandardOutput());
}

// An amount of whole colones as a pattern that any grouping and decimal separator matches:
// 15000 -> "15\D?000\D00".
inline QString PatronImporte(int colones) {
    QString digitos = QString::number(colones);
    QString patron;
    while (digitos.size() > 3) {
        patron.prepend(QStringLiteral("\\D?") + digitos.right(3));
        digitos.chop(3);
    }
    return digitos + patron + QStringLiteral("\\D00");
}
