// The vacations window and the vacation request form, driven as the operator does: requests
// taken off the balance of vacation days or refused, the form's days and dates, and the filter.

#include "personnel/reglasvacaciones.h"
#include "personnel/uboletavacaciones.h"
#include "personnel/uvacaciones.h"
#include "platform/widgets/dateedit.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/licenciasprueba.h"
#include "tests/personnel/teclado.h"
#include "tests/support/diahoy.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kUsuario = 7;

// findChild returns nullptr when no push button below w carries that object name, so each caller
// depends on the form really having that button.
QPushButton* Boton(QWidget& w, const char* nombre) {
    return w.findChild<QPushButton*>(QLatin1String(nombre));
}

} // namespace

// Qt Test calls init before and cleanup after every test function and every data row, so each row
// works on a new fixture database and a new message recorder and never sees another row's requests
// or balance changes.
class TestVacaciones : public QObject {
    Q_OBJECT

private slots:
    void init() {
        base_ = std::make_unique<BasePersonal>(false);
        cajas_ = std::make_unique<RespuestaCajas>();
    }
    // Releases the recorder before the database, the reverse of the order init creates them.
    void cleanup() {
        cajas_.reset();
        base_.reset();
    }

    void saldoDeVacaciones_data();
    void saldoDeVacaciones();
    void fallaAlGuardarNoDescuentaSaldo();
    void boletaCalculaDiasYFechas();
    void regresoVacioMientrasNoHayDias_data();
    void regresoVacioMientrasNoHayDias();
    void regresoBorradoSePide();
    void salidaDiasYRegresoConcuerdan_data();
    void salidaDiasYRegresoConcuerdan();
    void solicitudQueNoConcuerdaSeRechaza();
    void diasTecleadosExactosORechazados_data();
    void diasTecleadosExactosORechazados();
    void filtro_data();
    void filtro();

private:
    // Ana's balance of vacation days as stored (12 in the fixture).
    int saldoAna() {
        // QVariant::toInt gives 0 for a null or missing value, so a missing row reads as a balance
        // of 0.
        return base_
            ->leer(QStringLiteral("select DIAS_VACACIONES_HABILES from PERSONAL where ID_PERSONAL = 10"))
            .toInt();
    }
    // Builds a request for employee 10 made by the test user. Registrar refuses it unless regreso
    // is salida plus dias, so 2 March to 4 March needs dias 2.
    static vacaciones::Solicitud SolicitudAna(const QDate& salida, const QDate& regreso, int dias) {
        vacaciones::Solicitud solicitud;
        solicitud.idPersonal = 10;
        solicitud.idUsuario = kUsuario;
        solicitud.salida = salida;
        solicitud.regreso = regreso;
        solicitud.dias = dias;
        return solicitud;
    }
    // Writes a vacation straight into the table, outside the form and without touching any
    // balance. DIAS comes from the dates, so 1 to 5 March stores 4. The user is fixed at 1 and
    // DIAS_RESTANTES at 0.
    void vacacion(int id, int idEmpleado, const QDate& salida, const QDate& regreso) {
        base_->base.exec(
            QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, "
                           "DIAS, FECHA_FINAL, DIAS_RESTANTES) values (:id, :emp, 1, :salida, :dias, "
                           ":regreso, 0)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("emp"), idEmpleado},
             {QStringLiteral("salida"), salida},
             {QStringLiteral("dias"), static_cast<int>(salida.daysTo(regreso))},
             {QStringLiteral("regreso"), regreso}});
    }

    // Fixture database, created again for each test and each data row.
    std::unique_ptr<BasePersonal> base_;
    // Holds the texts of the messages shown; each test compares them with the message it expects.
    std::unique_ptr<RespuestaCajas> cajas_;
};

