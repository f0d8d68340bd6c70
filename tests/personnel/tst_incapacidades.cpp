// The disability window and its certificate dialog, driven as the operator does: certificates
// added, refused, viewed and changed, the filter by issue date and employee, and the days of a
// leave counted alike in the list and in the reports.

#include "core/uprincipal.h"
#include "personnel/emisionasistencias.h"
#include "personnel/registro_licencias.h"
#include "personnel/ufichaincapacidad.h"
#include "personnel/uincapacidades.h"
#include "platform/widgets/dateedit.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/licenciasprueba.h"
#include "tests/support/diahoy.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/widgets/dateedit.h"

namespace {

// Looks a button up by object name among all of the widget's descendants; findChild gives nullptr
// when none matches, and every caller here calls through the result without checking it.
QPushButton* Boton(QWidget& w, const char* nombre) {
    return w.findChild<QPushButton*>(QLatin1String(nombre));
}

QLineEdit* Texto(QWidget& w, const char* nombre) {
    return w.findChild<QLineEdit*>(QLatin1String(nombre));
}

widgets::DateEdit* Fecha(QWidget& w, const char* nombre) {
    return w.findChild<widgets::DateEdit*>(QLatin1String(nombre));
}

} // namespace

class TestIncapacidades : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row, so every
    // row starts from a fresh database and an empty set of caught messages.
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        cajas_ = std::make_unique<RespuestaCajas>();
    }
    // Releases the two members in the reverse of the order init made them.
    void cleanup() {
        cajas_.reset();
        base_.reset();
    }

    void abrenDesdeLaVentanaPrincipal_data();
    void abrenDesdeLaVentanaPrincipal();
    void agregarComprobante();
    void comprobanteRechazado_data();
    void comprobanteRechazado();
    void verYModificarComprobante();
    void filtro_data();
    void filtro();
    void diasDeIncapacidad_data();
    void diasDeIncapacidad();

private:
    // A certificate issued on `emision` for the leave `desde` to `hasta` (that day alone when not given).
    void incapacidad(int id, int idPersonal, const QDate& emision, QDate desde = {}, QDate hasta = {}) {
        // NO_AVISO is "N" followed by the key, so certificate 6 reads "N6", which the view and
        // filter tests compare against; the leave dates fall back to the issue date, so a
        // one-argument call makes a one-day leave.
        base_->base.exec(
            QStringLiteral("insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, "
                           "CENTRO_ASISTENCIA, MEDICO_TRATANTE, CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, "
                           "FECHA_DESDE, FECHA_HASTA, FECHA_EMISION) values (:id, :per, :aviso, "
                           "'Clinica', 'Dr. Mora', 'M1', '9-999', :desde, :hasta, :emision)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("per"), idPersonal},
             {QStringLiteral("aviso"), QStringLiteral("N%1").arg(id)},
             {QStringLiteral("desde"), desde.isValid() ? desde : emision},
             {QStringLiteral("hasta"), hasta.isValid() ? hasta : emision},
             {QStringLiteral("emision"), emision}});
    }

    // Owns the test database and the data module the windows are built on; replaced for each test.
    std::unique_ptr<BasePersonal> base_;
    // Catches the message boxes the windows show; textos() lists their texts, and an empty list
    // means no message appeared.
    std::unique_ptr<RespuestaCajas> cajas_;
};

// Each row gives the menu item's object name, the object name of the window it opens, and whether
// that window's parent is the work area rather than the main window itself.
void TestIncapacidades::abrenDesdeLaVentanaPrincipal_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<bool>("enAreaTrabajo");
    QTest::newRow("ausencias") << "mnuItAusencias"
                               << "frmAusencias" << true;
    QTest::newRow("vacaciones") << "mnuItVacaciones"
                                << "frmVacaciones" << true;
    // The disability window covers the main window below its button bar, status bar included.
    QTest::newRow("incapacidades") << "MenuItem1"
                                   << "frmIncapacidades" << false;
}

void TestIncapacidades::abrenDesdeLaVentanaPrincipal() {
    QFETCH(QString, item);
    QFETCH(QString, ventana);
    QFETCH(bool, enAreaTrabajo);
    TfrmPrincipal principal(*base_->datos);
    // The licence windows are registered with the main window before its menu item is triggered.
    RegistrarVentanasLicencias(principal);
    principal.show();
    principal.ItemMenu(item)->trigger();
    // The window is found by object name among the main window's descendants, so the check below
    // fails if it opened anywhere else.
    auto* abierta = principal.findChild<QWidget*>(ventana);
    QVERIFY(abierta != nullptr);
    QVERIFY(abierta->isVisible());
    QCOMPARE(abierta->parentWidget(), enAreaTrabajo ? principal.AreaTrabajo() : &principal);
    QVERIFY(cajas_->textos().isEmpty());
}

