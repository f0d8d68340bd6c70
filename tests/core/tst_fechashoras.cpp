// Every date and time field of the program, typed into as a clerk types: the window opened, the
// field reached with Tab, a whole date or time typed over what it shows (or into an empty one), the
// field left with Tab or Enter, the window's save or filter done, and what was stored or listed read
// back. The cases come from one table; every date and time field of every form must have a case,
// so a new one fails here until it is given one, and a plain Qt date or time box anywhere fails too.
// A second table leaves one field of every window by a mouse click on the window's button, with a
// wrong, a half and a whole value, and after editing a filled value with the mouse.

#include "companies/uasignarhorariosempleado.h"
#include "companies/udiasfestivos.h"
#include "companies/uhorarios.h"
#include "companies/uperiodos.h"
#include "core/listavariables.h"
#include "payroll/uEstadoAsociacionesSolidaristas.h"
#include "payroll/uagregarliquidacion.h"
#include "payroll/uemisionReportePagoEmbargo.h"
#include "payroll/uemisionpagosempleados.h"
#include "payroll/uestadoembargos.h"
#include "payroll/uhistoricoliquidaciones.h"
#include "personnel/uasistencia.h"
#include "personnel/uausencias.h"
#include "personnel/uboletavacaciones.h"
#include "personnel/uemisionasistencias.h"
#include "personnel/ufichaincapacidad.h"
#include "personnel/uincapacidades.h"
#include "personnel/unuevaausencia.h"
#include "personnel/unuevamarca.h"
#include "personnel/upersonal.h"
#include "personnel/uvacaciones.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"
#include "tests/payroll/estadopagosprueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace {

// What the windows of these cases list and filter. Employee 10 (Ana, entered 01/01/2020) has
// marks and absences on 4 to 8 March 2024; vacations leaving 04/03, 11/03 and 01/04/2024 and
// returning three days later (07/03, 14/03, 03/04 for the last two days); disability certificates
// issued 04/03, 11/03 and 01/04/2024; one weekly schedule of two cycles. The closed runs, garnishment and
// association history are BaseEstadoPagos's (runs paid 29/02, 15/03, 31/03 and 15/04/2024); the
// first three have receipts of Ana and of employee 13 (Pedro, entered 01/06/2021).
struct BaseFechas : BaseEstadoPagos {
    // Builds the data every case reads on top of BaseEstadoPagos, whose `base`, `datos`, `carpeta`
    // and `leer` these members use. Each row is inserted with a fixed id, so every case starts
    // from the same rows. A fresh BaseFechas is made for each test row.
    BaseFechas() {
        // With employee 10 entered 01/01/2020 and employee 13 on 01/06/2021, the entry-date filter
        // of the history window splits them. "Desde 01/01/2021" lists only E13, and "hasta
        // 31/12/2020" lists only E10, as the "historico" cases expect.
        base.exec(QStringLiteral("update PERSONAL set FECHA_INGRESO = '2021-06-01' where ID_PERSONAL = 13"));
        // Days 4 to 8 of March 2024 serve both as dates and as row ids, so ASISTENCIA and
        // AUSENCIAS each get ids 4..8. For example, the case "asistencia desde 06/03/2024" lists
        // the marks of the 6th, 7th and 8th of this run.
        for (int dia = 4; dia <= 8; ++dia) {
            const QDate fecha(2024, 3, dia);
            // All five marks belong to employee 10 at 08:00:00. The "marca" cases store employee
            // 13, so their row is the only ASISTENCIA row of 13 and Guardado's where clause finds
            // exactly it.
            base.exec(
                QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, "
                               "TIPO_MARCA, ESTADO_MARCACION) values (:id, 10, :fecha, '08:00:00', 1, 0)"),
                {{QStringLiteral("id"), dia}, {QStringLiteral("fecha"), fecha}});
            // Unjustified absences on the same five days. With no other bound, "ausencias desde
            // 07/03/2024" lists 2024-03-07 and 2024-03-08.
            base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                     "values (:id, 10, :fecha, 'N')"),
                      {{QStringLiteral("id"), dia}, {QStringLiteral("fecha"), fecha}});
        }
        // A shared counter gives ids 1, 2 and 3 to both the vacation and the disability rows of
        // each pass.
        int id = 0;
        // Each pair is a leave date and a return date. For example, with the Salida range set to
        // 01/03–30/04 and "desde 05/03" typed, the leaves 11/03 and 01/04 remain, which gives
        // "2024-03-11,2024-04-01".
        for (const auto& [salida, regreso] : {std::pair{QDate(2024, 3, 4), QDate(2024, 3, 7)},
                                              std::pair{QDate(2024, 3, 11), QDate(2024, 3, 14)},
                                              std::pair{QDate(2024, 4, 1), QDate(2024, 4, 3)}}) {
            ++id;
            // Every vacation row has DIAS 3 and DIAS_RESTANTES 9 for employee 10 with user 1. Only
            // the two dates differ between rows.
            base.exec(
                QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                               "DIAS, FECHA_FINAL, DIAS_RESTANTES) values (:id, 10, 1, :salida, 3, "
                               ":regreso, 9)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("salida"), salida},
                 {QStringLiteral("regreso"), regreso}});
            // Each certificate runs from the leave date to the next day and is issued on the leave
            // date (`:desde` is bound twice). So "incapacidades desde 11/03/2024" lists issue
            // dates 2024-03-11 and 2024-04-01.
            base.exec(
                QStringLiteral("insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, "
                               "CENTRO_ASISTENCIA, MEDICO_TRATANTE, CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, "
                               "FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) values (:id, 10, 'A', 'Clínica', "
                               "'Dra. Vega', 'M1', 'S1', :desde, :hasta, :desde)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("desde"), salida},
                 {QStringLiteral("hasta"), salida.addDays(1)}});
        }
        // One schedule, id 1, valid 2024-01-01 to 2030-01-01, exists before any window opens.
        base.exec(
            QStringLiteral("insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, "
                           "NUMEROS_CICLOS, UNIDAD_CICLOS) values (1, 'Semanal', '2024-01-01', "
                           "'2030-01-01', 2, 0)"));
        // Concept id 1 with code '10' is the code that every receipt below carries in ITEM.
        base.exec(QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                                 "ID_EMPRESA) values (1, '10', 'Salario', '1', 1, 1)"));
        // The runs are closed: open for the moment their lines go in, as the database takes no line
        // into a closed run.
        base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'S' where ID_LIQUIDACION in (1, 2, 3)"));
        // Receipt ids run 1..6: runs 1, 2 and 3, each with one receipt for employee 10 and one for
        // employee 13.
        int recibo = 0;
        for (const int liquidacion : {1, 2, 3}) {
            // Two receipts per run, one for each employee.
            for (const int personal : {10, 13})
                base.exec(
                    QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, CONCEPTO, "
                                   "FORMULA, CANTIDAD, IMPPARCIAL, IMPORTE, TIPO, IMPRIMIR, ID_EMPRESA, "
                                   "ITEM) values (:id, :personal, :liquidacion, 'Salario', '1', 1, 0, 1000, "
                                   "1, 'S', 1, '10')"),
                    {{QStringLiteral("id"), ++recibo},
                     {QStringLiteral("personal"), personal},
                     {QStringLiteral("liquidacion"), liquidacion}});
        }
        // Closes the three runs again, so the windows see them closed, as BaseEstadoPagos left
        // them.
        base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION in (1, 2, 3)"));
        // Moves each Firebird generator to 100, so rows the windows add get ids above the fixed
        // ones here (which reach at most 8).
        for (const char* generador :
             {"GEN_ASISTENCIA_ID", "GEN_AUSENCIAS_ID", "GEN_VACACIONES_ID", "GEN_INCAPACIDADES_ID",
              "GEN_ID_LIQUIDACION", "GEN_RECIBOS_ID", "GEN_CONCEPTOS_ID", "GEN_HORARIOS_ID"})
            base.exec(QStringLiteral("set generator %1 to 100").arg(QLatin1String(generador)));
        // Datasets already open before these inserts are refreshed so that they show the new rows.
        // Tables not yet open are left alone.
        for (data::Table* tabla : datos->Tablas()) {
            if (tabla->isOpen())
                tabla->refresh();
        }
        // The two report layouts are copied into `carpeta`'s reportes folder for the report
        // windows to emit. A failed copy, for example because the destination file already exists,
        // ends the whole run with qFatal.
        for (const char* formato : {"reportePagosEmpleado.lrf", "reporteControlAsistencia.lrf"}) {
            const QString ruta = QStringLiteral("reportes/") + QLatin1String(formato);
            if (!QFile::copy(testsupport::sourcePath(ruta), carpeta.filePath(ruta)))
                qFatal("No se pudo copiar %s", formato);
        }
    }

    // A stored value as text: dates "yyyy-MM-dd", times "HH:mm:ss", null empty.
    QString texto(const QString& sql) {
        // `leer` returns one value as a QVariant, and the text form depends on its type. A DATE of
        // Christmas 2026 gives "2026-12-25", a TIME of 13:00 gives "13:00:00", and a DATETIME
        // keeps only its date.
        const QVariant valor = leer(sql);
        if (valor.isNull())
            return QString();
        if (valor.metaType().id() == QMetaType::QDate || valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDate().toString(Qt::ISODate);
        if (valor.metaType().id() == QMetaType::QTime)
            return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
        return valor.toString();
    }
};

