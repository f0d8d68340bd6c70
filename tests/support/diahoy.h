#pragma once

// "Today" for checking a date the program took by itself from the clock. The test notes the day
// before the program acts; a date is today's when it lies between that day and the day the check
// runs, so a run that crosses midnight does not fail.

#include <QDate>
#include <QString>

class DiaDeHoy {
public:
    bool contiene(const QDate& fecha) const { return fecha >= antes_ && fecha <= QDate::currentDate(); }
    // For the failure message.
    QString describir(const QDate& fecha) const {
        return QStringLiteral("%1 no es hoy (%2)")
            .arg(fecha.toString(Qt::ISODate), antes_.toString(Qt::ISODate));
    }

private:
    QDate antes_ = QDate::currentDate();
};

// Verifies that `fecha` is today for `hoy`, a DiaDeHoy made before the program took the date.
#define VERIFICAR_HOY(hoy, fecha)                                                                            \
    do {                                                                                                     \
        const QDate fechaTomada_ = (fecha);                                                                  \
        QVERIFY2((hoy).contiene(fechaTomada_), qPrintable((hoy).describir(fechaTomada_)));                   \
    } while (false)
