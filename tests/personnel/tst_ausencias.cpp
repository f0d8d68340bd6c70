// The absences window and the new-absence dialog, driven as the operator does: absences entered
// and refused, the filter by date and employee, and the justification of an absence.

#include "core/esquema.h"
#include "personnel/uausencias.h"
#include "personnel/ufichajustificacion.h"
#include "personnel/unuevaausencia.h"
#include "personnel/uopcionesimportacion.h"
#include "platform/sheet/sheet.h"
#include "platform/widgets/dateedit.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/licenciasprueba.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Callers click the result without a null check, so a button with this object name must exist
// among the widget's children.
QPushButton* Boton(QWidget& w, const char* nombre) {
    return w.findChild<QPushButton*>(QLatin1String(nombre));
}

// Callers use the result without a null check, so the named date edit must exist among the
// widget's children.
widgets::DateEdit* Fecha(QWidget& w, const char* nombre) {
    return w.findChild<widgets::DateEdit*>(QLatin1String(nombre));
}

} // namespace

// QtTest runs init before each test and cleanup after it, so every test, and every data row,
// starts from a new BasePersonal and a new message-box recorder.
class TestAusencias : public QObject {
    Q_OBJECT

private slots:
    // Dates in messages are written the way a clerk's machine writes them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica)); }
    // The generator is moved past 100, which keeps it above the ids 1 to 5 that ausencia inserts
    // by hand.
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        base_->base.exec(QStringLiteral("set generator GEN_AUSENCIAS_ID to 100"));
        cajas_ = std::make_unique<RespuestaCajas>();
    }
    // The recorder is released before the database it was created after, so teardown runs in the
    // reverse order of init.
    void cleanup() {
        cajas_.reset();
        base_.reset();
    }

    void agregarAusencia_data();
    void agregarAusencia();
    void filtro_data();
    void filtro();
    void justificarAusencia();
    void ausenciaYaJustificada();
    void baseAnteriorRecibeIndice();
    void importarConResponsable();

private:
    // Inserts an unjustified absence ('N') straight into the table. The window never sees the row,
    // so tests call this before opening the window or reload it afterwards with btnVerTodo.
    void ausencia(int id, int idPersonal, const QDate& fecha) {
        base_->base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                        "values (:id, :per, :fecha, 'N')"),
                         {{QStringLiteral("id"), id}, {QStringLiteral("per"), idPersonal}, {QStringLiteral("fecha"), fecha}});
    }
    // LIST joins the rows with a space after the subquery sorts them, so the result is in
    // employee-then-date order. For example, (10, 2 March, N) becomes "10@2026-03-02@N".
    // SkipEmptyParts turns an empty table into an empty list.
    QStringList ausenciasGuardadas() {
        return base_->leer(QStringLiteral("select list(ID_PERSONAL || '@' || FECHA || '@' || JUSTIFICADA, ' ') from "
                                          "(select * from AUSENCIAS order by ID_PERSONAL, FECHA)"))
            .toString()
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // Holds the test database and the data module that the windows under test are built on.
    std::unique_ptr<BasePersonal> base_;
    // Records the message boxes shown: textos gives their texts and vistas gives their icon and
    // buttons.
    std::unique_ptr<RespuestaCajas> cajas_;
};

