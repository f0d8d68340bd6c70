// The attendance window driven as the operator drives it: filters by dates, by week of a month,
// by employee texts and by late entries, never leaving the active company; a new mark with its
// state, a duplicate refused; a late mark justified; a mark deleted with its justification; a
// clock file imported from the button; and the weeks of a month the week boxes choose.

#include "core/uprincipal.h"
#include "personnel/filtroasistencia.h"
#include "personnel/registro_asistencia.h"
#include "personnel/uasistencia.h"
#include "platform/data/displayformat.h"
#include "platform/sheet/sheet.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"
#include "tests/personnel/basepersonal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <functional>

// Drives the attendance window over a BasePersonal database that init seeds with six marks, five
// for employees of the active company 1 and one for company 2's employee 12. Tests reach the
// window only through named child controls, buttons and menu actions, as the operator would. Modal
// dialogs are answered by steps queued with enDialogo, which must be queued before the click that
// opens the dialog. Message boxes are answered by RespuestaCajas, which keeps their texts for
// comparison. Database effects are read back through the fixture's leer in a separate
// read-committed transaction.
class TstAsistencia : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so every test starts from the same six marks and a newly opened
    // window.
    void init();
    void cleanup();
    void semanasDelMes_data();
    void semanasDelMes();
    void filtros_data();
    void filtros();
    void filtroPorSemana();
    void verTodosSoloLaEmpresaActiva();
    void nuevaMarcaYDuplicadoRechazado();
    void justificarTardia();
    void eliminarMarcaConSuJustificacion();
    void importarArchivoReloj();
    void hojaDeCalculo();
    void reportesAbreLaEmision();
    void abreDesdeLaVentanaPrincipal();

private:
    // Looks a control up by object name. A missing one stops the whole run with its name, instead
    // of a null dereference later in the test.
    template <typename T>
    T* control(const char* nombre) {
        T* c = ventana->findChild<T*>(QLatin1String(nombre));
        if (c == nullptr)
            qFatal("Falta el control %s", nombre);
        return c;
    }
    void clic(const char* boton) { control<QPushButton>(boton)->click(); }
    void accion(const char* nombre) { control<QAction>(nombre)->trigger(); }
    void marca(int id, int empleado, const QDate& fecha, const char* hora, int tipo, int estado);
    // "E10 08:20 1" per row of the grid, in the grid's order.
    QStringList filas();
    // Moves the grid's current row, and through it the mark the window's actions work on, without
    // any mouse click.
    void seleccionar(int fila) {
        auto* grilla = control<QTableView>("grdEmpresas");
        grilla->setCurrentIndex(grilla->model()->index(fila, 0));
    }
    // Runs `paso` on the modal dialog that the next action opens.
    static void enDialogo(std::function<void(QDialog&)> paso) {
        // A zero-delay timer fires only when the event loop next turns. After a click that turning
        // happens inside the modal dialog's exec(), so the step finds that dialog as the active
        // modal widget.
        QTimer::singleShot(0, [paso] {
            auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialogo == nullptr)
                qFatal("No se abrió el diálogo esperado");
            paso(*dialogo);
        });
    }

    // Owns the database and the data module that the window is built on.
    std::unique_ptr<BasePersonal> fixture;
    // Answers every message box and records its text.
    std::unique_ptr<RespuestaCajas> cajas;
    // Declared last so that it is destroyed first if cleanup is skipped, because it holds a
    // reference into fixture's data module.
    std::unique_ptr<TfrmAsistencia> ventana;
};

void TstAsistencia::init() {
    // false: no default photo is copied, because attendance does not show one.
    fixture = std::make_unique<BasePersonal>(false);
    // Moves the generator past the fixed keys 1 to 6 given below.
    fixture->base.exec(QStringLiteral("set generator GEN_ASISTENCIA_ID to 100"));
    // 4 March 2024 is a Monday. Marks 1 to 3 fall on it, mark 4 on Tuesday 5, and mark 5 on Monday
    // 11, the second week of March.
    const QDate d(2024, 3, 4);
    // The last argument is ESTADO_MARCACION. Marks 1 and 4 carry state 1, and they are the ones
    // the late-entry filter keeps in filtros.
    marca(1, 10, d, "08:20", 1, 1);
    marca(2, 10, d, "17:00", 2, 3);
    marca(3, 13, d, "07:55", 1, 0);
    marca(4, 13, d.addDays(1), "08:30", 1, 1);
    marca(5, 13, d.addDays(7), "08:00", 1, 0);
    marca(6, 12, d, "08:00", 1, 1); // an employee of another company
    // Message boxes are answered Yes unless a test switches the answer with responder.
    cajas = std::make_unique<RespuestaCajas>(QMessageBox::Yes);
    ventana = std::make_unique<TfrmAsistencia>(*fixture->datos);
    ventana->show();
}