// findChild searches all descendants by name, so a field deep inside tabs or panels is found. A
// missing one stops the whole run with qFatal rather than failing only the current row.
template <typename T> T* Hijo(QObject* ventana, const QString& nombre) {
    T* hijo = ventana->findChild<T*>(nombre);
    if (hijo == nullptr)
        qFatal("No hay %s", qPrintable(nombre));
    return hijo;
}

// Any QAbstractButton is accepted, so the name may belong to a push button or any other button
// kind. The click is a real left mouse click at the button.
void Clic(QWidget* ventana, const char* boton) {
    QTest::mouseClick(Hijo<QAbstractButton>(ventana, QLatin1String(boton)), Qt::LeftButton);
}

// The values of one column of what a dataset lists, in its order: dates "yyyy-MM-dd".
QString Listado(data::Dataset& tabla, const QString& columna) {
    // Each row is read through the column index looked up once by name. DATETIME values are
    // reduced to their date, so the FECHA_HORA of the associations lists like a date.
    QStringList valores;
    const int c = tabla.columnIndex(columna);
    for (int fila = 0; fila < tabla.rowCount(); ++fila) {
        const QVariant v = tabla.value(fila, c);
        if (v.metaType().id() == QMetaType::QDate)
            valores << v.toDate().toString(Qt::ISODate);
        else if (v.metaType().id() == QMetaType::QDateTime)
            valores << v.toDateTime().date().toString(Qt::ISODate);
        else
            valores << v.toString();
    }
    // The values are sorted as text, so the expected strings are in ascending order whatever order
    // the dataset holds. For ISO dates this is date order, for example "2024-02-29,2024-03-15".
    valores.sort();
    return valores.join(QLatin1Char(','));
}

// Picks the item whose data is the employee key. `activated` is emitted by hand because
// setCurrentIndex alone emits only the index-change signals, not the user-choice signal the
// windows react to.
void Elegir(QComboBox* combo, int clave) {
    const int indice = combo->findData(clave);
    if (indice < 0)
        qFatal("No está el empleado %d", clave);
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
}

// Shorthand for Hijo with a C-string name, used for the date and time fields by their form names.
template <typename T> T* Fecha(QWidget* ventana, const char* nombre) {
    return Hijo<T>(ventana, QLatin1String(nombre));
}

// One window whose date or time fields are typed into.
struct Ventana {
    // The form it is made from, as in forms/.
    QString formulario;
    // Makes and shows it, ready for typing into `campo` (in edit mode, the other bound of a range
    // set, the rest of a record filled in).
    std::function<std::unique_ptr<QWidget>(BaseFechas&, const QString& campo)> abrir;
    // Saves or filters as the clerk does with the mouse, after typing into `campo`.
    std::function<void(QWidget*, const QString& campo)> terminar;
    // Enter in a date or time field saves or filters by itself.
    bool enterTermina = false;
    // What was stored, or what the window lists, after `terminar`.
    std::function<QString(BaseFechas&, QWidget*, const QString& campo)> leer;
    // What the window says along the way.
    QStringList mensajes;
    // A save closes the dialog or leaves the edit panel (the field no longer takes typing); a
    // filter or a report leaves it open.
    bool cierra = false;
};

// Shown and active, as a clerk has it before clicking or typing in it.
void Mostrar(QWidget* ventana) {
    // Shows the window and makes it active so that focus, Tab and clicks reach it as they would
    // for a clerk. A window that never gets exposed only logs a warning here. The later
    // qWaitForWindowActive checks are what fail the case.
    ventana->show();
    QApplication::setActiveWindow(ventana);
    if (!QTest::qWaitForWindowExposed(ventana))
        qWarning("La ventana no se mostró");
}

// Returns the same window as a unique_ptr<QWidget>, so every `abrir` lambda has one return type
// whatever window class it makes.
template <typename V> std::unique_ptr<QWidget> Mostrar(std::unique_ptr<V> ventana) {
    Mostrar(ventana.get());
    return ventana;
}

using Lectura = std::function<QString(BaseFechas&, QWidget*, const QString& campo)>;

// What the row a case stores holds in the column of the field typed into; `fila` is the rest of
// the statement after "from".
Lectura Guardado(const QString& fila, const std::map<QString, QString>& columnas) {
    // For the case's field, the map gives the column and the SQL is built from it. For example,
    // festivos and eddtFecha give "select FECHA from DIAS_FESTIVOS where DESCRIPCION = 'Caso'". A
    // field missing from the map makes `at` throw.
    return [fila, columnas](BaseFechas& b, QWidget*, const QString& campo) {
        return b.texto(QStringLiteral("select %1 from %2").arg(columnas.at(campo), fila));
    };
}

// What a window lists after its filter: one column of its table object.
Lectura Listada(data::Dataset* TdmSueldos::*tabla, const QString& columna) {
    // `tabla` is a pointer to a TdmSueldos member, read from the fixture's `datos` when the case
    // is checked. So the dataset the window filtered is listed, for example dsAsistencia's FECHA.
    return [tabla, columna](BaseFechas& b, QWidget*, const QString&) {
        return Listado(*(b.datos.get()->*tabla), columna);
    };
}

// The dates a report was given: its report variables for "Desde:" and "Hasta:".
Lectura Variables(const QString& desde, const QString& hasta) {
    // The field name chooses the variable: eddtFechaDesde reads `desde`, and any other field reads
    // `hasta`. The value is compared as the report keeps it, for example "02/03/2024".
    return [desde, hasta](BaseFechas&, QWidget*, const QString& campo) {
        // No list before the first report of the program is made.
        if (ListaVariables == nullptr)
            return QString();
        return ListaVariables->TraerValor(campo == QLatin1String("eddtFechaDesde") ? desde : hasta);
    };
}

// A window with a range of dates: the bound not typed into is set, so that the typed one alone
// decides what is listed.
template <typename V>
std::unique_ptr<QWidget> ConRango(std::unique_ptr<V> ventana, const QString& campo, const char* desde,
                                  const QDate& otroDesde, const char* hasta, const QDate& otroHasta) {
    // The window is shown first and only then is the other bound set, so the set date goes into a
    // live field. For example, asistencia with eddtDesde typed gets eddtHasta 08/03/2024, and
    // "06/03/2024" then lists the 6th to the 8th.
    Mostrar(ventana.get());
    if (campo == QLatin1String(desde))
        Fecha<widgets::DateEdit>(ventana.get(), hasta)->setDate(otroHasta);
    else
        Fecha<widgets::DateEdit>(ventana.get(), desde)->setDate(otroDesde);
    return ventana;
}

// A window that adds a record: shown, in insert mode, described as "Caso".
template <typename V> std::unique_ptr<QWidget> Agregando(std::unique_ptr<V> ventana, const char* agregar) {
    // The add button puts the window in insert mode, and "Caso" goes into edDescripcion. That
    // description is what the Guardado where clause of festivos, periodos and horarios looks for.
    Mostrar(ventana.get());
    Clic(ventana.get(), agregar);
    QTest::keyClicks(Hijo<QLineEdit>(ventana.get(), QStringLiteral("edDescripcion")), QStringLiteral("Caso"));
    return ventana;
}

// Returns a `terminar` that clicks the named button. The pointer is captured as is, so callers
// pass string literals.
auto Boton(const char* boton) {
    return [boton](QWidget* ventana, const QString&) { Clic(ventana, boton); };
}

// Names shared by several windows' field maps and by Variables, which tells the Desde field from
// the Hasta one with kDesde.
const QString kDesde = QStringLiteral("eddtFechaDesde");
const QString kHasta = QStringLiteral("eddtFechaHasta");

