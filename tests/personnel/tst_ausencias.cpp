// The absences window and the new-absence dialog, driven as the operator does: absences entered
// and refused, the filter by date and employee, and the justification of an absence.

#include "personnel/reglasausencias.h"
#include "personnel/reglaspersonal.h"
#include "personnel/uausencias.h"
#include "personnel/unuevaausencia.h"
#include "platform/widgets/nullabledateedit.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/licenciasprueba.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

QPushButton* Boton(QWidget& w, const char* nombre) {
    return w.findChild<QPushButton*>(QLatin1String(nombre));
}

widgets::NullableDateEdit* Fecha(QWidget& w, const char* nombre) {
    return w.findChild<widgets::NullableDateEdit*>(QLatin1String(nombre));
}

} // namespace

class TestAusencias : public QObject {
    Q_OBJECT

private slots:
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        base_->base.exec(QStringLiteral("set generator GEN_AUSENCIAS_ID to 100"));
        cajas_ = std::make_unique<RespuestaCajas>();
    }
    void cleanup() {
        cajas_.reset();
        base_.reset();
    }

    void agregarAusencia_data();
    void agregarAusencia();
    void filtro_data();
    void filtro();
    void ausenciaYaJustificada();
    void justificacionEnUnaTransaccion();

private:
    void ausencia(int id, int idPersonal, const QDate& fecha) {
        base_->base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                        "values (:id, :per, :fecha, 'N')"),
                         {{QStringLiteral("id"), id}, {QStringLiteral("per"), idPersonal}, {QStringLiteral("fecha"), fecha}});
    }
    QStringList ausenciasGuardadas() {
        return base_->leer(QStringLiteral("select list(ID_PERSONAL || '@' || FECHA || '@' || JUSTIFICADA, ' ') from "
                                          "(select * from AUSENCIAS order by ID_PERSONAL, FECHA)"))
            .toString()
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    std::unique_ptr<BasePersonal> base_;
    std::unique_ptr<RespuestaCajas> cajas_;
};

void TestAusencias::agregarAusencia_data() {
    QTest::addColumn<int>("idPersonal");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("mensaje");    // empty: no message
    QTest::addColumn<QStringList>("guardadas");

    // E10 is already absent on 2 March.
    const QDate d2(2026, 3, 2), d3(2026, 3, 3);
    QTest::newRow("nueva") << 13 << d3 << QString() << QStringList{"10@2026-03-02@N", "12@2026-03-02@N", "13@2026-03-03@N"};
    QTest::newRow("otro dia del mismo empleado")
        << 10 << d3 << QString() << QStringList{"10@2026-03-02@N", "10@2026-03-03@N", "12@2026-03-02@N"};
    QTest::newRow("el mismo empleado el mismo dia")
        << 10 << d2 << QStringLiteral("El empleado ya tiene una ausencia registrada el %1.")
                           .arg(QLocale().toString(d2, QLocale::ShortFormat))
        << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
    // Refused without a message: the focus goes to what is missing.
    QTest::newRow("sin empleado") << 0 << d3 << QString() << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
    QTest::newRow("sin fecha") << 13 << QDate() << QString() << QStringList{"10@2026-03-02@N", "12@2026-03-02@N"};
}

// A stored absence resets the list to all the company's absences; a refused one leaves the dialog
// open and the database as it was. Only the active company's active employees are offered.
void TestAusencias::agregarAusencia() {
    QFETCH(int, idPersonal);
    QFETCH(QDate, fecha);
    QFETCH(QString, mensaje);
    QFETCH(QStringList, guardadas);
    ausencia(1, 10, QDate(2026, 3, 2));
    ausencia(2, 12, QDate(2026, 3, 2));

    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    // A filter that lists nobody, dropped by a stored absence.
    ventana.findChild<QLineEdit*>(QStringLiteral("edCodigo"))->setText(QStringLiteral("nadie"));
    Boton(ventana, "btnAplicarFiltro")->click();
    QVERIFY(Columna(*grilla).isEmpty());

    QList<int> ofrecidos;
    bool quedoAbierta = false;
    AlAbrirse<TfrmNuevaAusencia>([&](TfrmNuevaAusencia& dialogo) {
        auto* empleado = dialogo.findChild<QComboBox*>(QStringLiteral("lookupCodEmpleado"));
        ofrecidos = ClavesCombo(*empleado);
        if (idPersonal != 0)
            QVERIFY(ElegirEnCombo(*empleado, idPersonal));
        Fecha(dialogo, "eddtFechaAusencia")->setNullableDate(fecha);
        Boton(dialogo, "btnAceptar")->click();
        quedoAbierta = dialogo.isVisible();
        if (quedoAbierta)
            Boton(dialogo, "btnCancelar")->click();
    });
    Boton(ventana, "btnAgregarAusencia")->click();

    QCOMPARE(ofrecidos, (QList<int>{10, 13}));
    QCOMPARE(cajas_->textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(ausenciasGuardadas(), guardadas);
    const bool guardada = guardadas.size() == 3;
    QCOMPARE(quedoAbierta, !guardada);
    if (guardada) {
        QStringList codigos = Columna(*grilla);
        codigos.sort();
        QCOMPARE(codigos.size(), 2);
        QVERIFY(!codigos.contains(QStringLiteral("E20")));
    }
}

void TestAusencias::filtro_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("nombres");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QStringList>("fechas");

    // Absences: E10 1 and 5 March, E13 5 and 9 March, E20 (other company) 5 March.
    const QDate d5(2026, 3, 5);
    QTest::newRow("solo desde: ese dia cuenta") << d5 << QDate() << QString() << QString()
                                                << QStringList{"E10 05", "E13 05", "E13 09"};
    QTest::newRow("solo hasta: ese dia cuenta") << QDate() << d5 << QString() << QString()
                                                << QStringList{"E10 01", "E10 05", "E13 05"};
    QTest::newRow("ambos el mismo dia") << d5 << d5 << QString() << QString() << QStringList{"E10 05", "E13 05"};
    QTest::newRow("textos de blancos no filtran") << d5 << d5 << "  " << "   " << QStringList{"E10 05", "E13 05"};
    QTest::newRow("segundo apellido") << QDate() << QDate() << QString() << "ANAYA"
                                      << QStringList{"E13 05", "E13 09"};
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
    QTest::keyClick(edApellidos, Qt::Key_Enter);

    const auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    data::Dataset& lista = *base_->datos->dsAusencias;
    QCOMPARE(grilla->model()->rowCount(), lista.rowCount());
    QStringList vistas;
    for (int fila = 0; fila < lista.rowCount(); ++fila)
        vistas << lista.value(fila, lista.columnIndex(QStringLiteral("COD_INTERNO"))).toString() +
                      lista.value(fila, lista.columnIndex(QStringLiteral("FECHA"))).toDate().toString(" dd");
    vistas.sort();
    QCOMPARE(vistas, fechas);
}

