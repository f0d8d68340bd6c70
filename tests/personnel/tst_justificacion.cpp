// The justification dialog in both its modes, driven as the operator does: a late mark and an
// absence justified with a named responsible; refused without one, for a mark already justified,
// and for an absence that is gone, each time leaving the database as it was.

#include "personnel/ufichajustificacion.h"
#include "tests/personnel/basepersonal.h"
#include "tests/support/diahoy.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

class TstJustificacion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tardiaGuardadaConResponsable();
    void sinResponsableNoGuarda_data();
    void sinResponsableNoGuarda();
    void tardiaYaJustificada();
    void ausenciaGuardadaYMarcada();
    void ausenciaInexistenteNoDejaNada();
    void responsablesDeLaEmpresaActiva();

private:
    // Sets the mode and the record key before the dialog is shown; these tests use mode 1 with a
    // mark from ASISTENCIA and mode 2 with a row from AUSENCIAS.
    std::unique_ptr<TfrmFichaJustificacion> abrir(int modo, int id);
    // The responsible is picked by displayed name; findText gives -1 for an unknown name, and
    // setCurrentIndex(-1) then leaves nothing chosen.
    static void elegir(TfrmFichaJustificacion& ficha, const QString& nombre, const QString& texto);
    static void aceptar(TfrmFichaJustificacion& ficha) {
        ficha.findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    }
    // Counts the rows of the named table.
    int contar(const QString& tabla) {
        return fixture->leer(QStringLiteral("select count(*) from ") + tabla).toInt();
    }

    std::unique_ptr<BasePersonal> fixture;
};

// Each test starts with mark 5, employee 10's 08:20 mark on 4 March 2024, and absence 6 for the
// same employee on 5 March, stored as not justified ('N').
void TstJustificacion::init() {
    fixture = std::make_unique<BasePersonal>(false);
    fixture->base.exec(
        QStringLiteral("insert into ASISTENCIA (ID_ASISTENCIA, ID_PERSONAL, FECHA, HORA_MARCA, "
                       "TIPO_MARCA, ESTADO_MARCACION) values (5, 10, '2024-03-04', '08:20', 1, 1)"));
    fixture->base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                      "values (6, 10, '2024-03-05', 'N')"));
}

void TstJustificacion::cleanup() {
    fixture.reset();
}

std::unique_ptr<TfrmFichaJustificacion> TstJustificacion::abrir(int modo, int id) {
    auto ficha = std::make_unique<TfrmFichaJustificacion>(*fixture->datos);
    ficha->ModoJustificacion = modo;
    ficha->IdRegistro = id;
    ficha->show();
    return ficha;
}

void TstJustificacion::elegir(TfrmFichaJustificacion& ficha, const QString& nombre, const QString& texto) {
    auto* combo = ficha.findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1"));
    combo->setCurrentIndex(combo->findText(nombre));
    ficha.findChild<QPlainTextEdit*>(QStringLiteral("memoJustificacion"))->insertPlainText(texto);
}

// Pedro Ramírez Anaya is stored as responsible key 13; the comment is stored in capitals, and the
// justification date is the day of the run, not the day of the mark.
void TstJustificacion::tardiaGuardadaConResponsable() {
    const DiaDeHoy hoy;
    auto ficha = abrir(1, 5);
    elegir(*ficha, QStringLiteral("Pedro Ramírez Anaya"), QStringLiteral("tráfico en la ruta"));
    aceptar(*ficha);

    QCOMPARE(ficha->result(), int(QDialog::Accepted));
    QCOMPARE(contar(QStringLiteral("JUSTIFI_ASIS")), 1);
    QCOMPARE(
        fixture->leer(QStringLiteral("select ID_PERSONAL_JUSTIFI from JUSTIFI_ASIS where ID_ASISTENCIA = 5")),
        QVariant(13));
    QCOMPARE(fixture->leer(QStringLiteral("select COMENTARIOS from JUSTIFI_ASIS")),
             QVariant(QStringLiteral("TRÁFICO EN LA RUTA")));
    VERIFICAR_HOY(hoy, fixture->leer(QStringLiteral("select FECHA from JUSTIFI_ASIS")).toDate());
}