// Columns are: the starting balance; the text typed into the days box; whether the return is then
// moved before the departure; the message expected on Aceptar; and the balance afterwards.
void TestVacaciones::saldoDeVacaciones_data() {
    QTest::addColumn<int>("saldo");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<bool>("regresoAntes");
    QTest::addColumn<QString>("mensaje"); // empty: stored
    QTest::addColumn<int>("saldoDespues");

    // %1 is the balance still available, which is the starting balance in every refused row.
    const QString excedido = QStringLiteral("Se ha exedido el numero de dias de vacaciones disponibles.\n"
                                            "Días disponibles: %1.");
    // Asking for exactly the whole balance is allowed: 10 of 10 is stored and leaves 0.
    QTest::newRow("10 de 10: aceptada, queda 0") << 10 << "10" << false << QString() << 0;
    QTest::newRow("4 de 10: aceptada, quedan 6") << 10 << "4" << false << QString() << 6;
    // One day over the balance is refused, and the balance keeps all 10.
    QTest::newRow("11 de 10: rechazada") << 10 << "11" << false << excedido.arg(10) << 10;
    QTest::newRow("0 dias: rechazada")
        << 10 << "0" << false << QStringLiteral("La cantidad de días debe ser mayor que cero.") << 10;
    QTest::newRow("sin dias: rechazada")
        << 10 << "" << false
        << QStringLiteral("El campo : cantidad de dias ,es un campo requerido por el sistema.") << 10;
    // The days are typed first and then the return is set two days before the departure, so the
    // form holds an inconsistent pair when Aceptar is pressed.
    QTest::newRow("regreso antes de la salida: rechazada")
        << 10 << "3" << true
        << QStringLiteral("La fecha de regreso no puede ser anterior a la fecha de salida.") << 10;
    // With nothing left, even one day is refused, and the message reports 0 available.
    QTest::newRow("saldo 0: nada disponible") << 0 << "1" << false << excedido.arg(0) << 0;
}