// A new certificate gets its key from the database and is listed at once; the dialog offers the
// active company's active employees only.
void TestIncapacidades::agregarComprobante() {
    // With the generator at 40 the next key it hands out is 41, the first field the stored row is
    // compared against below.
    base_->base.exec(QStringLiteral("set generator GEN_INCAPACIDADES_ID to 40"));
    TfrmIncapacidades ventana(*base_->datos);
    ventana.show();
    QList<int> ofrecidos;
    // The day is taken before the dialog opens, and VERIFICAR_HOY checks the dialog's default
    // start date against it.
    const DiaDeHoy hoy;
    // The callback runs when the certificate dialog opens; it presses Cancel when Accept left the
    // dialog visible, so the dialog never stays open past the callback.
    AlAbrirse<TfrmFichaIncapacidad>([&](TfrmFichaIncapacidad& ficha) {
        VERIFICAR_HOY(hoy, Fecha(ficha, "eddtFechaDesde")->date());
        ofrecidos = ClavesCombo(*ficha.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")));
        // Employee 13 with a leave from 9 to 12 March; the other stored values, such as notice
        // A-15 and issue date 10 March, come from LlenarIncapacidad, as the expected row shows.
        LlenarIncapacidad(ficha, 13, QDate(2026, 3, 9), QDate(2026, 3, 12));
        Boton(ficha, "btnAceptar")->click();
        if (ficha.isVisible())
            Boton(ficha, "btnCancelar")->click();
    });
    Boton(ventana, "btnAgregarComprobante")->click();

    QVERIFY(cajas_->textos().isEmpty());
    // Only keys 10 and 13 are offered, in that order; employee 12, whose certificate filtro marks
    // as another company's, is left out.
    QCOMPARE(ofrecidos, (QList<int>{10, 13}));
    QCOMPARE(
        base_
            ->leer(QStringLiteral("select ID_INCAPACIDAD || '|' || ID_PERSONAL || '|' || NO_AVISO || '|' || "
                                  "CENTRO_ASISTENCIA || '|' "
                                  "|| MEDICO_TRATANTE || '|' || CODIGO_MEDICO || '|' || NUMERO_SEGURO_SOCIAL "
                                  "|| '|' || FECHA_DESDE "
                                  "|| '|' || FECHA_HASTA || '|' || FECHA_EMISION from INCAPACIDADES"))
            .toString(),
        QStringLiteral("41|13|A-15|EBAIS Centro|Dra. Solís|M-77|1-111-111|2026-03-09|2026-03-12|2026-03-10"));
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdIncapacidades"));
    QCOMPARE(Columna(*grilla), QStringList{"E13"});
    // Column 7 counts the leave's days, first and last included: 9 to 12 March gives 4.
    QCOMPARE(Columna(*grilla, 7), QStringList{"4"});
}

// Each row names the field left empty (a null string empties none), the employee key (0 picks
// nobody), the leave's end and the exact message expected.
void TestIncapacidades::comprobanteRechazado_data() {
    QTest::addColumn<QString>("vacio");
    QTest::addColumn<int>("idPersonal");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("mensaje");

    const QDate desde(2026, 3, 9);
    // The rule's word, then the field as its label reads.
    const auto requerido = [](const QString& palabra, const QString& campo) {
        return QStringLiteral("El campo : ") + palabra +
               QStringLiteral(" ,es un campo requerido por el sistema. (\"%1\")").arg(campo);
    };
    QTest::newRow("sin numero de aviso")
        << "edNumeroAviso" << 10 << desde << requerido("número aviso", "N° Aviso");
    QTest::newRow("sin codigo del medico")
        << "edCodigoMedico" << 10 << desde << requerido("código médico tratante", "Código");
    QTest::newRow("sin empleado") << QString() << 0 << desde
                                  << requerido("nombre de empleado", "Nombre del Empleado");
    QTest::newRow("sin seguro social")
        << "edNoSeguroSocial" << 10 << desde << requerido("numero seguro social", "N° Seguro Social");
    // A leave ending on 8 March for one starting on 9 March is refused.
    QTest::newRow("termina antes de empezar")
        << QString() << 10 << desde.addDays(-1)
        << QStringLiteral(
               "La fecha en que termina la incapacidad no puede ser anterior a la fecha en que inicia.");
}

void TestIncapacidades::comprobanteRechazado() {
    QFETCH(QString, vacio);
    QFETCH(int, idPersonal);
    QFETCH(QDate, hasta);
    QFETCH(QString, mensaje);

    TfrmIncapacidades ventana(*base_->datos);
    ventana.show();
    bool quedoAbierta = false;
    AlAbrirse<TfrmFichaIncapacidad>([&](TfrmFichaIncapacidad& ficha) {
        LlenarIncapacidad(ficha, idPersonal, QDate(2026, 3, 9), hasta, vacio);
        Boton(ficha, "btnAceptar")->click();
        // Read right after Accept: a refused certificate leaves the dialog visible, and Cancel
        // then closes it.
        quedoAbierta = ficha.isVisible();
        if (quedoAbierta)
            Boton(ficha, "btnCancelar")->click();
    });
    Boton(ventana, "btnAgregarComprobante")->click();

    // Exactly one message, the expected one, and no row stored.
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QVERIFY(quedoAbierta);
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from INCAPACIDADES")).toInt(), 0);
}

// "Ver Comprobante" shows the selected certificate and stores what is changed in it, its employee
// included; with nothing listed it says so and opens nothing.
void TestIncapacidades::verYModificarComprobante() {
    TfrmIncapacidades ventana(*base_->datos);
    ventana.show();
    Boton(ventana, "btnVerTodo")->click();
    bool abierta = false;
    // The returned timer is deleted once this part is done, so this watcher is stopped before the
    // second watcher is set for the dialog that does open.
    QTimer* vigilante = AlAbrirse<TfrmFichaIncapacidad>([&](TfrmFichaIncapacidad& ficha) {
        abierta = true;
        ficha.reject();
    });
    Boton(ventana, "btnVerComprobante")->click();
    QCOMPARE(cajas_->textos(), QStringList{"No hay ningún comprobante de incapacidad seleccionado."});
    QVERIFY(!abierta);
    delete vigilante;

    // Certificates 5 and 6, for employees 10 and 13, both with the doctor Dr. Mora that
    // incapacidad stores.
    incapacidad(5, 10, QDate(2026, 3, 2));
    incapacidad(6, 13, QDate(2026, 3, 3));
    Boton(ventana, "btnVerTodo")->click();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdIncapacidades"));
    // The row is chosen by its employee code, not by its position, so the order of the list does
    // not matter.
    grilla->selectRow(Columna(*grilla).indexOf(QStringLiteral("E13")));
    QString avisoMostrado;
    AlAbrirse<TfrmFichaIncapacidad>([&](TfrmFichaIncapacidad& ficha) {
        avisoMostrado = Texto(ficha, "edNumeroAviso")->text();
        QCOMPARE(ficha.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado"))->currentData().toInt(),
                 13);
        // eddtFecha shows the issue date, 3 March for certificate 6.
        QCOMPARE(Fecha(ficha, "eddtFecha")->date(), QDate(2026, 3, 3));
        Texto(ficha, "edMedicoTratante")->setText(QStringLiteral("Dr. Vargas"));
        // ElegirEnCombo returns false when key 10 is not among the offered employees.
        QVERIFY(ElegirEnCombo(*ficha.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
        Boton(ficha, "btnAceptar")->click();
        if (ficha.isVisible())
            Boton(ficha, "btnCancelar")->click();
    });
    Boton(ventana, "btnVerComprobante")->click();

    // Notice N6 shows the dialog held certificate 6, the selected row.
    QCOMPARE(avisoMostrado, QStringLiteral("N6"));
    QCOMPARE(base_
                 ->leer(QStringLiteral("select ID_PERSONAL || '|' || MEDICO_TRATANTE from INCAPACIDADES "
                                       "where ID_INCAPACIDAD = 6"))
                 .toString(),
             QStringLiteral("10|Dr. Vargas"));
    // Certificate 5 keeps its doctor: only the certificate shown is changed.
    QCOMPARE(base_->leer(QStringLiteral("select MEDICO_TRATANTE from INCAPACIDADES where ID_INCAPACIDAD = 5"))
                 .toString(),
             QStringLiteral("Dr. Mora"));
}

// A null date leaves that bound open; the code is typed as the operator would; the expected
// notices are sorted.
void TestIncapacidades::filtro_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("avisos");

    // Issued: N1 (E10) 1 March, N2 (E13) 5 March, N3 (E10) 9 March, N4 (E20, other company) 5 March.
    const QDate d1(2026, 3, 1), d5(2026, 3, 5), d9(2026, 3, 9);
    // The "from" day itself counts: N2 and N3; N4, also issued on 5 March, belongs to another
    // company and is never listed.
    QTest::newRow("solo desde: ese dia cuenta") << d5 << QDate() << QString() << QStringList{"N2", "N3"};
    QTest::newRow("solo hasta: ese dia cuenta") << QDate() << d5 << QString() << QStringList{"N1", "N2"};
    QTest::newRow("ambos el mismo dia") << d9 << d9 << QString() << QStringList{"N3"};
    QTest::newRow("ninguna fecha: toda la empresa")
        << QDate() << QDate() << QString() << QStringList{"N1", "N2", "N3"};
    // The lowercase code e10 still picks employee E10's certificates, N1 and N3, within 1 to 9
    // March.
    QTest::newRow("codigo y rango") << d1 << d9 << "e10" << QStringList{"N1", "N3"};
    // A code of blanks filters nothing, so only the dates apply: N1, the one certificate issued on
    // 1 March.
    QTest::newRow("codigo de blancos no filtra") << d1 << d1 << "   " << QStringList{"N1"};
}

void TestIncapacidades::filtro() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, codigo);
    QFETCH(QStringList, avisos);
    incapacidad(1, 10, QDate(2026, 3, 1));
    incapacidad(2, 13, QDate(2026, 3, 5));
    incapacidad(3, 10, QDate(2026, 3, 9));
    // Employee 12 holds notice N4.
    incapacidad(4, 12, QDate(2026, 3, 5));

    TfrmIncapacidades ventana(*base_->datos);
    ventana.show();
    // setNullableDate with an invalid QDate leaves the bound empty.
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtDesde"))->setNullableDate(desde);
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtHasta"))->setNullableDate(hasta);
    Texto(ventana, "edCodigo")->setText(codigo);
    Boton(ventana, "btnAplicarFiltro")->click();
    // Column 2 holds the notice number; the list is sorted because its order is not under test.
    QStringList vistos = Columna(*ventana.findChild<QTableView*>(QStringLiteral("grdIncapacidades")), 2);
    vistos.sort();
    QCOMPARE(vistos, avisos);
}