// Built once on the first call and kept for the whole run, keyed by the window names the cases
// use. Each entry follows Ventana's field order: form, abrir, terminar, enterTermina, leer,
// mensajes and, when given, cierra.
const std::map<QString, Ventana>& Ventanas() {
    static const std::map<QString, Ventana> ventanas = {
        {QStringLiteral("festivos"),
         {QStringLiteral("udiasfestivos"),
          [](BaseFechas& b, const QString&) {
              // enterTermina is false for this window, so after Enter the test still clicks
              // btnAceptar before reading the row.
              return Agregando(std::make_unique<TfrmDiasFestivos>(*b.datos), "btnAgregarDiaFestivo");
          },
          Boton("btnAceptar"),
          false,
          Guardado(QStringLiteral("DIAS_FESTIVOS where DESCRIPCION = 'Caso'"),
                   {{QStringLiteral("eddtFecha"), QStringLiteral("FECHA")}}),
          {},
          true}},
        {QStringLiteral("periodos"),
         {QStringLiteral("uperiodos"),
          [](BaseFechas& b, const QString&) {
              return Agregando(std::make_unique<TfrmPeriodos>(*b.datos), "btnAgregarPeriodo");
          },
          Boton("btnAceptar"),
          false,
          Guardado(QStringLiteral("PERIODOS where DESCRIPCION = 'Caso'"),
                   {{QStringLiteral("edtmHoraEntrada"), QStringLiteral("HORA_ENTRADA")},
                    {QStringLiteral("edtmHoraSalida"), QStringLiteral("HORA_SALIDA")}}),
          {},
          true}},
        {QStringLiteral("horarios"),
         {QStringLiteral("uhorarios"),
          [](BaseFechas& b, const QString& campo) {
              // Only the start field gets an end date preset, 31/12/2030, so a typed start such as
              // 01/12/2026 stays before the end. The end case types 31/12/2027 into the window's
              // own start.
              auto v = Agregando(std::make_unique<TfrmHorarios>(*b.datos), "btnAgregarHorario");
              // A schedule ends after it starts.
              if (campo == QLatin1String("eddtFechaInicio"))
                  Fecha<widgets::DateEdit>(v.get(), "eddtFechaFinaliza")->setDate(QDate(2030, 12, 31));
              return v;
          },
          Boton("btnAceptar"),
          false,
          Guardado(QStringLiteral("HORARIOS where DESCRIPCION = 'Caso'"),
                   {{QStringLiteral("eddtFechaInicio"), QStringLiteral("FECHA_INICIO")},
                    {QStringLiteral("eddtFechaFinaliza"), QStringLiteral("FECHA_FINALIZA")}}),
          {},
          true}},
        {QStringLiteral("asignacion"),
         {QStringLiteral("uasignarhorariosempleado"),
          [](BaseFechas& b, const QString&) {
              // Assigns a schedule to employee 10. enterTermina is true, so Enter in the date
              // saves by itself, and the row read is the HORARIOS_EMPLEADOS row of employee 10.
              auto v = std::make_unique<TfrmAsignacionHorariosEmpleados>(*b.datos);
              v->SetTipoAsignacion(TfrmAsignacionHorariosEmpleados::AsignarEmpleado);
              v->SetIdEmpleado(10);
              return Mostrar(std::move(v));
          },
          Boton("btnAceptar"),
          true,
          Guardado(QStringLiteral("HORARIOS_EMPLEADOS where ID_EMPLEADO = 10"),
                   {{QStringLiteral("eddtFechaInicio"), QStringLiteral("FECHA_INICIO")}}),
          {},
          true}},
        {QStringLiteral("marca"),
         {QStringLiteral("unuevamarca"),
          [](BaseFechas& b, const QString&) {
              // The new-mark dialog is parented to the attendance window, so it is deleted with
              // the returned window. Employee 13 is chosen so that the stored mark is the only
              // ASISTENCIA row of 13.
              auto asistencia = std::make_unique<TfrmAsistencia>(*b.datos);
              auto* marca = new TfrmNuevaMarca(*b.datos, *asistencia, false, 0, asistencia.get());
              Mostrar(marca);
              Elegir(Hijo<QComboBox>(marca, QStringLiteral("lookupNombreEmpleado")), 13);
              return std::unique_ptr<QWidget>(std::move(asistencia));
          },
          [](QWidget* v, const QString&) { Clic(v->findChild<TfrmNuevaMarca*>(), "btnAceptar"); },
          true,
          Guardado(QStringLiteral("ASISTENCIA where ID_PERSONAL = 13"),
                   {{QStringLiteral("eddtFechaMarca"), QStringLiteral("FECHA")},
                    {QStringLiteral("tmedHoraMarca"), QStringLiteral("HORA_MARCA")}}),
          {},
          true}},
        {QStringLiteral("asistencia"),
         {QStringLiteral("uasistencia"),
          [](BaseFechas& b, const QString& campo) {
              // The attendance range is 04/03–08/03/2024 except for the typed bound. For example,
              // "hasta 05/03/2024" lists 2024-03-04 and 2024-03-05.
              return ConRango(std::make_unique<TfrmAsistencia>(*b.datos), campo, "eddtDesde",
                              QDate(2024, 3, 4), "eddtHasta", QDate(2024, 3, 8));
          },
          Boton("btnAplicarFiltro"),
          true,
          Listada(&TdmSueldos::dsAsistencia, QStringLiteral("FECHA")),
          {}}},
        {QStringLiteral("ausencias"),
         {QStringLiteral("uausencias"),
          [](BaseFechas& b, const QString&) { return Mostrar(std::make_unique<TfrmAusencias>(*b.datos)); },
          Boton("btnAplicarFiltro"),
          true,
          Listada(&TdmSueldos::dsAusencias, QStringLiteral("FECHA")),
          {}}},
        {QStringLiteral("nueva ausencia"),
         {QStringLiteral("unuevaausencia"),
          [](BaseFechas& b, const QString&) {
              // Employee 13 is chosen so that the one AUSENCIAS row of 13 is the one this dialog
              // saves. The fixture's absences are all of employee 10.
              auto v = std::make_unique<TfrmNuevaAusencia>(*b.datos, 1);
              Mostrar(v.get());
              Elegir(Hijo<QComboBox>(v.get(), QStringLiteral("lookupCodEmpleado")), 13);
              return std::unique_ptr<QWidget>(std::move(v));
          },
          Boton("btnAceptar"),
          true,
          Guardado(QStringLiteral("AUSENCIAS where ID_PERSONAL = 13"),
                   {{QStringLiteral("eddtFechaAusencia"), QStringLiteral("FECHA")}}),
          {},
          true}},
        {QStringLiteral("vacaciones"),
         {QStringLiteral("uvacaciones"),
          [](BaseFechas& b, const QString& campo) {
              // Return-date fields filter only after the rdnFechaEntrada radio is clicked. `par`
              // completes the four field names, for example "eddtDesde" + "Entrada". Both ranges
              // get 01/03–30/04/2024 as the untyped bound.
              auto v = std::make_unique<TfrmVacaciones>(*b.datos, 1);
              const bool entrada = campo.endsWith(QLatin1String("Entrada"));
              if (entrada)
                  Hijo<QRadioButton>(v.get(), QStringLiteral("rdnFechaEntrada"))->click();
              const QByteArray par = entrada ? "Entrada" : "Salida";
              return ConRango(std::move(v), campo, "eddtDesde" + par, QDate(2024, 3, 1), "eddtHasta" + par,
                              QDate(2024, 4, 30));
          },
          Boton("btnAplicarFiltro"),
          true,
          [](BaseFechas& b, QWidget*, const QString& campo) {
              // Return fields list FECHA_FINAL, leave fields list FECHA_INICIO. For example,
              // "entrada desde 08/03/2024" keeps the returns 14/03 and 03/04 out of 07/03, 14/03
              // and 03/04.
              return Listado(*b.datos->dsVacaciones, campo.endsWith(QLatin1String("Entrada"))
                                                         ? QStringLiteral("FECHA_FINAL")
                                                         : QStringLiteral("FECHA_INICIO"));
          },
          {}}},
        {QStringLiteral("boleta"),
         {QStringLiteral("uboletavacaciones"),
          [](BaseFechas& b, const QString&) {
              // Employee 13 with 03/06–06/06/2024 preset, so the typed leave of 04/06 or 05/06
              // stays before the return, and a typed return of 07/06 stays after the leave.
              auto v = std::make_unique<TfrmBoletaVacaciones>(*b.datos, 1);
              Mostrar(v.get());
              Elegir(Hijo<QComboBox>(v.get(), QStringLiteral("lookupNombreEmpleado")), 13);
              Fecha<widgets::DateEdit>(v.get(), "eddtFechaSalida")->setDate(QDate(2024, 6, 3));
              Fecha<widgets::DateEdit>(v.get(), "eddtFechaRegreso")->setDate(QDate(2024, 6, 6));
              return std::unique_ptr<QWidget>(std::move(v));
          },
          Boton("btnAceptar"),
          true,
          Guardado(QStringLiteral("VACACIONES where ID_EMPLEADO = 13"),
                   {{QStringLiteral("eddtFechaSalida"), QStringLiteral("FECHA_INICIO")},
                    {QStringLiteral("eddtFechaRegreso"), QStringLiteral("FECHA_FINAL")}}),
          {},
          true}},
        {QStringLiteral("incapacidades"),
         {QStringLiteral("uincapacidades"),
          [](BaseFechas& b, const QString&) {
              // The disability list is filtered and read by FECHA_EMISION, the issue date the
              // fixture sets equal to each leave date.
              return Mostrar(std::make_unique<TfrmIncapacidades>(*b.datos));
          },
          Boton("btnAplicarFiltro"),
          true,
          Listada(&TdmSueldos::dsIncapacidades, QStringLiteral("FECHA_EMISION")),
          {}}},
        {QStringLiteral("comprobante"),
         {QStringLiteral("ufichaincapacidad"),
          [](BaseFechas& b, const QString&) {
              // Five text fields get "X1", employee 13 is chosen, and the three dates are preset
              // to June 2024. The record is whole, so only the typed date differs in the row saved
              // for employee 13.
              auto v = std::make_unique<TfrmFichaIncapacidad>(*b.datos);
              Mostrar(v.get());
              for (const char* campo : {"edNumeroAviso", "edCentroAsistencia", "edMedicoTratante",
                                        "edCodigoMedico", "edNoSeguroSocial"})
                  QTest::keyClicks(Hijo<QLineEdit>(v.get(), QLatin1String(campo)), QStringLiteral("X1"));
              Elegir(Hijo<QComboBox>(v.get(), QStringLiteral("lookupNombreEmpleado")), 13);
              Fecha<widgets::DateEdit>(v.get(), "eddtFecha")->setDate(QDate(2024, 6, 1));
              Fecha<widgets::DateEdit>(v.get(), "eddtFechaDesde")->setDate(QDate(2024, 6, 1));
              Fecha<widgets::DateEdit>(v.get(), "eddtFechaHasta")->setDate(QDate(2024, 6, 30));
              return std::unique_ptr<QWidget>(std::move(v));
          },
          Boton("btnAceptar"),
          true,
          Guardado(QStringLiteral("INCAPACIDADES where ID_PERSONAL = 13"),
                   {{QStringLiteral("eddtFecha"), QStringLiteral("FECHA_EMISION")},
                    {kDesde, QStringLiteral("FECHA_DESDE")},
                    {kHasta, QStringLiteral("FECHA_HASTA")}}),
          {},
          true}},
        {QStringLiteral("personal"),
         {QStringLiteral("upersonal"),
          [](BaseFechas& b, const QString&) {
              // Employee 10 is located in ibtbPersonal before the edit button is clicked, so the
              // edit panel holds Ana's record. enterTermina is false, so btnAceptar saves after
              // Enter as well.
              auto v = std::make_unique<TfrmPersonal>(*b.datos);
              Mostrar(v.get());
              v->resize(1000, 640);
              b.datos->ibtbPersonal->locate(QStringLiteral("ID_PERSONAL"), 10);
              Clic(v.get(), "btnEditarPersonal");
              return std::unique_ptr<QWidget>(std::move(v));
          },
          Boton("btnAceptar"),
          false,
          Guardado(QStringLiteral("PERSONAL where ID_PERSONAL = 10"),
                   {{QStringLiteral("edFechaNacido"), QStringLiteral("FECHA_NACIMIENTO")},
                    {QStringLiteral("edFechaIngreso"), QStringLiteral("FECHA_INGRESO")},
                    {QStringLiteral("edFechaBaja"), QStringLiteral("FECHA_EGRESO")}}),
          {},
          true}},
        {QStringLiteral("historico"),
         {QStringLiteral("uhistoricoliquidaciones"),
          [](BaseFechas& b, const QString& campo) {
              // Fields whose names contain "Pg" use the payment-date filter with 01/02–31/03/2024.
              // The rest use the entry-date filter with 01/01/2019–31/12/2025.
              auto v = std::make_unique<TfrmHistoricoLiquidaciones>(*b.datos);
              if (campo.contains(QLatin1String("Pg")))
                  return ConRango(std::move(v), campo, "eddtFechaPgDesde", QDate(2024, 2, 1),
                                  "eddtFechaPgHasta", QDate(2024, 3, 31));
              return ConRango(std::move(v), campo, "eddtFechaInDesde", QDate(2019, 1, 1), "eddtFechaInHasta",
                              QDate(2025, 12, 31));
          },
          [](QWidget* v, const QString& campo) {
              // The button of the filter the field belongs to.
              Clic(v, campo.contains(QLatin1String("Pg")) ? "btnAplicarFiltroLiquidaciones"
                                                          : "btnAplicarFiltroPersonal");
          },
          true,
          [](BaseFechas& b, QWidget* v, const QString& campo) {
              // Builds the matching Listada and calls it at once. Payment dates list the runs'
              // FECHA_DE_PAGO, and entry dates list the employees' COD_INTERNO, such as "E13".
              return campo.contains(QLatin1String("Pg"))
                         ? Listada(&TdmSueldos::dsLiquidaciones, QStringLiteral("FECHA_DE_PAGO"))(b, v, campo)
                         : Listada(&TdmSueldos::dsPersonal, QStringLiteral("COD_INTERNO"))(b, v, campo);
          },
          {}}},
        {QStringLiteral("estado embargos"),
         {QStringLiteral("uestadopagos"),
          [](BaseFechas& b, const QString& campo) {
              // Garnishment history between 01/02 and 31/03/2024. enterTermina is false, so the
              // filter button is clicked even after Enter.
              return ConRango(std::make_unique<TfrmEstadoEmbargos>(*b.datos), campo, "eddtFechaDesde",
                              QDate(2024, 2, 1), "eddtFechaHasta", QDate(2024, 3, 31));
          },
          Boton("btnAplicarFiltro"),
          false,
          Listada(&TdmSueldos::dsHistoricoAporteEmbargo, QStringLiteral("FECHA")),
          {}}},
        {QStringLiteral("estado asociaciones"),
         {QStringLiteral("uestadopagos"),
          [](BaseFechas& b, const QString& campo) {
              // Shares the "uestadopagos" form with the garnishment window. Here Enter filters by
              // itself, and FECHA_HORA is listed as dates.
              return ConRango(std::make_unique<TfrmEstadoAsociacionesSolidaristas>(*b.datos), campo,
                              "eddtFechaDesde", QDate(2024, 2, 1), "eddtFechaHasta", QDate(2024, 3, 31));
          },
          Boton("btnAplicarFiltro"),
          true,
          Listada(&TdmSueldos::dsHistoricoAporteAsociacion, QStringLiteral("FECHA_HORA")),
          {}}},
        {QStringLiteral("reporte embargos"),
         {QStringLiteral("uemisionpagos"),
          [](BaseFechas& b, const QString&) {
              // No bound is preset and no employee is chosen. The one message this window is
              // expected to show is "No hay empleados seleccionados", and cajas_ must have seen
              // exactly that.
              return Mostrar(std::make_unique<TfrmEmisionReportePagoEmbargo>(*b.datos));
          },
          Boton("btnEmitir"),
          true,
          Variables(QStringLiteral("FECHA_DESDE"), QStringLiteral("FECHA_HASTA")),
          {QStringLiteral("No hay empleados seleccionados")}}},
        {QStringLiteral("reporte pagos"),
         {QStringLiteral("uemisionpagosempleados"),
          [](BaseFechas& b, const QString& campo) {
              // Employee 10 is selected and both bounds start on 15/03/2024, so a typed date is
              // the only change the report variables can show.
              auto v = std::make_unique<TfrmEmisionPagosEmpleados>(*b.datos);
              v->IdsEmpleadosSeleccionados = {10};
              return ConRango(std::move(v), campo, "eddtFechaDesde", QDate(2024, 3, 15), "eddtFechaHasta",
                              QDate(2024, 3, 15));
          },
          Boton("btnEmitir"),
          true,
          Variables(QStringLiteral("FECHA_DESDE"), QStringLiteral("FECHA_HASTA")),
          {}}},
        {QStringLiteral("reporte asistencia"),
         {QStringLiteral("uemisionasistencias"),
          [](BaseFechas& b, const QString&) {
              // SalidaReporte is set to do nothing, so emitting makes the report's variables
              // without producing output. All employees are checked so that no selection is
              // needed.
              auto v = std::make_unique<TfrmEmisionAsistencias>(*b.datos);
              Mostrar(v.get());
              // Not owned by the dialog's closing: the test owns it.
              v->setAttribute(Qt::WA_DeleteOnClose, false);
              v->SalidaReporte = [](TdmSueldos::TObjetoReporte&) {};
              Hijo<QCheckBox>(v.get(), QStringLiteral("chkTodosEmpleados"))->setChecked(true);
              return std::unique_ptr<QWidget>(std::move(v));
          },
          Boton("btnEmitir"),
          true,
          Variables(QStringLiteral("fechaDesde"), QStringLiteral("fechaHasta")),
          {}}},
        {QStringLiteral("nuevo pago"),
         {QStringLiteral("uagregarliquidacion"),
          [](BaseFechas& b, const QString&) {
              // New payroll run for company 1 made with date 15/09/2024. The saved bounds are read
              // from the run of company 1 that is active.
              return Mostrar(std::make_unique<TfrmAgregarLiquidacion>(*b.datos, nullptr, QDate(2024, 9, 15)));
          },
          Boton("btnAceptar"),
          true,
          Guardado(QStringLiteral("LIQUIDACIONES where ACTIVA = 'S' and ID_EMPRESA = 1"),
                   {{kDesde, QStringLiteral("FECHA_DESDE")}, {kHasta, QStringLiteral("FECHA_HASTA")}}),
          {},
          true}},
    };
    return ventanas;
}