// Each row starts from two absences on 2 March, for employees 10 and 12. A row whose expected list
// holds three entries is one where the dialog stored the absence; two entries means it was
// refused.
void TestAusencias::agregarAusencia_data() {
    QTest::addColumn<int>("idPersonal");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje");    // empty: no message
    QTest::addColumn<QStringList>("guardadas");

    // E10 is already absent on 2 March.
    const QDate d2(2026, 3, 2), d3(2026, 3, 3);
    // Employee 13 has no absence yet, so the absence on the 3rd is stored and sorts last.
    QTest::newRow("nueva") << 13 << d3 << QString() << QStringList{"10@2026-03-02@N", "12@2026-03-02@N", "13@2026-03-03@N"};
    QTest::newRow("otro dia del mismo empleado")
        << 10 << d3 << QString() << QStringList{"10@2026-03-02@N", "10@2026-03-03@N", "12@2026-03-02@N"};
    // A duplicate of the existing absence of 10 on 2 March is refused. The date in the message
    // follows the Costa Rican locale set in initTestCase (dd/MM/yyyy).
    QTest::newRow("el mismo empleado el mismo dia")
        << 10 << d2 << QStringLiteral("El empleado ya tiene una ausencia registrada el 02/03/2026.")
        << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
    // Refused without a message: the focus goes to what is missing.
    QTest::newRow("sin empleado") << 0 << d3 << QString() << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
    // A missing date is named, as every empty field that needs a value.
    QTest::newRow("sin fecha") << 13 << QDate()
                               << QStringLiteral("El campo \"Fecha de la Ausencia\" debe tener un valor.")
                               << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
}

// A stored absence resets the list to all the company's absences; a refused one leaves the dialog
// open and the database as it was. Only the active company's active employees are offered.
void TestAusencias::agregarAusencia() {
    // The four fetched columns drive one scenario each: the chosen employee (0 leaves the combo
    // untouched), the date, the single expected message and the stored rows.
    QFETCH(int, idPersonal);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, guardadas);
    ausencia(1, 10, QDate(2026, 3, 2));
    ausencia(2, 12, QDate(2026, 3, 2));

    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    // This grid shows the absences; its code column is read through Columna.
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    // A filter that lists nobody, dropped by a stored absence.
    ventana.findChild<QLineEdit*>(QStringLiteral("edCodigo"))->setText(QStringLiteral("nadie"));
    // Filtering by the code "nadie" empties the grid first, so a non-empty grid after a stored
    // absence proves the filter was dropped.
    Boton(ventana, "btnAplicarFiltro")->click();
    QVERIFY(Columna(*grilla).isEmpty());

    QList<int> ofrecidos;
    bool quedoAbierta = false;
    // The handler must be in place before btnAgregarAusencia is clicked, because that click opens
    // the dialog it drives.
    AlAbrirse<TfrmNuevaAusencia>([&](TfrmNuevaAusencia& dialogo) {
        auto* empleado = dialogo.findChild<QComboBox*>(QStringLiteral("lookupCodEmpleado"));
        // The keys are captured before any choice, to check which employees the combo offers.
        ofrecidos = ClavesCombo(*empleado);
        if (idPersonal != 0)
            QVERIFY(ElegirEnCombo(*empleado, idPersonal));
        Fecha(dialogo, "eddtFechaAusencia")->setNullableDate(fecha);
        Boton(dialogo, "btnAceptar")->click();
        // Still being visible after Aceptar means the dialog refused the data. Cancel then closes
        // it, so the click that opened it can return.
        quedoAbierta = dialogo.isVisible();
        if (quedoAbierta)
            Boton(dialogo, "btnCancelar")->click();
    });
    Boton(ventana, "btnAgregarAusencia")->click();

    // Employee 12 is not offered, although one of the absences already stored belongs to it.
    QCOMPARE(ofrecidos, (QList<int>{10, 13}));
    // Exactly one box with the expected text, or none at all.
    QCOMPARE(cajas_->textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    // A refusal of what the clerk typed is a notice, not a failure of the program.
    if (!mensaje.isEmpty())
        QCOMPARE(cajas_->vistas().first().icono, QMessageBox::Information);
    QCOMPARE(ausenciasGuardadas(), guardadas);
    // Two absences are inserted up front, so three stored rows means the dialog added one.
    const bool guardada = guardadas.size() == 3;
    QCOMPARE(quedoAbierta, !guardada);
    // After a stored absence, both rows left in the grid belong to the active company. The code
    // E20 (employee 12) stays out, even though its absence is in the database.
    if (guardada) {
        QStringList codigos = Columna(*grilla);
        codigos.sort();
        QCOMPARE(codigos.size(), 2);
        QVERIFY(!codigos.contains(QStringLiteral("E20")));
    }
}