void TstAsistencia::cleanup() {
    // The window goes first, then the box answerer, then the database and its module, so nothing
    // outlives what it points into.
    ventana.reset();
    cajas.reset();
    fixture.reset();
}

// Writes straight into ASISTENCIA, bypassing the window. The time "08:20" is parsed with HH:mm
// into QTime(8, 20) and bound as a time.
void TstAsistencia::marca(int id, int empleado, const QDate& fecha, const char* hora, int tipo, int estado) {
    fixture->base.exec(QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, "
                                      "TIPO_MARCA, ESTADO_MARCACION) values (:id, :e, :f, :h, :t, :s)"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("e"), empleado},
                        {QStringLiteral("f"), fecha},
                        {QStringLiteral("h"), QTime::fromString(QLatin1String(hora), QStringLiteral("HH:mm"))},
                        {QStringLiteral("t"), tipo},
                        {QStringLiteral("s"), estado}});
}

QStringList TstAsistencia::filas() {
    // Reads the dataset the window fills for its grid, so it sees exactly what the last filter
    // loaded.
    const data::Dataset& d = *fixture->datos->dsAsistencia;
    QStringList l;
    // rowCount is called through a non-const reference, since the dataset is only held as const
    // here.
    const int n = const_cast<data::Dataset&>(d).rowCount();
    for (int i = 0; i < n; ++i) {
        l << QStringLiteral("%1 %2 %3")
                 .arg(d.value(i, d.columnIndex(QStringLiteral("COD_INTERNO"))).toString(),
                      d.value(i, d.columnIndex(QStringLiteral("HORA_MARCA"))).toTime().toString(QStringLiteral("HH:mm")),
                      d.value(i, d.columnIndex(QStringLiteral("TIPO_MARCA"))).toString());
    }
    // Sorted, so expected lists can be written in text order whatever order the grid uses.
    std::sort(l.begin(), l.end());
    return l;
}

// Week n of a month starts on the month's n-th Monday. 1 January 2011 is a Saturday, so week 1
// starts on the 3rd and week 5 on the 3rd plus 28, the 31st.
void TstAsistencia::semanasDelMes_data() {
    QTest::addColumn<int>("semana");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("anho");
    QTest::addColumn<QDate>("inicio");
    QTest::newRow("1/1/2011") << 1 << 1 << 2011 << QDate(2011, 1, 3);
    QTest::newRow("5/1/2011") << 5 << 1 << 2011 << QDate(2011, 1, 31);
    // 1 January 2013 is a Tuesday: the days before the first Monday are not week 1.
    QTest::newRow("1/1/2013") << 1 << 1 << 2013 << QDate(2013, 1, 7);
    // February 2011 has Mondays 7, 14, 21 and 28, so asking for week 5 gives the fourth.
    QTest::newRow("más allá del mes: la última") << 5 << 2 << 2011 << QDate(2011, 2, 28);
    // December 2014 begins on a Monday, and its week 5 (29th) runs on to 4 January 2015.
    QTest::newRow("lunes de fin de diciembre") << 5 << 12 << 2014 << QDate(2014, 12, 29);
    QTest::newRow("sin tope de año") << 1 << 3 << 2031 << QDate(2031, 3, 3);
}