// An absence with its justification is not justified again; on an empty list nothing happens.
void TestAusencias::ausenciaYaJustificada() {
    TfrmAusencias ventana(*base_->datos);
    ventana.show();
    Boton(ventana, "btnVerTodo")->click();
    ventana.ppGridAusencias->findChild<QAction*>(QStringLiteral("mitJustificarAusencia"))->trigger();
    QVERIFY(cajas_->textos().isEmpty());

    ausencia(1, 10, QDate(2026, 3, 2));
    base_->base.exec(QStringLiteral("insert into JUSTIFI_AUSEN (ID_JUSTIFI_AUSEN, ID_AUSENCIA, COMENTARIOS, "
                                    "ID_PERSONAL_JUSTIFI) values (1, 1, 'CITA MEDICA', 13)"));
    base_->datos->ibtbJustifiAusencias->refresh();
    Boton(ventana, "btnVerTodo")->click();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdEmpresas"));
    QCOMPARE(Columna(*grilla, 3), QStringList{"CITA MEDICA"});
    grilla->selectRow(0);
    ventana.ppGridAusencias->findChild<QAction*>(QStringLiteral("mitJustificarAusencia"))->trigger();
    QCOMPARE(cajas_->textos(), QStringList{"Esta ausencia ya ha sido justificada"});
    QCOMPARE(cajas_->vistas().first().botones, QMessageBox::StandardButtons(QMessageBox::Yes));
}

// The justification row and the absence's flag are written together or not at all.
void TestAusencias::justificacionEnUnaTransaccion() {
    ausencia(1, 10, QDate(2026, 3, 2));
    const auto estado = [this] {
        return base_->leer(QStringLiteral("select a.JUSTIFICADA || '|' || count(j.ID_JUSTIFI_AUSEN) || '|' || "
                                          "coalesce(max(j.COMENTARIOS), '') || '|' || "
                                          "coalesce(max(j.ID_PERSONAL_JUSTIFI), 0) from AUSENCIAS a left join "
                                          "JUSTIFI_AUSEN j on j.ID_AUSENCIA = a.ID_AUSENCIA group by a.JUSTIFICADA"))
            .toString();
    };
    // The database's character set cannot hold the text: the flag stays as it was.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             ausencias::Justificar(*base_->datos, 1, QStringLiteral("日本"), 13));
    QCOMPARE(estado(), QStringLiteral("N|0||0"));
    QVERIFY_THROWS_EXCEPTION(ErrorPersonal, ausencias::Justificar(*base_->datos, 1, QStringLiteral("CITA"), 0));
    QCOMPARE(estado(), QStringLiteral("N|0||0"));

    ausencias::Justificar(*base_->datos, 1, QStringLiteral("CITA MEDICA"), 13);
    QCOMPARE(estado(), QStringLiteral("S|1|CITA MEDICA|13"));
    QVERIFY(ausencias::EstaJustificada(*base_->datos, 1));
    QVERIFY_THROWS_EXCEPTION(ErrorPersonal, ausencias::Justificar(*base_->datos, 1, QStringLiteral("OTRA"), 13));
    QCOMPARE(estado(), QStringLiteral("S|1|CITA MEDICA|13"));
}

QTEST_MAIN(TestAusencias)
#include "tst_ausencias.moc"