void TestIncapacidades::diasDeIncapacidad_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("dias");        // the whole leave, as the list shows it
    QTest::addColumn<int>("diasEnRango"); // inside December, as both reports count it
    QTest::newRow("un día") << QDate(2024, 12, 10) << QDate(2024, 12, 10) << 1 << 1;
    QTest::newRow("una semana") << QDate(2024, 12, 10) << QDate(2024, 12, 16) << 7 << 7;
    // 28 to 30 November plus 1 to 3 December gives 6 days in all, of which 3 fall in December.
    QTest::newRow("cruza el inicio del rango") << QDate(2024, 11, 28) << QDate(2024, 12, 3) << 6 << 3;
    // 30 December to 2 January gives 4 days, of which 30 and 31 December, 2, fall in the range.
    QTest::newRow("cruza el final del rango") << QDate(2024, 12, 30) << QDate(2025, 1, 2) << 4 << 2;
    // 1 day in November, 31 in December and 1 in January make 33; December alone holds 31.
    QTest::newRow("abarca el rango") << QDate(2024, 11, 30) << QDate(2025, 1, 1) << 33 << 31;
}

// A leave's calendar days, first and last included, are one count: the list, the detail of the
// report and its summary agree, and the detail lists every certificate the summary counts.
void TestIncapacidades::diasDeIncapacidad() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, dias);
    QFETCH(int, diasEnRango);
    // The issue date equals the leave's start.
    incapacidad(1, 10, desde, desde, hasta);

    TfrmIncapacidades ventana(*base_->datos);
    ventana.show();
    Boton(ventana, "btnVerTodo")->click();
    QCOMPARE(Columna(*ventana.findChild<QTableView*>(QStringLiteral("grdIncapacidades")), 7),
             QStringList{QString::number(dias)});

    const QDate inicio(2024, 12, 1), fin(2024, 12, 31);
    TReglasEmisionAsistencias reportes(*base_->datos);
    // The detail for employee 10 over December goes into vTablaDetalles: one row for the one
    // certificate, with the days clipped to the range.
    QVERIFY(reportes.LlenarDetalleIncapacidades({10}, inicio, fin));
    QCOMPARE(base_->datos->vTablaDetalles.rowCount(), 1);
    QCOMPARE(base_->datos->vTablaDetalles.asInt(QStringLiteral("incapacidadesDias")), diasEnRango);
    // The summary over the same employee and range goes into vTabla1, and its day count must equal
    // the detail's.
    reportes.LlenarResumenEmpleados({10}, inicio, fin);
    QCOMPARE(base_->datos->vTabla1.asInt(QStringLiteral("cantDiasIncapa")), diasEnRango);
}

QTEST_MAIN(TestIncapacidades)
#include "tst_incapacidades.moc"