// Checks the start, checks the end as start plus six days, and then checks the reverse mapping.
void TstAsistencia::semanasDelMes() {
    QFETCH(int, semana);
    QFETCH(int, mes);
    QFETCH(int, anho);
    QFETCH(QDate, inicio);
    QCOMPARE(asistencia::InicioSemana(semana, mes, anho), inicio);
    QCOMPARE(asistencia::FinSemana(semana, mes, anho), inicio.addDays(6));
    // Every day of that week is shown as that week.
    for (int d = 0; d < 7; ++d) {
        // For the December 2014 row, 1 to 4 January 2015 must map back to week 5 of December 2014,
        // not to a January week.
        const asistencia::SemanaDelMes s = asistencia::SemanaDe(inicio.addDays(d));
        QCOMPARE(asistencia::InicioSemana(s.semana, s.mes, s.anho), inicio);
    }
}

// Every row filters 4 to 5 March, so mark 5 (11 March) is always outside, and `todas` holds the
// four marks left in company 1.
void TstAsistencia::filtros_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<bool>("tardias");
    QTest::addColumn<QStringList>("esperado");
    const QStringList todas{"E10 08:20 1", "E10 17:00 2", "E13 07:55 1", "E13 08:30 1"};
    QTest::newRow("solo fechas") << "" << "" << "" << false << todas;
    QTest::newRow("tardías") << "" << "" << "" << true << QStringList{"E10 08:20 1", "E13 08:30 1"};
    // "13" matches code E13 by containment.
    QTest::newRow("código") << "13" << "" << "" << false << QStringList{"E13 07:55 1", "E13 08:30 1"};
    // "ana" matches Ana regardless of case. Mariana also contains it but belongs to company 2.
    QTest::newRow("nombre sin mayúsculas") << "" << "ana" << "" << false << QStringList{"E10 08:20 1", "E10 17:00 2"};
    QTest::newRow("segundo apellido") << "" << "" << "anaya" << false << QStringList{"E13 07:55 1", "E13 08:30 1"};
    // Code and surname must both match: E10 is Ana Mora Rojas, not Anaya, so nothing is listed.
    QTest::newRow("código y apellido que no casan") << "10" << "" << "anaya" << false << QStringList{};
    // A quote in the text must give an empty list and no error box, as the check on cajas after
    // each row requires.
    QTest::newRow("comilla simple") << "E1'0" << "" << "" << false << QStringList{};
    // E20 exists, but only in company 2.
    QTest::newRow("empleado de otra empresa") << "E20" << "" << "" << false << QStringList{};
}

void TstAsistencia::filtros() {
    QFETCH(QString, codigo);
    QFETCH(QString, nombres);
    QFETCH(QString, apellidos);
    QFETCH(bool, tardias);
    QFETCH(QStringList, esperado);
    control<widgets::DateEdit>("eddtDesde")->setDate(QDate(2024, 3, 4));
    control<widgets::DateEdit>("eddtHasta")->setDate(QDate(2024, 3, 5));
    control<QLineEdit>("edCodigo")->setText(codigo);
    control<QLineEdit>("edNombres")->setText(nombres);
    control<QLineEdit>("edApellidos")->setText(apellidos);
    // Checking alone is expected not to apply the filter. The Return key below does.
    control<QCheckBox>("chkFiltrarPorTardias")->setChecked(tardias);
    // Enter in a text box applies the filter as the button does.
    QTest::keyClick(control<QLineEdit>("edApellidos"), Qt::Key_Return);
    QCOMPARE(filas(), esperado);
    // No filter row may raise any message box.
    QCOMPARE(cajas->textos(), QStringList{});
}

