// The clock-file layout settings: the stored row shown, a box left empty or wrong refused naming
// it (never put right by itself), the format-B page, the file's own date and time layouts kept apart from the
// entry and exit values, and "Aceptar" writing the row.

#include "personnel/uimportacionasistenciaprn.h"
#include "tests/personnel/basepersonal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

// Each test function gets its own database, message catcher and window through init() and
// cleanup(), so a row written by one test never reaches the next.
class TstImportacionAsistenciaPRN : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void muestraLaFila();
    void cajaRechazadaAlAceptar_data();
    void cajaRechazadaAlAceptar();
    void aceptarGuardaLaFila();
    void entradaYSalidaIgualesSeRechazan();
    void abreSobreElCentroDeLaVentanaPrincipal();

private:
    // Finds the box by object name among the window's children; every name used here is one the
    // form's boxes carry.
    QLineEdit* caja(const QString& nombre) { return ventana->findChild<QLineEdit*>(nombre); }
    // Sends the focus-out straight to the box, as if the user had left it, with no need for the
    // window to hold focus; the tests then check the text is left as typed.
    static void salir(QLineEdit* c) {
        QFocusEvent salida(QEvent::FocusOut);
        QCoreApplication::sendEvent(c, &salida);
    }

    std::unique_ptr<BasePersonal> fixture;
    // The tests read from it, through textos(), the texts of the messages the window showed, and
    // compare them whole.
    std::unique_ptr<RespuestaCajas> cajas;
    // Built over *fixture->datos, so it must not outlive the fixture.
    std::unique_ptr<TfrmImportacionAsistenciaPRN> ventana;
};

void TstImportacionAsistenciaPRN::init() {
    // The fixture comes first because the window below is built from its data module.
    fixture = std::make_unique<BasePersonal>(false);
    cajas = std::make_unique<RespuestaCajas>();
    ventana = std::make_unique<TfrmImportacionAsistenciaPRN>(*fixture->datos);
    // Shown here so that isVisible() tells apart a refused "Aceptar", which leaves the window
    // open, from an accepted one, which closes it.
    ventana->show();
}

void TstImportacionAsistenciaPRN::cleanup() {
    // Reverse order of init(): the window goes before the fixture whose data it was built over.
    ventana.reset();
    cajas.reset();
    fixture.reset();
}

// The values expected here are the fixture's stored CONF_CSV row; an empty date layout and the
// first format index mean the delimited page is the one shown.
void TstImportacionAsistenciaPRN::muestraLaFila() {
    QCOMPARE(caja("edCaracterSeparador")->text(), QStringLiteral(";"));
    QCOMPARE(caja("edHoraMarcacion")->text(), QStringLiteral("3"));
    QCOMPARE(caja("edFechaMarcacion1")->text(), QStringLiteral("10"));
    QCOMPARE(caja("edValorMarcSalida")->text(), QStringLiteral("S"));
    QCOMPARE(caja("edFormatoFechaArchivo")->text(), QString());
    QCOMPARE(ventana->findChild<QComboBox*>("cbbFormatoArchivo")->currentIndex(), 0);
    QCOMPARE(ventana->findChild<QStackedWidget*>("pgFormatosArchivos")->currentIndex(), 0);
}

// Each row names a box, the text typed into it and the one message "Aceptar" must show for it.
void TstImportacionAsistenciaPRN::cajaRechazadaAlAceptar_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("posición vacía") << "edCodEmpleado"
                                    << ""
                                    << "El campo \"Posición Codigo Empleado\" debe tener un valor.";
    QTest::newRow("posición cero") << "edTipoMarcacion"
                                   << "0"
                                   << "El campo \"Posición Tipo Marcación\" admite valores de 1 a 9999.";
    QTest::newRow("largo negativo") << "edHoraMarcacion1"
                                    << "-3"
                                    << "El campo \"Largo Hora Marcación\" admite valores de 1 a 9999.";
    // A comma is the decimal separator under es_CR, a character no number holds under C.
    QTest::newRow("posición con coma")
        << "edFechaMarcacion"
        << "1,5"
        << (QLocale().decimalPoint() == QLatin1String(",")
                ? QStringLiteral("El campo \"Posición Fecha Marcación\" admite solo números enteros.")
                : QStringLiteral(
                      "El valor \"1,5\" no es válido para el campo \"Posición Fecha Marcación\"."));
    QTest::newRow("entrada vacía") << "edValorMarcEntrada"
                                   << ""
                                   << "El campo \"Valor Tipo Marc. Entrada\" debe tener un valor.";
    QTest::newRow("separador de dos caracteres")
        << "edCaracterSeparador"
        << ";;"
        << "El campo \"Separador de Columnas\" admite como máximo 1 caracteres.";
}