// One row of `tecleo`. `esperado` is what `leer` of the window returns after the field is left.
struct Caso {
    const char* nombre;
    QString ventana; // key of Ventanas()
    QString campo;
    QString teclas;
    bool conEnter; // left with Enter; else with Tab
    QString esperado;
};

QList<Caso> Casos() {
    // Named flags so each table row reads "tab" or "enter" instead of a bare bool.
    const bool tab = false;
    const bool enter = true;
    // Typed text may use one-digit parts or no separators. For example, "15/9/2026" is expected as
    // 2026-09-15, "05022024" as 2024-02-05, and "1305" in a time as 13:05:00.
    return {
        {"festivo sobre la fecha de hoy", QStringLiteral("festivos"), QStringLiteral("eddtFecha"),
         QStringLiteral("25/12/2026"), tab, QStringLiteral("2026-12-25")},
        {"festivo con un digito y Enter", QStringLiteral("festivos"), QStringLiteral("eddtFecha"),
         QStringLiteral("15/9/2026"), enter, QStringLiteral("2026-09-15")},
        {"periodo entra a la 1 de la tarde", QStringLiteral("periodos"), QStringLiteral("edtmHoraEntrada"),
         QStringLiteral("13:00"), tab, QStringLiteral("13:00:00")},
        {"periodo sale a las 5 con Enter", QStringLiteral("periodos"), QStringLiteral("edtmHoraSalida"),
         QStringLiteral("17:00"), enter, QStringLiteral("17:00:00")},
        {"horario empieza", QStringLiteral("horarios"), QStringLiteral("eddtFechaInicio"),
         QStringLiteral("01/12/2026"), tab, QStringLiteral("2026-12-01")},
        {"horario termina con Enter", QStringLiteral("horarios"), QStringLiteral("eddtFechaFinaliza"),
         QStringLiteral("31/12/2027"), enter, QStringLiteral("2027-12-31")},
        {"asignacion desde un dia pasado", QStringLiteral("asignacion"), QStringLiteral("eddtFechaInicio"),
         QStringLiteral("01/02/2024"), tab, QStringLiteral("2024-02-01")},
        {"asignacion sin separadores con Enter", QStringLiteral("asignacion"),
         QStringLiteral("eddtFechaInicio"), QStringLiteral("05022024"), enter, QStringLiteral("2024-02-05")},
        {"marca de otro mes", QStringLiteral("marca"), QStringLiteral("eddtFechaMarca"),
         QStringLiteral("25/11/2026"), tab, QStringLiteral("2026-11-25")},
        {"marca de otro mes con Enter", QStringLiteral("marca"), QStringLiteral("eddtFechaMarca"),
         QStringLiteral("24/11/2026"), enter, QStringLiteral("2026-11-24")},
        {"marca de la tarde con Enter", QStringLiteral("marca"), QStringLiteral("tmedHoraMarca"),
         QStringLiteral("1305"), enter, QStringLiteral("13:05:00")},
        {"asistencia desde", QStringLiteral("asistencia"), QStringLiteral("eddtDesde"),
         QStringLiteral("06/03/2024"), tab, QStringLiteral("2024-03-06,2024-03-07,2024-03-08")},
        {"asistencia hasta con Enter", QStringLiteral("asistencia"), QStringLiteral("eddtHasta"),
         QStringLiteral("05/03/2024"), enter, QStringLiteral("2024-03-04,2024-03-05")},
        {"ausencias desde vacia con Enter", QStringLiteral("ausencias"), QStringLiteral("eddtDesde"),
         QStringLiteral("07/03/2024"), enter, QStringLiteral("2024-03-07,2024-03-08")},
        {"ausencias hasta vacia", QStringLiteral("ausencias"), QStringLiteral("eddtHasta"),
         QStringLiteral("05/03/2024"), tab, QStringLiteral("2024-03-04,2024-03-05")},
        {"nueva ausencia vacia con Enter", QStringLiteral("nueva ausencia"),
         QStringLiteral("eddtFechaAusencia"), QStringLiteral("09/03/2024"), enter,
         QStringLiteral("2024-03-09")},
        {"nueva ausencia vacia", QStringLiteral("nueva ausencia"), QStringLiteral("eddtFechaAusencia"),
         QStringLiteral("09032024"), tab, QStringLiteral("2024-03-09")},
        {"vacaciones salida desde con Enter", QStringLiteral("vacaciones"), QStringLiteral("eddtDesdeSalida"),
         QStringLiteral("05/03/2024"), enter, QStringLiteral("2024-03-11,2024-04-01")},
        {"vacaciones salida hasta", QStringLiteral("vacaciones"), QStringLiteral("eddtHastaSalida"),
         QStringLiteral("11/03/2024"), tab, QStringLiteral("2024-03-04,2024-03-11")},
        {"vacaciones entrada desde", QStringLiteral("vacaciones"), QStringLiteral("eddtDesdeEntrada"),
         QStringLiteral("08/03/2024"), tab, QStringLiteral("2024-03-14,2024-04-03")},
        {"vacaciones entrada hasta con Enter", QStringLiteral("vacaciones"),
         QStringLiteral("eddtHastaEntrada"), QStringLiteral("07/03/2024"), enter,
         QStringLiteral("2024-03-07")},
        {"boleta salida", QStringLiteral("boleta"), QStringLiteral("eddtFechaSalida"),
         QStringLiteral("04/06/2024"), tab, QStringLiteral("2024-06-04")},
        {"boleta salida con Enter", QStringLiteral("boleta"), QStringLiteral("eddtFechaSalida"),
         QStringLiteral("05/06/2024"), enter, QStringLiteral("2024-06-05")},
        {"boleta regreso con Enter", QStringLiteral("boleta"), QStringLiteral("eddtFechaRegreso"),
         QStringLiteral("07/06/2024"), enter, QStringLiteral("2024-06-07")},
        {"incapacidades desde vacia con Enter", QStringLiteral("incapacidades"), QStringLiteral("eddtDesde"),
         QStringLiteral("11/03/2024"), enter, QStringLiteral("2024-03-11,2024-04-01")},
        {"incapacidades hasta vacia", QStringLiteral("incapacidades"), QStringLiteral("eddtHasta"),
         QStringLiteral("11/03/2024"), tab, QStringLiteral("2024-03-04,2024-03-11")},
        {"comprobante emitido", QStringLiteral("comprobante"), QStringLiteral("eddtFecha"),
         QStringLiteral("05/06/2024"), tab, QStringLiteral("2024-06-05")},
        {"comprobante desde con Enter", QStringLiteral("comprobante"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("10/06/2024"), enter, QStringLiteral("2024-06-10")},
        {"comprobante emitido con Enter", QStringLiteral("comprobante"), QStringLiteral("eddtFecha"),
         QStringLiteral("06/06/2024"), enter, QStringLiteral("2024-06-06")},
        {"comprobante hasta con Enter", QStringLiteral("comprobante"), QStringLiteral("eddtFechaHasta"),
         QStringLiteral("21/06/2024"), enter, QStringLiteral("2024-06-21")},
        {"comprobante hasta", QStringLiteral("comprobante"), QStringLiteral("eddtFechaHasta"),
         QStringLiteral("20/06/2024"), tab, QStringLiteral("2024-06-20")},
        {"nacimiento sobre el guardado", QStringLiteral("personal"), QStringLiteral("edFechaNacido"),
         QStringLiteral("15/03/1990"), tab, QStringLiteral("1990-03-15")},
        {"ingreso sin separadores con Enter", QStringLiteral("personal"), QStringLiteral("edFechaIngreso"),
         QStringLiteral("15012024"), enter, QStringLiteral("2024-01-15")},
        {"baja en vacia", QStringLiteral("personal"), QStringLiteral("edFechaBaja"),
         QStringLiteral("31/12/2025"), tab, QStringLiteral("2025-12-31")},
        {"pagos desde con Enter", QStringLiteral("historico"), QStringLiteral("eddtFechaPgDesde"),
         QStringLiteral("01/03/2024"), enter, QStringLiteral("2024-03-15,2024-03-31")},
        {"pagos hasta", QStringLiteral("historico"), QStringLiteral("eddtFechaPgHasta"),
         QStringLiteral("15/03/2024"), tab, QStringLiteral("2024-02-29,2024-03-15")},
        {"ingreso desde vacia con Enter", QStringLiteral("historico"), QStringLiteral("eddtFechaInDesde"),
         QStringLiteral("01/01/2021"), enter, QStringLiteral("E13")},
        {"ingreso hasta vacia", QStringLiteral("historico"), QStringLiteral("eddtFechaInHasta"),
         QStringLiteral("31/12/2020"), tab, QStringLiteral("E10")},
        {"embargos desde vacia", QStringLiteral("estado embargos"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("01/03/2024"), tab, QStringLiteral("2024-03-01,2024-03-31")},
        {"embargos hasta vacia con Enter", QStringLiteral("estado embargos"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("01/03/2024"), enter,
         QStringLiteral("2024-02-29,2024-03-01")},
        {"asociaciones desde vacia", QStringLiteral("estado asociaciones"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("01/03/2024"), tab, QStringLiteral("2024-03-01,2024-03-31")},
        {"asociaciones hasta vacia con Enter", QStringLiteral("estado asociaciones"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("01/03/2024"), enter,
         QStringLiteral("2024-02-29,2024-03-01")},
        {"reporte de embargos desde con Enter", QStringLiteral("reporte embargos"),
         QStringLiteral("eddtFechaDesde"), QStringLiteral("02/03/2024"), enter, QStringLiteral("02/03/2024")},
        {"reporte de embargos desde", QStringLiteral("reporte embargos"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("01/03/2024"), tab, QStringLiteral("01/03/2024")},
        {"reporte de embargos hasta con Enter", QStringLiteral("reporte embargos"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("31/03/2024"), enter, QStringLiteral("31/03/2024")},
        {"reporte de pagos desde con Enter", QStringLiteral("reporte pagos"),
         QStringLiteral("eddtFechaDesde"), QStringLiteral("02/03/2024"), enter, QStringLiteral("02/03/2024")},
        {"reporte de pagos desde", QStringLiteral("reporte pagos"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("01/03/2024"), tab, QStringLiteral("01/03/2024")},
        {"reporte de pagos hasta con Enter", QStringLiteral("reporte pagos"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("31/03/2024"), enter, QStringLiteral("31/03/2024")},
        {"reporte de asistencia desde con Enter", QStringLiteral("reporte asistencia"),
         QStringLiteral("eddtFechaDesde"), QStringLiteral("05/03/2024"), enter, QStringLiteral("05/03/2024")},
        {"reporte de asistencia desde", QStringLiteral("reporte asistencia"),
         QStringLiteral("eddtFechaDesde"), QStringLiteral("04/03/2024"), tab, QStringLiteral("04/03/2024")},
        {"reporte de asistencia hasta con Enter", QStringLiteral("reporte asistencia"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("08/03/2024"), enter, QStringLiteral("08/03/2024")},
        {"nuevo pago desde", QStringLiteral("nuevo pago"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("01/09/2024"), tab, QStringLiteral("2024-09-01")},
        {"nuevo pago desde con Enter", QStringLiteral("nuevo pago"), QStringLiteral("eddtFechaDesde"),
         QStringLiteral("02/09/2024"), enter, QStringLiteral("2024-09-02")},
        {"nuevo pago hasta aun tecleada con Enter", QStringLiteral("nuevo pago"),
         QStringLiteral("eddtFechaHasta"), QStringLiteral("30092024"), enter, QStringLiteral("2024-09-30")},
    };
}

// One field of each window, left with a click on the window's button.
struct CasoRaton {
    // One row of the mouse table. From each row, salidaConElRaton_data makes five test rows.
    QString ventana; // key of Ventanas()
    QString campo;
    QString etiqueta; // the field as a refusal names it
    QString bien;     // a whole value, as the field shows it
    QString esperado; // what is stored or listed after it
};

QList<CasoRaton> CasosRaton() {
    // Converts the literals. The label goes through fromUtf8 because it may hold accented text
    // such as "página".
    const auto caso = [](const char* ventana, const char* campo, const char* etiqueta, const char* bien,
                         const char* esperado) {
        return CasoRaton{QLatin1String(ventana), QLatin1String(campo), QString::fromUtf8(etiqueta),
                         QLatin1String(bien), QLatin1String(esperado)};
    };
    return {
        caso("festivos", "eddtFecha", "\"Fecha\"", "25/12/2026", "2026-12-25"),
        caso("periodos", "edtmHoraEntrada", "\"Hora Entrada\"", "13:00", "13:00:00"),
        caso("horarios", "eddtFechaInicio", "\"Fecha Inicio\"", "01/12/2026", "2026-12-01"),
        caso("asignacion", "eddtFechaInicio", "\"Fecha Inicio\"", "01/02/2024", "2024-02-01"),
        caso("marca", "eddtFechaMarca", "\"Fecha\"", "25/11/2026", "2026-11-25"),
        caso("marca", "tmedHoraMarca", "\"Hora\"", "13:05:00", "13:05:00"),
        caso("asistencia", "eddtDesde", "\"Desde\"", "06/03/2024", "2024-03-06,2024-03-07,2024-03-08"),
        caso("ausencias", "eddtHasta", "\"Hasta\"", "05/03/2024", "2024-03-04,2024-03-05"),
        caso("nueva ausencia", "eddtFechaAusencia", "\"Fecha de la Ausencia\"", "09/03/2024", "2024-03-09"),
        caso("vacaciones", "eddtHastaSalida", "\"Hasta\"", "11/03/2024", "2024-03-04,2024-03-11"),
        caso("boleta", "eddtFechaSalida", "\"Fecha Salida\"", "04/06/2024", "2024-06-04"),
        caso("incapacidades", "eddtHasta", "\"Hasta\"", "11/03/2024", "2024-03-04,2024-03-11"),
        caso("comprobante", "eddtFecha", "\"Fecha\"", "05/06/2024", "2024-06-05"),
        caso("personal", "edFechaNacido", "\"Fecha de Nacimiento\" de la página \"Datos Personales\"",
             "15/03/1990", "1990-03-15"),
        caso("historico", "eddtFechaPgHasta", "\"Fecha de Pago hasta\"", "15/03/2024",
             "2024-02-29,2024-03-15"),
        caso("estado embargos", "eddtFechaDesde", "\"Desde\"", "01/03/2024", "2024-03-01,2024-03-31"),
        caso("estado asociaciones", "eddtFechaDesde", "\"Desde\"", "01/03/2024", "2024-03-01,2024-03-31"),
        caso("reporte embargos", "eddtFechaDesde", "\"Desde\"", "01/03/2024", "01/03/2024"),
        caso("reporte pagos", "eddtFechaDesde", "\"Desde\"", "01/03/2024", "01/03/2024"),
        caso("reporte asistencia", "eddtFechaDesde", "\"Desde\"", "04/03/2024", "04/03/2024"),
        caso("nuevo pago", "eddtFechaDesde", "\"Desde\"", "01/09/2024", "2024-09-01"),
    };
}

// The refusal a date field is expected to give. For example, label "Fecha" and text 31/11/2026
// give "\"Fecha\": \"31/11/2026\" no es una fecha válida…".
QString NoEsFecha(const QString& etiqueta, const QString& texto) {
    return QStringLiteral("%1: \"%2\" no es una fecha válida. Escríbala como día, mes y año, por ejemplo "
                          "15/03/2024.")
        .arg(etiqueta, texto);
}

// With `segundos`, " y segundos" is inserted and the example becomes 13:30:00. Without it, the
// text names only minutes and the example is 13:30.
QString NoEsHora(const QString& etiqueta, const QString& texto, bool segundos) {
    return QStringLiteral("%1: \"%2\" no es una hora válida. Escríbala con las horas de 0 a 23 y los "
                          "minutos%3, por ejemplo %4.")
        .arg(etiqueta, texto, segundos ? QStringLiteral(" y segundos") : QString(),
             segundos ? QStringLiteral("13:30:00") : QStringLiteral("13:30"));
}

// Where in a field the clerk clicks to put the cursor before the character `posicion`.
QPoint PuntoDe(QLineEdit* campo, int posicion) {
    // Scans pixels left to right along the vertical middle. The first x whose cursor position
    // equals `posicion` is returned. No such x stops the run with qFatal.
    for (int x = 0; x < campo->width(); ++x)
        if (campo->cursorPositionAt(QPoint(x, campo->height() / 2)) == posicion)
            return QPoint(x, campo->height() / 2);
    qFatal("No hay punto para la posición %d en %s", posicion, qPrintable(campo->objectName()));
}

// The folders whose sources make the program's windows.
const QStringList kCarpetasFuente = {QStringLiteral("core"),       QStringLiteral("companies"),
                                     QStringLiteral("payroll"),    QStringLiteral("personnel"),
                                     QStringLiteral("conceptfix"), QStringLiteral("platform")};

} // namespace

// Each `_data` slot feeds the slot of the same name one row per case, and init and cleanup run
// around every row.
class TestFechasHoras : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cadaCampoTieneSuCaso();
    void ningunaCajaDeQtSinReglas();
    void tecleo_data();
    void tecleo();
    void salidaConElRaton_data();
    void salidaConElRaton();
    void unaSolaFormaDeMostrar();

private:
    // Made anew inside each row that needs it, so every row starts from the fixture's rows.
    std::unique_ptr<BaseFechas> base_;
    // Made with QMessageBox::Yes before each row. Its textos() is what the rows compare with a
    // window's expected messages.
    std::unique_ptr<RespuestaCajas> cajas_;
};

void TestFechasHoras::init() {
    // A new responder per row, so the texts of one row's boxes don't carry into the next row.
    cajas_ = std::make_unique<RespuestaCajas>(QMessageBox::Yes);
}

void TestFechasHoras::cleanup() {
    // The box responder goes first, then the database fixture.
    cajas_.reset();
    base_.reset();
}

// Every date and time field of every form, read from the forms themselves, has a case here.
void TestFechasHoras::cadaCampoTieneSuCaso() {
    // Keys are "form.field", for example "udiasfestivos.eddtFecha", built from each case's window
    // entry.
    QSet<QString> conCaso;
    for (const Caso& caso : Casos())
        conCaso.insert(Ventanas().at(caso.ventana).formulario + QLatin1Char('.') + caso.campo);
    QStringList faltan;
    QStringList ajenas;
    int campos = 0;
    // Reads every .ui file in the forms folder, without subfolders. The regular expression catches
    // any widget class containing Date or Time, and QCalendarWidget is caught by name.
    QDirIterator formularios(testsupport::sourcePath(QStringLiteral("forms")), {QStringLiteral("*.ui")});
    static const QRegularExpression fechaHora(QStringLiteral("(Date|Time)"));
    while (formularios.hasNext()) {
        const QString ruta = formularios.next();
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&archivo);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("widget"))
                continue;
            const QString clase = xml.attributes().value(QLatin1String("class")).toString();
            if (!fechaHora.match(clase).hasMatch() && clase != QLatin1String("QCalendarWidget"))
                continue;
            const QString campo = QFileInfo(ruta).completeBaseName() + QLatin1Char('.') +
                                  xml.attributes().value(QLatin1String("name")).toString();
            ++campos;
            // Any caught class other than the program's two fields, for example a QDateEdit, is
            // listed as foreign. Only the program's own fields need a case.
            if (clase != QLatin1String("widgets::DateEdit") && clase != QLatin1String("widgets::TimeEdit"))
                ajenas << campo + QStringLiteral(" (") + clase + QLatin1Char(')');
            else if (!conCaso.contains(campo))
                faltan << campo;
        }
        // Stops on the first file whose XML is malformed, naming it and the reader's error.
        QVERIFY2(!xml.hasError(), qPrintable(ruta + QStringLiteral(": ") + xml.errorString()));
    }
    QVERIFY2(ajenas.isEmpty(), qPrintable(QStringLiteral("Campos que no son el campo de fecha u hora del "
                                                         "programa: ") +
                                          ajenas.join(QStringLiteral(", "))));
    QVERIFY2(faltan.isEmpty(), qPrintable(QStringLiteral("Campos sin caso en esta prueba: ") +
                                          faltan.join(QStringLiteral(", "))));
    // Fails when the cases name more distinct fields than the forms hold, which happens if a case
    // names a field that no form has.
    QVERIFY(campos >= conCaso.size());
}

// A date or time box made in code would escape the forms: none is, and the fields themselves are
// built on no Qt date or time box either.
void TestFechasHoras::ningunaCajaDeQtSinReglas() {
    // Word boundaries make "QDateEdit", "QTimeEdit" and "QDateTimeEdit" match but not
    // "widgets::DateEdit". Headers and sources are scanned through all subfolders of each listed
    // folder.
    static const QRegularExpression cajaDeQt(QStringLiteral("\\bQ(Date|Time|DateTime)Edit\\b"));
    QStringList halladas;
    for (const QString& carpeta : kCarpetasFuente) {
        QDirIterator fuentes(testsupport::sourcePath(carpeta),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (fuentes.hasNext()) {
            const QString ruta = fuentes.next();
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(archivo.readAll());
            if (cajaDeQt.match(texto).hasMatch())
                halladas << QDir(testsupport::sourcePath(QString())).relativeFilePath(ruta);
        }
    }
    QVERIFY2(halladas.isEmpty(), qPrintable(halladas.join(QStringLiteral(", "))));
}

// Copies the Casos() table into QTest rows, named by each case's description.
void TestFechasHoras::tecleo_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("conEnter");
    QTest::addColumn<QString>("esperado");
    for (const Caso& caso : Casos())
        QTest::newRow(caso.nombre) << caso.ventana << caso.campo << caso.teclas << caso.conEnter
                                   << caso.esperado;
}

void TestFechasHoras::tecleo() {
    QFETCH(QString, ventana);
    QFETCH(QString, campo);
    QFETCH(QString, teclas);
    QFETCH(bool, conEnter);
    QFETCH(QString, esperado);
    // A fresh fixture per row, so a save of one row never shows in another's read.
    base_ = std::make_unique<BaseFechas>();
    const Ventana& v = Ventanas().at(ventana);
    std::unique_ptr<QWidget> abierta = v.abrir(*base_, campo);
    QVERIFY(abierta);

    // Both field kinds derive from TypedDateTimeEdit, so one lookup by name serves dates and
    // times.
    auto* fecha = abierta->findChild<widgets::TypedDateTimeEdit*>(campo);
    QVERIFY(fecha);
    // If the field can't take typing, the failure shows the texts of any boxes the window showed
    // while opening.
    QVERIFY2(fecha->isEnabled() && !fecha->isReadOnly(), qPrintable(cajas_->textos().join(QLatin1Char('|'))));
    QVERIFY(QTest::qWaitForWindowActive(fecha->window()));
    // Reached with Tab: what it shows is selected, and the first key starts the new value.
    fecha->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(fecha->hasFocus());
    // Each character is sent as its own key press, as a clerk types.
    QTest::keyClicks(fecha, teclas);

    // The preview of a report opens modally; it is closed once it shows.
    AlAbrirse<QPrintPreviewDialog> vista([](QPrintPreviewDialog* dialogo) { dialogo->reject(); });
    // Windows with enterTermina save or filter on Enter alone. For the others, the button is
    // clicked after Enter as well.
    if (conEnter) {
        QTest::keyClick(fecha, Qt::Key_Return);
        if (!v.enterTermina)
            v.terminar(abierta.get(), campo);
    } else {
        // One Tab leaves the field.
        QTest::keyClick(fecha, Qt::Key_Tab);
        // A field that kept focus after one Tab fails the row before anything is saved.
        QVERIFY(!fecha->hasFocus());
        v.terminar(abierta.get(), campo);
    }
    // For example, "periodo entra a la 1 de la tarde" must read "13:00:00" from HORA_ENTRADA.
    QCOMPARE(v.leer(*base_, abierta.get(), campo), esperado);
    // The boxes shown must match the window's expected messages exactly. Most windows expect none,
    // so the joined text is empty.
    QCOMPARE(cajas_->textos().join(QLatin1Char('|')), v.mensajes.join(QLatin1Char('|')));
}

// A date or time typed (whole, wrong or half; over the selection, into a double-clicked part or at a
// clicked place) and the window's button clicked with the mouse at once, as a clerk does: what is
// stored or listed, the message box read while it is up, and whether the dialog or edit panel is
// still there to correct the field. A refused text stays as typed; the old value is never saved in
// its place.
void TestFechasHoras::salidaConElRaton_data() {
    // Run by the test tst_fechashoras_raton (see tests/core/CMakeLists.txt).
    if (qEnvironmentVariableIsEmpty("VELTRAX_TABLA_RATON"))
        QSKIP("Esta tabla corre como tst_fechashoras_raton.");
    // The columns shared by all five rows of a case. `mensaje` is the joined text of the expected
    // boxes.
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("forma"); // "seleccion", "doble clic" (on the first part), "clic" (at the end)
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");    // a refused text as the field keeps it; empty when taken
    QTest::addColumn<QString>("esperado"); // stored or listed; empty: as before the click
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("sigueAbierta");
    const QString seleccion = QStringLiteral("seleccion");
    // Each mouse case gives rows "mal", "a medias", "bien", "doble clic y entera" and "clic y
    // tecleada".
    for (const CasoRaton& c : CasosRaton()) {
        const Ventana& v = Ventanas().at(c.ventana);
        // A field is a date when its whole value holds '/'. A time has seconds when its value has
        // 8 characters, as "13:05:00" does.
        const bool esFecha = c.bien.contains(QLatin1Char('/'));
        const bool segundos = c.bien.size() == 8 && !esFecha;
        // The refusal text built for this case's kind of field and label.
        auto rechazo = [&](const QString& texto) {
            return esFecha ? NoEsFecha(c.etiqueta, texto) : NoEsHora(c.etiqueta, texto, segundos);
        };
        const QString nombre = c.ventana + QLatin1Char(' ') + c.campo + QLatin1Char(' ');
        // 31/11/2026 is refused because November has 30 days, and 25:70 has hour and minute out of
        // range. The partial values leave the year, or the minutes, unwritten.
        const QString mal = esFecha ? QStringLiteral("31/11/2026") : QStringLiteral("25:70");
        const QString parcial = esFecha ? QStringLiteral("3/12") : QStringLiteral("13:");
        QTest::newRow(qPrintable(nombre + QStringLiteral("mal")))
            << c.ventana << c.campo << seleccion << mal << mal << QString() << rechazo(mal) << true;
        QTest::newRow(qPrintable(nombre + QStringLiteral("a medias")))
            << c.ventana << c.campo << seleccion << parcial << parcial << QString() << rechazo(parcial)
            << true;
        // A whole value expects the same result as typing, the window's own messages, and the
        // field gone only when the window closes on saving.
        QTest::newRow(qPrintable(nombre + QStringLiteral("bien")))
            << c.ventana << c.campo << seleccion << c.bien << QString() << c.esperado
            << v.mensajes.join(QLatin1Char('|')) << !v.cierra;
        // The field holds 15/09/2025 or 08:00 (08:00:00); the double-click selects its first part.
        const QString resto = esFecha ? QStringLiteral("/09/2025")
                                      : (segundos ? QStringLiteral(":00:00") : QStringLiteral(":00"));
        // Double-clicking the first part selects "15" of 15/09/2025, and the whole value typed
        // over it leaves, for example, "25/12/2026/09/2025". That text must be refused and kept.
        QTest::newRow(qPrintable(nombre + QStringLiteral("doble clic y entera")))
            << c.ventana << c.campo << QStringLiteral("doble clic") << c.bien << c.bien + resto << QString()
            << rechazo(c.bien + resto) << true;
        // After a click at the end, every character is erased and the value is typed into the
        // empty field, so it must be taken like a whole value.
        QTest::newRow(qPrintable(nombre + QStringLiteral("clic y tecleada")))
            << c.ventana << c.campo << QStringLiteral("clic") << c.bien << QString() << c.esperado
            << v.mensajes.join(QLatin1Char('|')) << !v.cierra;
    }
}

// The field is filled or focused, typed into, and the window's button is clicked with no Tab or
// Enter, so the field is left only by the click.
void TestFechasHoras::salidaConElRaton() {
    QFETCH(QString, ventana);
    QFETCH(QString, campo);
    QFETCH(QString, forma);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(QString, mensaje);
    QFETCH(bool, sigueAbierta);
    base_ = std::make_unique<BaseFechas>();
    const Ventana& v = Ventanas().at(ventana);
    std::unique_ptr<QWidget> abierta = v.abrir(*base_, campo);
    QVERIFY(abierta);
    // A QPointer becomes null if the dialog closing on save deletes the field, which the last
    // check relies on.
    QPointer<widgets::TypedDateTimeEdit> fecha = abierta->findChild<widgets::TypedDateTimeEdit*>(campo);
    QVERIFY(fecha);
    QVERIFY(QTest::qWaitForWindowActive(fecha->window()));
    // The value before the click. Rows whose `esperado` is empty require it unchanged.
    const QString antes = v.leer(*base_, abierta.get(), campo);

    if (forma == QLatin1String("seleccion")) {
        fecha->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fecha->hasFocus());
    } else {
        // Puts a known value into the field: 15/09/2025 for dates, 08:00 for times.
        if (auto* dia = qobject_cast<widgets::DateEdit*>(fecha))
            dia->setDate(QDate(2025, 9, 15));
        else
            qobject_cast<widgets::TimeEdit*>(fecha)->setTime(QTime(8, 0));
        const QString lleno = fecha->text();
        if (forma == QLatin1String("doble clic")) {
            // Position 1 lies inside the first two characters, so the double-click selects the day
            // or hour part.
            QTest::mouseDClick(fecha, Qt::LeftButton, {}, PuntoDe(fecha, 1));
            // The selection is exactly the first part, "15" or "08".
            QCOMPARE(fecha->selectedText(), lleno.left(2));
        } else {
            // Clicking at the text's end puts the cursor there with nothing selected, so the
            // backspaces erase the text from the end.
            QTest::mouseClick(fecha, Qt::LeftButton, {}, PuntoDe(fecha, static_cast<int>(lleno.size())));
            QCOMPARE(fecha->cursorPosition(), lleno.size());
            QVERIFY(!fecha->hasSelectedText());
            for (qsizetype i = 0; i < lleno.size(); ++i)
                QTest::keyClick(fecha, Qt::Key_Backspace);
        }
        QVERIFY(fecha->hasFocus());
    }
    QTest::keyClicks(fecha, teclas);

    AlAbrirse<QPrintPreviewDialog> vista([](QPrintPreviewDialog* dialogo) { dialogo->reject(); });
    // The button is clicked while the field still holds the typed text and has focus.
    v.terminar(abierta.get(), campo);

    // The boxes were read while up by cajas_. Their joined text must equal the expected refusal or
    // the window's messages.
    QCOMPARE(cajas_->textos().join(QLatin1Char('|')), mensaje);
    QCOMPARE(v.leer(*base_, abierta.get(), campo), esperado.isEmpty() ? antes : esperado);
    // Rows with `texto` set check the refused field: it still exists, shows what was typed, is
    // marked refused and has focus back.
    if (!texto.isEmpty()) {
        QVERIFY(fecha);
        QCOMPARE(fecha->text(), texto);
        QVERIFY(fecha->isRefused());
        // The clerk is back in the field to correct it (the focus it has once its window is active).
        QCOMPARE(fecha->window()->focusWidget(), fecha.data());
    }
    // After a taken value, a dialog that saves and closes, or an edit panel that leaves edit mode,
    // no longer offers a usable field. Filters and reports do.
    QCOMPARE(fecha && fecha->isVisible() && fecha->isEnabled() && !fecha->isReadOnly(), sigueAbierta);
}

namespace {

// The text a grid shows in `fila` under the column titled `titulo`.
QString Celda(QWidget* ventana, const char* grilla, int fila, const QString& titulo) {
    // Finds the column by its header title and returns that row's display text. An unknown title
    // stops the run with qFatal.
    const QAbstractItemModel* modelo = Hijo<QTableView>(ventana, QLatin1String(grilla))->model();
    for (int columna = 0; columna < modelo->columnCount(); ++columna)
        if (modelo->headerData(columna, Qt::Horizontal).toString() == titulo)
            return modelo->index(fila, columna).data().toString();
    qFatal("No hay columna %s", qPrintable(titulo));
}

} // namespace

// Dates, times and empty dates read the same in every box and grid, under any regional setting.
void TestFechasHoras::unaSolaFormaDeMostrar() {
    // One fixture row set serves every check of this slot.
    base_ = std::make_unique<BaseFechas>();
    // A period from 13:00:00 to 17:05:00, refreshed into ibtbPeriodos so the periods grid lists
    // it.
    base_->base.exec(
        QStringLiteral("insert into PERIODOS (ID_PERIODO, DESCRIPCION, HORA_ENTRADA, HORA_SALIDA, "
                       "MINUTOS_TARDE, MINUTOS_TEMPRANO) values (1, 'Tarde', '13:00:00', "
                       "'17:05:00', 0, 0)"));
    base_->datos->ibtbPeriodos->refresh();

    TfrmPeriodos periodos(*base_->datos);
    Mostrar(&periodos);
    // Period times read without seconds in the grid and in the boxes: "13:00" and "17:05".
    QCOMPARE(Celda(&periodos, "grdPeriodos", 0, QStringLiteral("Hora Entrada")), QStringLiteral("13:00"));
    QCOMPARE(Celda(&periodos, "grdPeriodos", 0, QStringLiteral("Hora Salida")), QStringLiteral("17:05"));
    QCOMPARE(Fecha<widgets::TimeEdit>(&periodos, "edtmHoraEntrada")->text(), QStringLiteral("13:00"));
    QCOMPARE(Fecha<widgets::TimeEdit>(&periodos, "edtmHoraSalida")->text(), QStringLiteral("17:05"));

    TfrmAsistencia asistencia(*base_->datos);
    Mostrar(&asistencia);
    // After "show all", the first attendance row reads 04/03/2024 and its time keeps seconds:
    // 08:00:00.
    Clic(&asistencia, "btnVerTodo");
    QCOMPARE(Celda(&asistencia, "grdEmpresas", 0, QStringLiteral("Fecha Marca")),
             QStringLiteral("04/03/2024"));
    QCOMPARE(Celda(&asistencia, "grdEmpresas", 0, QStringLiteral("Hora Marca")), QStringLiteral("08:00:00"));

    // Ana's record is located before the window is built, so its date boxes show her dates.
    base_->datos->ibtbPersonal->locate(QStringLiteral("ID_PERSONAL"), 10);
    TfrmPersonal personal(*base_->datos);
    Mostrar(&personal);
    QCOMPARE(Fecha<widgets::DateEdit>(&personal, "edFechaNacido")->text(), QStringLiteral("05/05/1990"));
    QCOMPARE(Fecha<widgets::DateEdit>(&personal, "edFechaIngreso")->text(), QStringLiteral("01/01/2020"));
    // An empty date reads "Vacio", as does every null date box checked below.
    QCOMPARE(Fecha<widgets::DateEdit>(&personal, "edFechaBaja")->text(), QStringLiteral("Vacio"));

    // Every date box that starts empty reads the same.
    TfrmAusencias ausencias(*base_->datos);
    TfrmHistoricoLiquidaciones historico(*base_->datos);
    TfrmEstadoEmbargos embargos(*base_->datos);
    // Every DateEdit of the three windows that is null must read "Vacio".
    for (QWidget* ventana : {static_cast<QWidget*>(&ausencias), static_cast<QWidget*>(&historico),
                             static_cast<QWidget*>(&embargos)})
        for (widgets::DateEdit* fecha : ventana->findChildren<widgets::DateEdit*>())
            if (fecha->isNull())
                QCOMPARE(fecha->text(), QStringLiteral("Vacio"));
    // At least one box in these windows starts null, so the loop above checks something.
    QVERIFY(Fecha<widgets::DateEdit>(&ausencias, "eddtDesde")->isNull());
}

// Makes the application object and runs the slots in declaration order, each data row between init
// and cleanup.
QTEST_MAIN(TestFechasHoras)
#include "tst_fechashoras.moc"
