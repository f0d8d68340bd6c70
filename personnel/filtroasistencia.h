#pragma once

// The attendance window's filter without the window: the statement for a date range, the
// employee texts and the late-entry tick, and the weeks of a month that its week boxes choose.
// Week N of a month is the week that starts on the month's Nth Monday, so every week belongs to
// exactly one month (the month of its Monday) and today's week can always be chosen.

#include "platform/data/table.h"

#include <QDate>
#include <QString>

namespace asistencia {

struct FiltroAsistencia {
    int idEmpresa = 0;
    QDate desde;
    QDate hasta;
    QString codigo;
    QString nombres;
    QString apellidos;
    bool soloTardias = false;
};

struct Sentencia {
    QString sql;
    data::Parameters parametros;
};

// Marks of the company's employees dated from `desde` to `hasta`, both included; each non-empty
// text narrows the employees by substring, without regard to case; the surnames text matches
// either surname.
Sentencia SentenciaFiltro(const FiltroAsistencia& filtro);
// Every mark of the company.
Sentencia SentenciaTodas(int idEmpresa);

// How many weeks month `mes` of `anho` has (4 or 5).
int SemanasDelMes(int mes, int anho);
// The Monday of week `semana` of the month; a week past the month's last is taken as its last.
QDate InicioSemana(int semana, int mes, int anho);
// The Sunday of that week.
QDate FinSemana(int semana, int mes, int anho);

struct SemanaDelMes {
    int semana = 1;
    int mes = 1;
    int anho = 2000;
};
// The week, month and year that hold `fecha` in the numbering above.
SemanaDelMes SemanaDe(const QDate& fecha);

} // namespace asistencia