// All rows share five absences, inserted by filtro. Empty dates and texts act as no filter on that
// field.
void TestAusencias::filtro_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QStringList>("fechas");

    // Absences: E10 1 and 5 March, E13 5 and 9 March, E20 (other company) 5 March.
    const QDate d5(2026, 3, 5);
    // The start date is inclusive: the 5th counts, the 1st does not, and E20 is absent because it
    // belongs to another company.
    QTest::newRow("solo desde: ese dia cuenta") << d5 << QDate() << QString() << QString()
                                                << QStringList{"E10 05", "E13 05", "E13 09"};
    QTest::newRow("solo hasta: ese dia cuenta") << QDate() << d5 << QString() << QString()
                                                << QStringList{"E10 01", "E10 05", "E13 05"};
    // With both dates on the same day, only that day's absences remain.
    QTest::newRow("ambos el mismo dia") << d5 << d5 << QString() << QString() << QStringList{"E10 05", "E13 05"};
    // Name and surname fields holding only blanks leave the date filter's result unchanged.
    QTest::newRow("textos de blancos no filtran") << d5 << d5 << "  " << "   " << QStringList{"E10 05", "E13 05"};
    QTest::newRow("segundo apellido") << QDate() << QDate() << QString() << "ANAYA"
                                      << QStringList{"E13 05", "E13 09"};
    // Name and surname are both applied. "ana" matches employee 10 and "anaya" matches employee
    // 13, but no single employee matches both, so the list is empty.
    QTest::newRow("nombre y apellido de otro") << QDate() << QDate() << "ana" << "anaya" << QStringList{};
}

void TestAusencias::filtro() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, nombres);
    QFETCH(QString, apellidos);
    QFETCH(QStringList, fechas);
    ausencia(1, 10, QDate(2026, 3, 1));
    ausencia(2, 10, QDate(2026, 3, 5));
    ausencia(3, 13, QDate(2026, 3, 5));
    ausencia(4, 13, QDate(2026, 3, 9));
    ausencia(5, 12, QDate(2026, 3, 5));

    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    Fecha(ventana, "eddtDesde")->setNullableDate(desde);
    Fecha(ventana, "eddtHasta")->setNullableDate(hasta);
    ventana.findChild<QLineEdit*>(QStringLiteral("edNombres"))->setText(nombres);
    auto* edApellidos = ventana.findChild<QLineEdit*>(QStringLiteral("edApellidos"));
    edApellidos->setText(apellidos);
    // Enter in the surname field applies the filter; no button is clicked.
    QTest::keyClick(edApellidos, Qt::Key_Enter);

    const auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    data::Dataset& lista = *base_->datos->dsAusencias;
    // The grid must show exactly the dataset's rows, so the expected values can be read from the
    // dataset instead of the cells.
    QCOMPARE(grilla->model()->rowCount(), lista.rowCount());
    QStringList vistas;
    // Each row becomes its code plus " dd". For example, E10 on 5 March gives "E10 05". Sorting
    // removes any dependence on the dataset's order.
    for (int fila = 0; fila < lista.rowCount(); ++fila)
        vistas << lista.value(fila, lista.columnIndex(QStringLiteral("COD_INTERNO"))).toString() +
                      lista.value(fila, lista.columnIndex(QStringLiteral("FECHA"))).toDate().toString(" dd");
    vistas.sort();
    QCOMPARE(vistas, fechas);
}