// The request is stored and its days taken off the balance together, or neither happens; the
// request remembers the balance it left.
void TestVacaciones::saldoDeVacaciones() {
    QFETCH(int, saldo);
    QFETCH(QString, dias);
    QFETCH(bool, regresoAntes);
    QFETCH(QString, mensaje);
    QFETCH(int, saldoDespues);
    // The balance is set before the window opens, so the form and the rule read the row's value.
    base_->base.exec(
        QStringLiteral("update PERSONAL set DIAS_VACACIONES_HABILES = :saldo where ID_PERSONAL = 10"),
        {{QStringLiteral("saldo"), saldo}});

    TfrmVacaciones ventana(*base_->datos, kUsuario);
    ventana.show();
    const QDate salida(2026, 3, 2);
    bool quedoAbierta = false;
    // The lambda drives the request form that the add button below opens, so it has to be
    // registered before that click.
    AlAbrirse<TfrmBoletaVacaciones>([&](TfrmBoletaVacaciones& boleta) {
        QVERIFY(ElegirEnCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
        boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"))->setDate(salida);
        auto* cantidad = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
        cantidad->setFocus();
        // Select all and Backspace erase the form's default "1" by keystroke, so the empty row
        // really leaves the box empty.
        cantidad->selectAll();
        QTest::keyClick(cantidad, Qt::Key_Backspace);
        QTest::keyClicks(cantidad, dias);
        // Simulates leaving the box, which is what makes the form derive the return date from the
        // days.
        emit cantidad->editingFinished();
        if (regresoAntes)
            boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"))
                ->setDate(salida.addDays(-2));
        boleta.findChild<QPlainTextEdit*>(QStringLiteral("memoComentarios"))
            ->setPlainText(QStringLiteral("Playa"));
        Boton(boleta, "btnAceptar")->click();
        // Visibility is read just after Aceptar: a stored request closes the form, and a refused
        // one leaves it open. Cancel then closes it so the window can go on.
        quedoAbierta = boleta.isVisible();
        if (quedoAbierta)
            Boton(boleta, "btnCancelar")->click();
    });
    Boton(ventana, "btnAgregarBoletaVacaciones")->click();

    // The balance is checked in both outcomes: unchanged when refused, reduced when stored.
    QCOMPARE(saldoAna(), saldoDespues);
    const QVariant solicitudes = base_->leer(QStringLiteral("select count(*) from VACACIONES"));
    // A refusal must show exactly one message, keep the form open and write no row.
    if (!mensaje.isEmpty()) {
        QCOMPARE(cajas_->textos(), QStringList{mensaje});
        QVERIFY(quedoAbierta);
        QCOMPARE(solicitudes.toInt(), 0);
        return;
    }
    QVERIFY(cajas_->textos().isEmpty());
    QVERIFY(!quedoAbierta);
    QCOMPARE(solicitudes.toInt(), 1);
    // The columns are joined with '|' so a single comparison checks the whole stored row.
    const QString fila =
        base_
            ->leer(QStringLiteral("select ID_EMPLEADO || '|' || ID_USUARIO || '|' || FECHA_INICIO || '|' || "
                                  "DIAS || '|' || FECHA_FINAL || "
                                  "'|' || DIAS_RESTANTES || '|' || COMENTARIOS from VACACIONES"))
            .toString();
    // For the row typing "4" with a balance of 10, this expects
    // "10|7|2026-03-02|4|2026-03-06|6|Playa". The return is 2 March plus 4 days, and
    // DIAS_RESTANTES is the balance the request left.
    QCOMPARE(fila, QStringLiteral("10|%1|2026-03-02|%2|%3|%4|Playa")
                       .arg(kUsuario)
                       .arg(dias)
                       .arg(salida.addDays(dias.toInt()).toString(Qt::ISODate))
                       .arg(saldoDespues));
    // The list shows the company's requests again, the new one among them.
    QCOMPARE(Columna(*ventana.findChild<QTableView*>(QStringLiteral("grdVacaciones"))), QStringList{"E10"});
}

// The request and the subtraction go together: when the request cannot be written, the balance
// keeps its days.
void TestVacaciones::fallaAlGuardarNoDescuentaSaldo() {
    // 2 to 4 March is 2 days, so the request itself agrees with its dates and only the comment
    // makes the write fail.
    vacaciones::Solicitud solicitud = SolicitudAna(QDate(2026, 3, 2), QDate(2026, 3, 4), 2);
    solicitud.comentarios = QStringLiteral("日本"); // the database's character set cannot hold it
    // After the throw, the balance still holds 12 and the table is empty, so the subtraction was
    // undone together with the insert.
    QVERIFY_THROWS_EXCEPTION(std::exception, vacaciones::Registrar(*base_->datos, solicitud));
    QCOMPARE(saldoAna(), 12);
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from VACACIONES")).toInt(), 0);

    solicitud.comentarios.clear();
    // The same request with the comment cleared goes through, so the earlier failure came from the
    // comment alone.
    QCOMPARE(vacaciones::Registrar(*base_->datos, solicitud), 10);
}

// Leaving the days box sets the return date; a return date sets the days, whichever way round.
void TestVacaciones::boletaCalculaDiasYFechas() {
    // The form must open with today as its departure and "1" in the days box.
    const DiaDeHoy hoy;
    TfrmBoletaVacaciones boleta(*base_->datos, kUsuario);
    boleta.show();
    auto* salida = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"));
    auto* regreso = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"));
    auto* cantidad = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
    VERIFICAR_HOY(hoy, salida->date());
    QCOMPARE(cantidad->text(), QStringLiteral("1"));
    // The active company's active employees only.
    QCOMPARE(ClavesCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado"))),
             (QList<int>{10, 13}));

    // 2 March 2026 is a Monday.
    const QDate lunes(2026, 3, 2);
    salida->setDate(lunes);
    cantidad->setFocus();
    cantidad->clear();
    // Five days from Monday 2 March lands on Saturday 7 March, so plain calendar days are added,
    // not working days.
    QTest::keyClicks(cantidad, QStringLiteral("5"));
    emit cantidad->editingFinished();
    QCOMPARE(regreso->date(), QDate(2026, 3, 7)); // the Saturday

    // A return on 5 March gives 3 days. A return on 26 February, four days before the departure,
    // gives 4: the days are the distance between the dates, with no sign.
    regreso->setDate(lunes.addDays(3));
    QCOMPARE(cantidad->text(), QStringLiteral("3"));
    regreso->setDate(lunes.addDays(-4));
    QCOMPARE(cantidad->text(), QStringLiteral("4"));

    // What is typed stays as typed.
    cantidad->clear();
    // The box does not filter keys; bad text stays in it until Aceptar judges it.
    QTest::keyClicks(cantidad, QStringLiteral("-1a2345678"));
    QCOMPARE(cantidad->text(), QStringLiteral("-1a2345678"));
}

// While the days box holds no days, the return shows no date: never the one days typed before
// gave. Days again give a return again.
void TestVacaciones::regresoVacioMientrasNoHayDias_data() {
    QTest::addColumn<QString>("dias");
    QTest::addColumn<QString>("mensaje");
    const QString campo = QStringLiteral("\"Cantidad de Dias\"");
    // Each row fails either to parse or the 0 to 99999 range, and the message names the field by
    // its label.
    QTest::newRow("letras") << "-1a2"
                            << QStringLiteral("El valor \"-1a2\" no es válido para el campo %1.").arg(campo);
    QTest::newRow("a medio teclear")
        << "1," << QStringLiteral("El valor \"1,\" no es válido para el campo %1.").arg(campo);
    QTest::newRow("negativo") << "-3"
                              << QStringLiteral("El campo %1 admite valores de 0 a 99999.").arg(campo);
    QTest::newRow("seis cifras") << "100000"
                                 << QStringLiteral("El campo %1 admite valores de 0 a 99999.").arg(campo);
    QTest::newRow("vacío") << ""
                           << QStringLiteral(
                                  "El campo : cantidad de dias ,es un campo requerido por el sistema.");
}

void TestVacaciones::regresoVacioMientrasNoHayDias() {
    QFETCH(QString, dias);
    QFETCH(QString, mensaje);
    // The default locale is kept and set to C so that "1," cannot read as a decimal number. It is
    // put back after Aceptar, before the messages are compared.
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    TfrmBoletaVacaciones boleta(*base_->datos, kUsuario);
    boleta.show();
    QVERIFY(ElegirEnCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
    auto* salida = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"));
    auto* regreso = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"));
    auto* cantidad = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
    salida->setDate(QDate(2026, 3, 2));
    cantidad->setFocus();
    cantidad->selectAll();
    // Typing alone, without leaving the box, already moves the return: 2 March plus 5 is 7 March.
    QTest::keyClicks(cantidad, QStringLiteral("5"));
    QCOMPARE(regreso->date(), QDate(2026, 3, 7));

    // Typed over the 5, key by key, then left.
    cantidad->selectAll();
    // Backspace over the selection empties the box before the row's text is typed key by key.
    QTest::keyClick(cantidad, Qt::Key_Backspace);
    QTest::keyClicks(cantidad, dias);
    emit cantidad->editingFinished();
    QCOMPARE(cantidad->text(), dias);
    // The return is null and shows the widget's empty text, not the 7 March the 5 gave.
    QVERIFY(regreso->isNull());
    QCOMPARE(regreso->text(), widgets::TypedDateTimeEdit::emptyText());
    // A new departure gives no return either.
    salida->setDate(QDate(2026, 3, 9));
    QVERIFY(regreso->isNull());
    QCOMPARE(cantidad->text(), dias);
    // Aceptar shows one message and stores nothing.
    Boton(boleta, "btnAceptar")->click();
    QLocale::setDefault(antes);
    QCOMPARE(cajas_->textos(), QStringList{mensaje});
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from VACACIONES")).toInt(), 0);

    // Typing 2 over the bad text gives a return again from the current departure: 9 March plus 2
    // is 11 March.
    cantidad->selectAll();
    QTest::keyClicks(cantidad, QStringLiteral("2"));
    QCOMPARE(regreso->date(), QDate(2026, 3, 11));
}

// A return the clerk erased is asked for, as a missing departure would be.
void TestVacaciones::regresoBorradoSePide() {
    TfrmBoletaVacaciones boleta(*base_->datos, kUsuario);
    boleta.show();
    QVERIFY(ElegirEnCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
    auto* regreso = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"));
    auto* cantidad = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
    regreso->setFocus();
    regreso->selectAll();
    // Delete over the selected date empties the box; commitText has to accept the empty text and
    // leave the date null.
    QTest::keyClick(regreso, Qt::Key_Delete);
    QVERIFY(regreso->commitText());
    QVERIFY(regreso->isNull());
    // Erasing the return leaves the days at the default "1" rather than clearing them.
    QCOMPARE(cantidad->text(), QStringLiteral("1"));
    Boton(boleta, "btnAceptar")->click();
    // The message names the return field and then its label in quotes.
    QCOMPARE(cajas_->textos(),
             QStringList{QStringLiteral(
                 "El campo : fecha regreso ,es un campo requerido por el sistema. (\"Fecha de Regreso\")")});
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from VACACIONES")).toInt(), 0);
}

// Days are whole and typed as the machine writes numbers: read exactly or refused naming the
// field, never another number of days ("-0,0001" was one day once its "-" and "," were dropped).
void TestVacaciones::diasTecleadosExactosORechazados_data() {
    // Columns are: the locale set as the default; the text typed; and the message expected (an
    // empty one means the request is stored).
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<QString>("mensaje"); // empty: stored
    const QString campo = QStringLiteral("\"Cantidad de Dias\"");
    const QString enteros = QStringLiteral("El campo %1 admite solo números enteros.").arg(campo);
    const QString noEsNumero = QStringLiteral("El valor \"%1\" no es válido para el campo %2.");
    // In es_CR the comma is the decimal separator, so these texts parse as fractions and get the
    // whole-number message.
    QTest::newRow("es_CR: fracción negativa") << "es_CR"
                                              << "-0,0001" << enteros;
    QTest::newRow("es_CR: medio día") << "es_CR"
                                      << "1,5" << enteros;
    // Under C the comma is no decimal separator, so the same text is not a number at all.
    QTest::newRow("C: coma") << "C"
                             << "-0,0001" << noEsNumero.arg(QStringLiteral("-0,0001"), campo);
    QTest::newRow("C: letras") << "C"
                               << "-1a2" << noEsNumero.arg(QStringLiteral("-1a2"), campo);
    QTest::newRow("negativo") << "C"
                              << "-3"
                              << QStringLiteral("El campo %1 admite valores de 0 a 99999.").arg(campo);
    QTest::newRow("seis cifras") << "C"
                                 << "100000"
                                 << QStringLiteral("El campo %1 admite valores de 0 a 99999.").arg(campo);
    // The one accepted row stores 2 days, so the sum below is 2 and the balance is 12 minus 2,
    // which is 10.
    QTest::newRow("es_CR: dos días") << "es_CR"
                                     << "2" << QString();
}

void TestVacaciones::diasTecleadosExactosORechazados() {
    QFETCH(QString, locale);
    QFETCH(QString, dias);
    QFETCH(QString, mensaje);
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    TfrmBoletaVacaciones boleta(*base_->datos, kUsuario);
    boleta.show();
    QVERIFY(ElegirEnCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
    boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"))->setDate(QDate(2026, 3, 2));
    auto* cantidad = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
    // Clearing first means no default "1" is left in front of the typed text.
    cantidad->clear();
    QTest::keyClicks(cantidad, dias);
    emit cantidad->editingFinished();
    Boton(boleta, "btnAceptar")->click();
    QLocale::setDefault(antes);
    // Exactly one message for a refused row and none for the stored one.
    QCOMPARE(cajas_->textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    // The typed text is never rewritten, even when it is refused.
    QCOMPARE(cantidad->text(), dias);
    // coalesce makes the sum over an empty table 0 instead of null.
    QCOMPARE(base_->leer(QStringLiteral("select coalesce(sum(DIAS), 0) from VACACIONES")).toInt(),
             mensaje.isEmpty() ? 2 : 0);
    QCOMPARE(saldoAna(), mensaje.isEmpty() ? 10 : 12);
}

// Columns are the steps, then the departure, days and return the form must show after them.
void TestVacaciones::salidaDiasYRegresoConcuerdan_data() {
    // Each step changes one box, in order: "salida <date>", "dias <number typed>", "regreso <date>".
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QDate>("salida");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QDate>("regreso");
    // Days first, then the departure: the return follows it, 16 plus 2 is 18 December.
    QTest::newRow("días y luego la salida")
        << QStringList{"dias 2", "salida 2024-12-16"} << QDate(2024, 12, 16) << 2 << QDate(2024, 12, 18);
    // Moving the departure after the days recomputes the return from the days: 14 plus 2 is 16.
    QTest::newRow("la salida cambia después: el regreso la sigue")
        << QStringList{"salida 2024-12-16", "dias 2", "salida 2024-12-14"} << QDate(2024, 12, 14) << 2
        << QDate(2024, 12, 16);
    // A return sets the days: 16 to 20 December is 4.
    QTest::newRow("el regreso da los días") << QStringList{"salida 2024-12-16", "regreso 2024-12-20"}
                                            << QDate(2024, 12, 16) << 4 << QDate(2024, 12, 20);
    // Days that came from a return stay put when the departure moves, and the return follows: 10
    // plus 4 is 14.
    QTest::newRow("regreso y luego otra salida: los días quedan")
        << QStringList{"salida 2024-12-16", "regreso 2024-12-20", "salida 2024-12-10"} << QDate(2024, 12, 10)
        << 4 << QDate(2024, 12, 14);
    // Days typed after a return replace the days that return gave: 16 plus 7 is 23.
    QTest::newRow("días tecleados después del regreso")
        << QStringList{"salida 2024-12-16", "regreso 2024-12-20", "dias 7"} << QDate(2024, 12, 16) << 7
        << QDate(2024, 12, 23);
    // The count crosses the new year: 30 December plus 5 days is 4 January 2025.
    QTest::newRow("cruza el año") << QStringList{"salida 2024-12-30", "dias 5"} << QDate(2024, 12, 30) << 5
                                  << QDate(2025, 1, 4);
}

// Whatever box the clerk changes last, the request stored has a return that is its departure
// plus its days, and those days come off the balance.
void TestVacaciones::salidaDiasYRegresoConcuerdan() {
    QFETCH(QStringList, pasos);
    QFETCH(QDate, salida);
    QFETCH(int, dias);
    QFETCH(QDate, regreso);
    TfrmBoletaVacaciones boleta(*base_->datos, kUsuario);
    boleta.show();
    QVERIFY(ElegirEnCombo(*boleta.findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), 10));
    auto* edSalida = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"));
    auto* edRegreso = boleta.findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"));
    auto* edDias = boleta.findChild<QLineEdit*>(QStringLiteral("edCantidadDias"));
    for (const QString& paso : pasos) {
        // section from field 1 takes everything after the first space, so "dias 2" gives "2".
        const QString valor = paso.section(QLatin1Char(' '), 1);
        // Only the prefix picks the box; any step that is neither salida nor regreso is treated as
        // days.
        if (paso.startsWith(QLatin1String("salida"))) {
            edSalida->setDate(QDate::fromString(valor, Qt::ISODate));
        } else if (paso.startsWith(QLatin1String("regreso"))) {
            edRegreso->setDate(QDate::fromString(valor, Qt::ISODate));
        } else {
            // Typed, and "Aceptar" pressed without leaving the box.
            edDias->setFocus();
            edDias->selectAll();
            // selectAll makes the typed text replace the current days. No editingFinished follows,
            // so the return checked below has to have followed the keystrokes alone.
            QTest::keyClicks(edDias, valor);
        }
    }
    QCOMPARE(edSalida->date(), salida);
    QCOMPARE(edDias->text(), QString::number(dias));
    QCOMPARE(edRegreso->date(), regreso);
    // Aceptar must store the request without any message.
    Boton(boleta, "btnAceptar")->click();
    QVERIFY(cajas_->textos().isEmpty());
    QCOMPARE(
        base_
            ->leer(QStringLiteral("select FECHA_INICIO || '|' || DIAS || '|' || FECHA_FINAL from VACACIONES"))
            .toString(),
        QStringLiteral("%1|%2|%3")
            .arg(salida.toString(Qt::ISODate))
            .arg(dias)
            .arg(regreso.toString(Qt::ISODate)));
    // The stored days come off the fixture's 12.
    QCOMPARE(saldoAna(), 12 - dias);
}

// The rule itself keeps the three together, whoever calls it.
void TestVacaciones::solicitudQueNoConcuerdaSeRechaza() {
    // 14 to 18 December is 4 days but the request asks for 2, so Registrar must throw
    // ErrorPersonal. Reaching QFAIL means it stored the request, and any other exception type
    // escapes the catch.
    try {
        vacaciones::Registrar(*base_->datos, SolicitudAna(QDate(2024, 12, 14), QDate(2024, 12, 18), 2));
        QFAIL("se guardó una solicitud cuyas fechas no concuerdan con sus días");
    } catch (const ErrorPersonal& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("La fecha de regreso debe ser la fecha de salida más la "
                                "cantidad de días solicitados."));
    }
    // The refusal leaves both the table and the balance as they were.
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from VACACIONES")).toInt(), 0);
    QCOMPARE(saldoAna(), 12);
}

void TestVacaciones::filtro_data() {
    // Columns are: whether the range applies to departures (true) or to returns (false); the
    // range; the surname text; and the codes the grid must list.
    QTest::addColumn<bool>("porSalida");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("apellidos");
    QTest::addColumn<QStringList>("codigos");

    // Requests: E10 1-5 March, E13 5-9 March, E20 (other company) 1-5 March.
    QTest::newRow("salida, el mismo dia en ambos extremos")
        << true << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QString() << QStringList{"E13"};
    // The range takes in both ends of the month, so both listed requests depart inside it.
    QTest::newRow("salida, todo marzo")
        << true << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QString() << QStringList{"E10", "E13"};
    // Filtering returns on 5 March gives E10, whose return is that day; E13 returns on the 9th.
    QTest::newRow("entrada, el dia del regreso")
        << false << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QString() << QStringList{"E10"};
    // The lowercase text "anaya" keeps only E13.
    QTest::newRow("segundo apellido")
        << true << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "anaya" << QStringList{"E13"};
    // Blank text is applied as a condition and matches nobody, rather than being ignored.
    QTest::newRow("apellido de blancos es una condicion")
        << true << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "  " << QStringList{};
}

void TestVacaciones::filtro() {
    QFETCH(bool, porSalida);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QString, apellidos);
    QFETCH(QStringList, codigos);
    vacacion(1, 10, QDate(2026, 3, 1), QDate(2026, 3, 5));
    vacacion(2, 13, QDate(2026, 3, 5), QDate(2026, 3, 9));
    // This request belongs to employee 12, whom the grid never lists.
    vacacion(3, 12, QDate(2026, 3, 1), QDate(2026, 3, 5));

    TfrmVacaciones ventana(*base_->datos, kUsuario);
    ventana.show();
    auto* grilla = ventana.findChild<QTableView*>(QStringLiteral("grdVacaciones"));
    // Seeing everything lists only the requests of employees 10 and 13.
    Boton(ventana, "btnVerTodo")->click();
    QCOMPARE(Columna(*grilla), (QStringList{"E10", "E13"}));

    ventana
        .findChild<QRadioButton*>(porSalida ? QStringLiteral("rdnFechaSalida")
                                            : QStringLiteral("rdnFechaEntrada"))
        ->setChecked(true);
    // The pair not chosen holds a range that would list nobody: it must not count.
    const QString par = porSalida ? QStringLiteral("Salida") : QStringLiteral("Entrada");
    const QString otro = porSalida ? QStringLiteral("Entrada") : QStringLiteral("Salida");
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtDesde") + par)->setDate(desde);
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtHasta") + par)->setDate(hasta);
    // The pair not chosen is set to a single day in 2020, which lies outside every request.
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtDesde") + otro)->setDate(QDate(2020, 1, 1));
    ventana.findChild<widgets::DateEdit*>(QStringLiteral("eddtHasta") + otro)->setDate(QDate(2020, 1, 1));
    auto* edApellidos = ventana.findChild<QLineEdit*>(QStringLiteral("edApellidos"));
    edApellidos->setText(apellidos);
    // Enter in a filter box applies the filter.
    QTest::keyClick(edApellidos, Qt::Key_Return);
    QCOMPARE(Columna(*grilla), codigos);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestVacaciones)
#include "tst_vacaciones.moc"