void TstAsistencia::filtroPorSemana() {
    // The week boxes are plain line edits here. selectAll before typing replaces the previous text
    // rather than appending to it.
    control<QRadioButton>("rdnFechaManual")->setChecked(true);
    const auto teclear = [this](const char* nombre, const QString& texto) {
        auto* caja = control<QLineEdit>(nombre);
        caja->selectAll();
        QTest::keyClicks(caja, texto);
    };
    teclear("spedAnho", QStringLiteral("2024"));
    teclear("spedMes", QStringLiteral("3"));
    // Week 2 is 11 to 17 March, which holds only mark 5.
    teclear("spedSemana", QStringLiteral("2")); // Mondays of March 2024: 4, 11, ...
    clic("btnAplicarFiltro");
    QCOMPARE(filas(), QStringList{"E13 08:00 1"});
    QCOMPARE(cajas->textos(), QStringList{});
    // A month with four weeks takes no fifth: refused naming the box, the list left as it was and
    // the text as typed.
    teclear("spedMes", QStringLiteral("2"));
    // February 2024's Mondays are 5, 12, 19 and 26. The window refuses week 5 instead of taking
    // the last week the way InicioSemana does.
    teclear("spedSemana", QStringLiteral("5"));
    clic("btnAplicarFiltro");
    QCOMPARE(cajas->textos(), QStringList{QStringLiteral("El campo \"Semana\" admite valores de 1 a 4.")});
    QCOMPARE(control<QLineEdit>("spedSemana")->text(), QStringLiteral("5"));
    // The refused filter leaves the dataset as the previous filter loaded it.
    QCOMPARE(filas(), QStringList{"E13 08:00 1"});
    // A month that is none, or a year outside the register, is never put right silently.
    teclear("spedSemana", QStringLiteral("1"));
    // Week goes back to 1 first, so the only fault left is the month.
    teclear("spedMes", QStringLiteral("13"));
    clic("btnAplicarFiltro");
    QCOMPARE(cajas->textos().last(), QStringLiteral("El campo \"Mes\" admite valores de 1 a 12."));
    teclear("spedMes", QStringLiteral("2"));
    teclear("spedAnho", QStringLiteral("2101"));
    clic("btnAplicarFiltro");
    QCOMPARE(cajas->textos().last(), QStringLiteral("El campo \"Año\" admite valores de 1900 a 2100."));
    QCOMPARE(control<QLineEdit>("spedAnho")->text(), QStringLiteral("2101"));
}

// All five company 1 marks are listed, and company 2's mark 6 never is.
void TstAsistencia::verTodosSoloLaEmpresaActiva() {
    clic("btnVerTodo");
    QCOMPARE(filas().size(), 5);
    QVERIFY(!filas().join(' ').contains(QStringLiteral("E20")));
}

void TstAsistencia::nuevaMarcaYDuplicadoRechazado() {
    // Pedro Ramírez Anaya is employee 13. The exit on 4 March at 17:05 is stored with TIPO_MARCA 2
    // and with state 3, which the window assigns itself.
    const auto llenar = [](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Pedro Ramírez Anaya")));
        d.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaMarca"))->setDate(QDate(2024, 3, 4));
        d.findChild<widgets::TimeEdit*>(QStringLiteral("tmedHoraMarca"))->setTime(QTime(17, 5));
        d.findChild<QRadioButton*>(QStringLiteral("rdnSalida"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    };
    // Queued before the click, because the dialog's exec() blocks until the step closes it.
    enDialogo(llenar);
    clic("btnMarcacionManual");
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA where ID_PERSONAL = 13 and FECHA = "
                                          "'2024-03-04' and HORA_MARCA = '17:05:00' and TIPO_MARCA = 2 and "
                                          "ESTADO_MARCACION = 3")),
             QVariant(1));
    // The list is the company's again, with the new mark.
    QVERIFY(filas().contains(QStringLiteral("E13 17:05 2")));

    // The same data goes in again, this time through the menu action.
    bool abierto = false;
    enDialogo([&](QDialog& d) {
        llenar(d);
        // Read after Aceptar was clicked, so a visible dialog means the duplicate was refused with
        // the dialog kept open, and reject closes it.
        abierto = d.isVisible();
        d.reject();
    });
    accion("mitAgregarMarca");
    QVERIFY(abierto);
    QVERIFY(cajas->textos().contains(QStringLiteral("Esta marca ya está registrada para este empleado.")));
    // Still one row at 17:05: the refused mark was not written.
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA where HORA_MARCA = '17:05:00'")),
             QVariant(1));
}