// The selected absence is justified through the justification dialog: its justification row and
// its flag are stored, and the list shows the text.
void TestAusencias::justificarAusencia() {
    ausencia(1, 10, QDate(2026, 3, 2));
    ausencia(2, 13, QDate(2026, 3, 3));
    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    // btnVerTodo lists all the company's absences, and the row is then located by its code rather
    // than by a fixed index.
    Boton(ventana, "btnVerTodo")->click();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    const int fila = Columna(*grilla).indexOf(QStringLiteral("E13"));
    grilla->selectRow(fila);

    QString titulo;
    // The handler types the comment and picks employee 10 as the one who justifies. If Aceptar
    // leaves the form open, Cancel closes it so the trigger can return.
    AlAbrirse<TfrmFichaJustificacion>([&](TfrmFichaJustificacion& ficha) {
        titulo = ficha.windowTitle();
        ficha.findChild<QPlainTextEdit*>(QStringLiteral("memoJustificacion"))->setPlainText(QStringLiteral("Cita"));
        QVERIFY(ElegirEnCombo(*ficha.findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1")), 10));
        Boton(ficha, "btnAceptar")->click();
        if (ficha.isVisible())
            Boton(ficha, "btnCancelar")->click();
    });
    // The context-menu action is triggered directly; no menu is shown.
    ventana.ppGridAusencias->findChild<QAction*>(QStringLiteral("mitJustificarAusencia"))->trigger();

    QVERIFY(cajas_->textos().isEmpty());
    // The title carries the selected absence's date (the 3rd, employee 13), in the default
    // locale's format.
    QCOMPARE(titulo, QStringLiteral("Justificación por Ausencia Fecha: 03/03/2026"));
    // Without a separator, LIST uses a comma, hence the split on ','. The left join with coalesce
    // writes absence 1, which has no justification, as "1N--0".
    QStringList guardadas = base_->leer(QStringLiteral("select list(a.ID_AUSENCIA || a.JUSTIFICADA || '-' || "
                                                      "coalesce(j.COMENTARIOS, '') || '-' || "
                                                      "coalesce(j.ID_PERSONAL_JUSTIFI, 0)) from AUSENCIAS a left join "
                                                      "JUSTIFI_AUSEN j on j.ID_AUSENCIA = a.ID_AUSENCIA"))
                                .toString()
                                .split(QLatin1Char(','));
    guardadas.sort();
    // Absence 2 is now flagged S, its comment is stored in upper case, and employee 10 is recorded
    // as responsible.
    QCOMPARE(guardadas, (QStringList{"1N--0", "2S-CITA-10"}));
    // Column 3 of the same grid row shows the stored comment.
    QCOMPARE(Columna(*grilla, 3).at(fila), QStringLiteral("CITA"));
}

// An absence with its justification is not justified again; on an empty list nothing happens.
void TestAusencias::ausenciaYaJustificada() {
    // On an empty list the action runs with nothing selected and must show no message.
    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    Boton(ventana, "btnVerTodo")->click();
    ventana.ppGridAusencias->findChild<QAction*>(QStringLiteral("mitJustificarAusencia"))->trigger();
    QVERIFY(cajas_->textos().isEmpty());

    ausencia(1, 10, QDate(2026, 3, 2));
    // The justification row is inserted while the absence's flag stays 'N'. The refusal below
    // therefore comes from the existing justification row, not from the flag.
    base_->base.exec(QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                                    "ID_PERSONAL_JUSTIFI) values (1, 1, 'CITA MEDICA', 13)"));
    // The justifications table is refreshed because the insert bypassed the data module, and
    // btnVerTodo then reloads the absences.
    base_->datos->ibtbJustifiAusencias->refresh();
    Boton(ventana, "btnVerTodo")->click();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    QCOMPARE(Columna(*grilla, 3), QStringList{"CITA MEDICA"});
    grilla->selectRow(0);
    ventana.ppGridAusencias->findChild<QAction*>(QStringLiteral("mitJustificarAusencia"))->trigger();
    QCOMPARE(cajas_->textos(), QStringList{"Esta ausencia ya ha sido justificada"});
    // The notice offers a single Yes button.
    QCOMPARE(cajas_->vistas().first().botones, QMessageBox::StandardButtons(QMessageBox::Yes));
}

// A database of an earlier version gets the index the check for a second absence reads by.
void TestAusencias::baseAnteriorRecibeIndice() {
    // A separate test database, unrelated to base_, is made to look older by dropping the index.
    testsupport::TestDatabase anterior;
    anterior.exec(QStringLiteral("drop index IX_AUSENCIAS_PERSONAL_FECHA"));
    // The second pass runs the update on an already current schema, which must succeed and keep
    // the index.
    for (int vez = 0; vez < 2; ++vez) {
        ActualizarEsquema(anterior.connection());
        // Each pass reads the schema in its own transaction, after ActualizarEsquema has run.
        db::Transaction t(anterior.connection());
        QVERIFY(esquema::ExisteIndice(t, QStringLiteral("IX_AUSENCIAS_PERSONAL_FECHA")));
    }
}

// The sheet names nobody responsible for its justifications: the options dialog asks.
void TestAusencias::importarConResponsable() {
    // Row 1 holds the headers. E10's row carries a justification and E13's has none; the Empleado
    // column is left empty, so the import must work from the code alone.
    sheet::Sheet hoja;
    const QStringList encabezados{QStringLiteral("Código Empleado"), QStringLiteral("Empleado"),
                                  QStringLiteral("Fecha"), QStringLiteral("Justificación")};
    for (int c = 0; c < encabezados.size(); ++c)
        hoja.setValue(1, c, encabezados.at(c));
    hoja.setValue(2, 0, QStringLiteral("E10"));
    hoja.setValue(2, 2, QDate(2026, 3, 5));
    hoja.setValue(2, 3, QStringLiteral("Cita médica"));
    hoja.setValue(3, 0, QStringLiteral("E13"));
    hoja.setValue(3, 2, QDate(2026, 3, 6));
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("ausencias.ods"));
    sheet::write(archivo, hoja);

    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    // The file is chosen ahead, so the open dialog needs only its OK once it is up.
    ventana.opdlgAbrirArchivos->selectFile(archivo);
    // The options dialog only asks for the responsible employee; 13 is chosen before the import
    // goes on.
    AlAbrirse<TfrmOpcionesImportacion>([](TfrmOpcionesImportacion& opciones) {
        QVERIFY(ElegirEnCombo(*opciones.findChild<QComboBox*>(QStringLiteral("cmbResponsable")), 13));
        // btnTomarExistente opens the file dialog and blocks inside it. The zero-delay timer is
        // queued first, so it fires within that dialog's event loop and accepts it. qFatal stops
        // the run if no file dialog is modal at that moment.
        QTimer::singleShot(0, [] {
            auto* abrir = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (abrir == nullptr)
                qFatal("No se abrió el diálogo para elegir la hoja");
            static_cast<QDialog*>(abrir)->accept();
        });
        Boton(opciones, "btnTomarExistente")->click();
    });
    Boton(ventana, "btnImportarHojaCalc")->click();
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("Se importaron 2 ausencias.")});
    // Only the row with a justification is flagged S. Its justification names 13, the responsible
    // employee chosen in the options dialog.
    QCOMPARE(ausenciasGuardadas(), (QStringList{"10@2026-03-05@S", "13@2026-03-06@N"}));
    QCOMPARE(base_->leer(QStringLiteral("select ID_PERSONAL_JUSTIFI || ' ' || COMENTARIOS from JUSTIFI_AUSEN")),
             QVariant(QStringLiteral("13 Cita médica")));

    // Codes are looked up in the active company: without one nothing is asked nor imported.
    ventana.IdEmpresaActiva = 0;
    Boton(ventana, "btnImportarHojaCalc")->click();
    QCOMPARE(cajas_->textos().last(),
             QStringLiteral("No hay ninguna empresa activa: elija una antes de importar ausencias."));
}

// QTEST_MAIN provides main with an application object. The moc include is needed because
// TestAusencias, a Q_OBJECT class, is defined in this .cpp.
QTEST_MAIN(TestAusencias)
#include "tst_ausencias.moc"