// Mode 1 uses mark 5 and mode 2 uses absence 6.
void TstJustificacion::sinResponsableNoGuarda_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("id");
    QTest::newRow("tardía") << 1 << 5;
    QTest::newRow("ausencia") << 2 << 6;
}

void TstJustificacion::sinResponsableNoGuarda() {
    QFETCH(int, modo);
    QFETCH(int, id);
    RespuestaCajas cajas;
    auto ficha = abrir(modo, id);
    // A name typed that matches nobody names nobody.
    auto* combo = ficha->findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1"));
    combo->setEditText(QStringLiteral("Alguien"));
    aceptar(*ficha);
    // QTRY_COMPARE retries until the message has been caught or its timeout runs out.
    QTRY_COMPARE(cajas.textos(),
                 QStringList{QStringLiteral("Debe elegir el responsable de la justificación.")});
    QVERIFY(ficha->isVisible());
    // Neither justification table gets a row, and the absence stays unjustified.
    QCOMPARE(contar(QStringLiteral("JUSTIFI_ASIS")) + contar(QStringLiteral("JUSTIFI_AUSEN")), 0);
    QCOMPARE(fixture->leer(QStringLiteral("select JUSTIFICADA from AUSENCIAS")),
             QVariant(QStringLiteral("N")));
}

void TstJustificacion::tardiaYaJustificada() {
    // A justification for mark 5 already exists before the dialog opens.
    fixture->base.exec(QStringLiteral("insert into JUSTIFI_ASIS (ID_JUSTIFI_ASIS, FECHA, ID_ASISTENCIA, "
                                      "ID_PERSONAL_JUSTIFI) values (1, '2024-03-04', 5, 10)"));
    RespuestaCajas cajas;
    auto ficha = abrir(1, 5);
    elegir(*ficha, QStringLiteral("Ana Mora Rojas"), QStringLiteral("x"));
    aceptar(*ficha);
    QTRY_COMPARE(cajas.textos(), QStringList{QStringLiteral("Esta tardia ya ha sido justificada")});
    // The second justification is refused, so the table still holds one row.
    QCOMPARE(contar(QStringLiteral("JUSTIFI_ASIS")), 1);
}

// Ana Mora Rojas is key 10; the absence is flagged 'S' and its justification stored, the comment
// in capitals.
void TstJustificacion::ausenciaGuardadaYMarcada() {
    auto ficha = abrir(2, 6);
    elegir(*ficha, QStringLiteral("Ana Mora Rojas"), QStringLiteral("cita médica"));
    aceptar(*ficha);
    QCOMPARE(ficha->result(), int(QDialog::Accepted));
    QCOMPARE(fixture->leer(QStringLiteral("select JUSTIFICADA from AUSENCIAS where ID_AUSENCIA = 6")),
             QVariant(QStringLiteral("S")));
    QCOMPARE(
        fixture->leer(QStringLiteral("select ID_PERSONAL_JUSTIFI || ' ' || COMENTARIOS from JUSTIFI_AUSEN "
                                     "where ID_AUSENCIA = 6")),
        QVariant(QStringLiteral("10 CITA MÉDICA")));
}

void TstJustificacion::ausenciaInexistenteNoDejaNada() {
    RespuestaCajas cajas;
    // No absence has key 99, so the dialog is refused with a message and stores nothing.
    auto ficha = abrir(2, 99);
    elegir(*ficha, QStringLiteral("Ana Mora Rojas"), QStringLiteral("x"));
    aceptar(*ficha);
    QTRY_COMPARE(cajas.textos(), QStringList{QStringLiteral("La ausencia ya no existe.")});
    QCOMPARE(contar(QStringLiteral("JUSTIFI_AUSEN")), 0);
}

void TstJustificacion::responsablesDeLaEmpresaActiva() {
    auto ficha = abrir(1, 5);
    auto* combo = ficha->findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1"));
    QStringList nombres;
    for (int i = 0; i < combo->count(); ++i)
        nombres << combo->itemText(i);
    // Inactive employees and those of another company are not offered.
    QCOMPARE(nombres, (QStringList{QStringLiteral("Ana Mora Rojas"), QStringLiteral("Pedro Ramírez Anaya")}));
    // IdResponsable gives 0 while nobody has been chosen.
    QCOMPARE(ficha->IdResponsable(), 0);
}

QTEST_MAIN(TstJustificacion)
#include "tst_justificacion.moc"