void TstAsistencia::justificarTardia() {
    clic("btnVerTodo");
    seleccionar(0);
    // The key of the row the action will justify, used to read the saved justification back.
    const int marca = ventana->MarcaSeleccionada();
    QString titulo;
    enDialogo([&](QDialog& d) {
        titulo = d.windowTitle();
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Ana Mora Rojas")));
        // "bus" is stored as "BUS": the dialog saves the comment in upper case.
        d.findChild<QPlainTextEdit*>(QStringLiteral("memoJustificacion"))->setPlainText(QStringLiteral("bus"));
        d.findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    });
    accion("mitJustificarTardia");
    QVERIFY(titulo.startsWith(QStringLiteral("Justificación por Tardia Fecha: ")));
    QCOMPARE(fixture->leer(QStringLiteral("select COMENTARIOS from JUSTIFI_ASIS where ID_ASISTENCIA = :id"),
                           {{QStringLiteral("id"), marca}}),
             QVariant(QStringLiteral("BUS")));
    // The grid shows the comment; a second justification is refused before any dialog opens.
    const data::Dataset& d = *fixture->datos->dsAsistencia;
    // locate makes that mark the dataset's current row, so the grid row to select is taken from
    // currentRow.
    QVERIFY(fixture->datos->ibtbAsistencia->locate(QStringLiteral("ID_ASISTENCIA"), marca));
    QCOMPARE(d.asString(QStringLiteral("COMENTARIOS")), QStringLiteral("BUS"));
    seleccionar(d.currentRow());
    accion("mitJustificarTardia");
    // Exactly one box appears in the whole test, so the first justification raised none.
    QCOMPARE(cajas->textos(), QStringList{QStringLiteral("Esta tardia ya ha sido justificada")});
}

void TstAsistencia::eliminarMarcaConSuJustificacion() {
    // One justification row. After mark 1 is deleted the table must be empty, so the deletion
    // takes the justification with it.
    fixture->base.exec(QStringLiteral("insert into JUSTIFI_ASIS values (1, '2024-03-04', 1, 'X', 10)"));
    clic("btnVerTodo");
    QVERIFY(fixture->datos->ibtbAsistencia->locate(QStringLiteral("ID_ASISTENCIA"), 1));
    seleccionar(fixture->datos->dsAsistencia->currentRow());
    // First refuse the confirmation: all six marks must stay.
    cajas->responder(QMessageBox::No);
    accion("mItEliminarMarcacion");
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA")), QVariant(6));
    cajas->responder(QMessageBox::Yes);
    accion("mItEliminarMarcacion");
    QCOMPARE(cajas->textos().last(),
             QStringLiteral("Esta apunto de eliminar un registro de marca\r\n¿Desea continuar con la operación?"));
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA where ID_ASISTENCIA = 1")), QVariant(0));
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from JUSTIFI_ASIS")), QVariant(0));
    // Five listed marks less the deleted one.
    QCOMPARE(filas().size(), 4);
}

void TstAsistencia::importarArchivoReloj() {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("reloj.csv"));
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A day of one digit, written with its leading zero.
        const QByteArray d = QLocale().toString(QDate(2024, 4, 1), data::shortDateFormat()).toUtf8();
        f.write("E10;" + d + ";08:00;E\r\nE99;" + d + ";08:00;E\r\nE10;" + d + ";08:00;E\r\n");
    }
    // With no active company the import is refused before any file dialog opens; no dialog step is
    // queued for it.
    ventana->IdEmpresaActiva = 0;
    clic("btnImportarBioClock");
    QCOMPARE(cajas->textos(),
             QStringList{QStringLiteral("No hay ninguna empresa activa: elija una antes de importar marcas.")});
    ventana->IdEmpresaActiva = 1;

    enDialogo([](QDialog& d) { static_cast<QFileDialog&>(d).reject(); });
    clic("btnImportarBioClock");
    QCOMPARE(cajas->textos().last(), QStringLiteral("No se seleccionó un archivo para importar"));

    enDialogo([&](QDialog& d) {
        QCOMPARE(d.objectName(), QStringLiteral("opndlgAbrirCSV"));
        static_cast<QFileDialog&>(d).selectFile(ruta);
        d.accept();
    });
    clic("btnImportarBioClock");
    // The import reports asynchronously. Three texts are the refusal, the "no file" message and
    // the import summary.
    QTRY_COMPARE(cajas->textos().size(), 3);
    const QString resumen = cajas->textos().last();
    QVERIFY2(resumen.contains(QStringLiteral("Marcas importadas: 1.")), qPrintable(resumen));
    QVERIFY(resumen.contains(QStringLiteral("Marcas ya registradas omitidas: 1.")));
    QVERIFY(resumen.contains(QStringLiteral("Línea 2: código de empleado desconocido \"E99\"")));
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA where FECHA = '2024-04-01'")), QVariant(1));

    // The import runs under a progress window whose Cancelar undoes the whole file.
    fixture->base.exec(QStringLiteral("delete from ASISTENCIA"));
    QString boton;
    // Polls the top-level widgets for a visible progress window and clicks its only push button,
    // recording the button's text.
    QTimer cancelar;
    cancelar.setInterval(0);
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progreso = qobject_cast<QProgressDialog*>(w);
            if (progreso == nullptr || !progreso->isVisible())
                continue;
            cancelar.stop();
            auto* cancelarBoton = progreso->findChild<QPushButton*>();
            boton = cancelarBoton->text();
            cancelarBoton->click();
        }
    });
    enDialogo([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(ruta);
        d.accept();
        // Started from inside the file dialog step, so polling begins only once a file has been
        // chosen and the import is about to run.
        cancelar.start();
    });
    clic("btnImportarBioClock");
    // Stopped in case no progress window ever appeared.
    cancelar.stop();
    QCOMPARE(boton, QStringLiteral("Cancelar"));
    QCOMPARE(cajas->textos().last(), QStringLiteral("Importación cancelada: no se guardó ninguna marca del archivo."));
    // The earlier delete left the table empty, and a cancelled import keeps it empty.
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA")), QVariant(0));
}