// What is typed stays as typed: "Aceptar" refuses it naming the box and writes nothing.
void TstImportacionAsistenciaPRN::cajaRechazadaAlAceptar() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    // Five columns joined with '|' into one string, so a write to any of them changes the
    // comparison made after the refusal.
    const QString antes =
        fixture
            ->leer(QStringLiteral("select P_COD_EMPLEADO || '|' || P_TIPO_MARCACION || '|' || "
                                  "T_HORA_MARCACION || '|' || VALOR_MARC_ENTRADA || '|' || "
                                  "CARACTER_SEPARADOR from CONF_CSV"))
            .toString();
    caja(nombre)->setText(texto);
    salir(caja(nombre));
    QCOMPARE(caja(nombre)->text(), texto);
    ventana->findChild<QPushButton*>("btnAceptar")->click();
    // Exactly one message, with the box's label in it; a second message or a different wording
    // fails.
    QCOMPARE(cajas->textos(), QStringList{mensaje});
    QVERIFY(ventana->isVisible());
    // The text is still the one typed after the refusal, so the window never rewrote it.
    QCOMPARE(caja(nombre)->text(), texto);
    QCOMPARE(fixture
                 ->leer(QStringLiteral("select P_COD_EMPLEADO || '|' || P_TIPO_MARCACION || '|' || "
                                       "T_HORA_MARCACION || '|' || VALOR_MARC_ENTRADA || '|' || "
                                       "CARACTER_SEPARADOR from CONF_CSV"))
                 .toString(),
             antes);
}

void TstImportacionAsistenciaPRN::aceptarGuardaLaFila() {
    auto* formato = ventana->findChild<QComboBox*>("cbbFormatoArchivo");
    // setCurrentIndex() alone does not emit activated(), which Qt sends only for a user's choice,
    // so the signal is emitted by hand to switch the page.
    formato->setCurrentIndex(1);
    emit formato->activated(1);
    QCOMPARE(ventana->findChild<QStackedWidget*>("pgFormatosArchivos")->currentIndex(), 1);
    caja("edCaracterSeparador")->setText(QStringLiteral(","));
    ventana->findChild<QCheckBox*>("DBCheckBox1")->setChecked(true);
    caja("edFormatoFechaArchivo")->setText(QStringLiteral("yyyymmdd"));
    caja("edFormatoHoraArchivo")->setText(QStringLiteral("hhmm"));
    ventana->findChild<QPushButton*>("btnAceptar")->click();
    QCOMPARE(cajas->textos(), QStringList{});
    QVERIFY(!ventana->isVisible());
    // Traced: format 1, separator ",", the checked box stored as "S", then the two layouts, then
    // the untouched entry "E" and exit "S", giving "1,S yyyymmdd hhmm ES".
    QCOMPARE(fixture->leer(QStringLiteral("select FORMATO_ARCHIVO || CARACTER_SEPARADOR || ENCIERRA_COMILLAS || ' ' || "
                                          "FORMATO_FECHA || ' ' || FORMATO_HORA || ' ' || VALOR_MARC_ENTRADA || "
                                          "VALOR_MARC_SALIDA from CONF_CSV")),
             QVariant(QStringLiteral("1,S yyyymmdd hhmm ES")));
}

void TstImportacionAsistenciaPRN::entradaYSalidaIgualesSeRechazan() {
    // The stored entry value is "E", so setting the exit to "E" makes the two equal.
    caja("edValorMarcSalida")->setText(QStringLiteral("E"));
    ventana->findChild<QPushButton*>("btnAceptar")->click();
    QCOMPARE(cajas->textos(), QStringList{QStringLiteral("Los valores de entrada y de salida deben ser distintos.")});
    // Still "S": the refused acceptance wrote nothing.
    QCOMPARE(fixture->leer(QStringLiteral("select VALOR_MARC_SALIDA from CONF_CSV")), QVariant(QStringLiteral("S")));
}

void TstImportacionAsistenciaPRN::abreSobreElCentroDeLaVentanaPrincipal() {
    // Left to the window manager it opened half below the bottom of the screen.
    QWidget principal;
    principal.setGeometry(100, 80, 1100, 680);
    principal.show();
    // A second window with the main widget as parent, built apart from the one init() made.
    TfrmImportacionAsistenciaPRN separada(*fixture->datos, &principal);
    // Qt::Window keeps it a top-level window with its own frame even though it has a parent; the
    // flag is set before show(), since changing flags hides a widget.
    separada.setWindowFlags(separada.windowFlags() | Qt::Window);
    separada.show();
    // Only once the window is exposed does frameGeometry() give the position it was actually
    // placed at.
    QVERIFY(QTest::qWaitForWindowExposed(&separada));
    const QPoint desvio = separada.frameGeometry().center() - principal.frameGeometry().center();
    // Up to 2 pixels in all are allowed for rounding when halving odd sizes; on failure the
    // message prints the offset found.
    QVERIFY2(desvio.manhattanLength() <= 2, qPrintable(QStringLiteral("desvío %1,%2").arg(desvio.x()).arg(desvio.y())));
}

QTEST_MAIN(TstImportacionAsistenciaPRN)
#include "tst_importacionasistenciaprn.moc"