// The spreadsheet buttons as the operator uses them: the extension is added only when missing, a
// file is replaced only after asking, and the import options dialog leads to the import, to a new
// sheet or to nothing.
void TstAsistencia::hojaDeCalculo() {
    // The spreadsheet templates are copied into the program folder's hojacalculo, where the window
    // reads them from.
    const QString plantillas = testsupport::sourcePath(QStringLiteral("hojacalculo"));
    QDir(fixture->carpeta.path()).mkpath(QStringLiteral("hojacalculo"));
    for (const QString& plantilla : QDir(plantillas).entryList(QDir::Files))
        QVERIFY(QFile::copy(plantillas + QLatin1Char('/') + plantilla,
                            fixture->carpeta.filePath(QStringLiteral("hojacalculo/") + plantilla)));
    // A sixth company 1 mark, with seconds, keyed by the generator.
    fixture->base.exec(QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                                      "ESTADO_MARCACION) values (10, '2024-03-04', '07:58:30', 1, 0)"));
    ventana->btnVerTodoClick();
    const int listadas = fixture->datos->ibtbAsistencia->rowCount();
    const QVariant marcas = fixture->leer(QStringLiteral("select count(*) from ASISTENCIA"));
    QTemporaryDir salida;
    // Builds a save-dialog step that checks the dialog's name, picks the file-type filter and
    // names the file inside salida.
    const auto guardarComo = [&salida](const QString& nombre, const QString& filtro) {
        return std::function<void(QDialog&)>([&salida, nombre, filtro](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("sdlgGuardarArchivos"));
            auto& dialogo = static_cast<QFileDialog&>(d);
            dialogo.selectNameFilter(filtro);
            dialogo.selectFile(salida.filePath(nombre));
            d.accept();
        });
    };
    const QString excel = QStringLiteral("Archivo Microsoft Excel (*.xls)");
    enDialogo(guardarComo(QStringLiteral("marcas"), excel));
    clic("btnExportarHojaCalc");
    // "marcas" was typed without an extension, and .xls was added.
    const QString archivo = salida.filePath(QStringLiteral("marcas.xls"));
    QCOMPARE(sheet::readFirstSheet(archivo).rowCount(), 2 + listadas);
    QCOMPARE(cajas->textos(), QStringList());

    cajas->responder(QMessageBox::No);
    // "marcas.xls" already has its extension: the question names that file, and the answer No
    // writes neither it nor a doubled "marcas.xls.xls".
    enDialogo(guardarComo(QStringLiteral("marcas.xls"), excel));
    clic("btnExportarHojaCalc");
    QCOMPARE(cajas->textos(),
             QStringList{QStringLiteral("El archivo \"marcas.xls\" ya existe. ¿Desea reemplazarlo?")});
    QVERIFY(!QFile::exists(archivo + QStringLiteral(".xls")));
    cajas->responder(QMessageBox::Yes);

    // Answers the import options dialog. The next dialog's step is queued before the button is
    // clicked, because that click opens the next dialog's exec() before this step returns.
    const auto opcion = [](const char* boton, std::function<void(QDialog&)> siguiente) {
        enDialogo([boton, siguiente](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Opciones de importación"));
            if (siguiente)
                enDialogo(siguiente);
            if (boton)
                d.findChild<QPushButton*>(QString::fromLatin1(boton))->click();
            else
                d.reject(); // closed without a button
        });
    };
    opcion("btnTomarExistente", [&archivo](QDialog& abrir) {
        QCOMPARE(abrir.objectName(), QStringLiteral("opdlgAbrirArchivos"));
        static_cast<QFileDialog&>(abrir).selectFile(archivo);
        abrir.accept();
    });
    clic("btnImportarHojaCalc");
    // The second text, after the replace question. Importing the export finds every listed mark
    // already registered, so the table count is unchanged.
    QCOMPARE(cajas->textos().value(1), QStringLiteral("Se importaron 0 marcas. Se omitieron %1 que ya estaban "
                                                      "registradas.")
                                           .arg(listadas));
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA")), marcas);

    opcion("btnCancelar", {});
    clic("btnImportarHojaCalc");
    // Closing the options dialog without a button is treated like Cancelar: each produces one
    // "Cancelado por el usuario".
    opcion(nullptr, {});
    clic("btnImportarHojaCalc");
    QCOMPARE(cajas->textos().mid(2), QStringList(2, QStringLiteral("Cancelado por el usuario")));

    opcion("btnCrearNueva", guardarComo(QStringLiteral("nueva"), QStringLiteral("Archivo Open Document Sheet (*.ods)")));
    clic("btnImportarHojaCalc");
    // A new sheet holds only its two leading rows, and importing nothing leaves the table as it
    // was.
    QCOMPARE(sheet::readFirstSheet(salida.filePath(QStringLiteral("nueva.ods"))).rowCount(), 2);
    QCOMPARE(fixture->leer(QStringLiteral("select count(*) from ASISTENCIA")), marcas);

    // Codes are looked up in the active company: without one there is nothing to import into.
    ventana->IdEmpresaActiva = 0;
    // No options dialog step is queued: the refusal comes before any dialog.
    clic("btnImportarHojaCalc");
    QCOMPARE(cajas->textos().last(), QStringLiteral("No hay ninguna empresa activa: elija una antes de importar marcas."));
}

void TstAsistencia::reportesAbreLaEmision() {
    bool visto = false;
    enDialogo([&](QDialog& d) {
        QCOMPARE(d.objectName(), QStringLiteral("frmEmisionAsistencias"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Reportes de Asistencia"));
        visto = true;
        // close() ends the dialog's exec(), letting the click return.
        d.close();
    });
    clic("btnReportes");
    QVERIFY(visto);
}

void TstAsistencia::abreDesdeLaVentanaPrincipal() {
    // Drops the test's own window, so the only attendance window is the one the main window opens.
    ventana.reset();
    TfrmPrincipal principal(*fixture->datos);
    // The attendance window names are registered before AbrirVentana is asked for them.
    RegistrarVentanasAsistencia(principal);
    principal.show();
    // Guarded pointers, because the main window may delete either window.
    QPointer<QWidget> asistencia = principal.AbrirVentana(QStringLiteral("frmAsistencia"));
    QVERIFY(qobject_cast<TfrmAsistencia*>(asistencia.data()) != nullptr);
    QCOMPARE(asistencia->parentWidget(), principal.AreaTrabajo());
    QVERIFY(asistencia->isVisible());
    // The layout settings open as a window of their own and close the attendance window.
    QPointer<QWidget> ajustes = principal.AbrirVentana(QStringLiteral("frmImportacionAsistenciaPRN"));
    QVERIFY(ajustes && ajustes->isWindow() && ajustes->isVisible());
    // Opening the layout settings leaves the attendance window either deleted or hidden.
    QVERIFY(!asistencia || !asistencia->isVisible());
}

QTEST_MAIN(TstAsistencia)
#include "tst_asistencia.moc"
