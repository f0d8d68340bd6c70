// Dates and times typed into their fields in one go, under the machine's own regional settings (the
// suite runs it under C and again under es_CR): whole values over a selection or into the middle
// of one, two-digit years, no separators, 24-hour times, values that do not exist, emptied fields,
// and the field left with Tab or Enter.
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Day, month and year in the order the machine writes them, with its separator.
QString enOrden(int dia, int mes, const QString& anho, const QString& separador = QStringLiteral("/")) {
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    QMap<qsizetype, QString> partes;
    partes.insert(formato.indexOf(QLatin1Char('d')), QStringLiteral("%1").arg(dia, 2, 10, QLatin1Char('0')));
    partes.insert(formato.indexOf(QLatin1Char('M')), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    partes.insert(formato.indexOf(QLatin1Char('y')), anho);
    return partes.values().join(separador);
}

QString fechaNoValida(const QString& texto) {
    return QStringLiteral("\"%1\" no es una fecha válida. Escríbala como día, mes y año, por ejemplo %2.")
        .arg(texto, enOrden(15, 3, QStringLiteral("2024")));
}

QString horaNoValida(const QString& texto, bool segundos = false) {
    return QStringLiteral("\"%1\" no es una hora válida. Escríbala con las horas de 0 a 23 y los minutos%2, "
                          "por ejemplo %3.")
        .arg(texto, segundos ? QStringLiteral(" y segundos") : QString(),
             segundos ? QStringLiteral("13:30:00") : QStringLiteral("13:30"));
}

// Keys as a clerk presses them: text, and named keys in brackets ("[Inicio]", "[Der]",
// "[MayDer]" to select one character to the right, "[Retroceso]").
void Teclear(QWidget* campo, const QString& teclas) {
    static const QRegularExpression partes(QStringLiteral("\\[(\\w+)\\]|([^\\[])"));
    for (auto it = partes.globalMatch(teclas); it.hasNext();) {
        const auto m = it.next();
        const QString nombre = m.captured(1);
        if (nombre.isEmpty())
            QTest::keyClick(campo, m.captured(2).at(0).toLatin1());
        else if (nombre == QLatin1String("Inicio"))
            QTest::keyClick(campo, Qt::Key_Home);
        else if (nombre == QLatin1String("Der"))
            QTest::keyClick(campo, Qt::Key_Right);
        else if (nombre == QLatin1String("MayDer"))
            QTest::keyClick(campo, Qt::Key_Right, Qt::ShiftModifier);
        else if (nombre == QLatin1String("Retroceso"))
            QTest::keyClick(campo, Qt::Key_Backspace);
        else
            QFAIL(qPrintable(QStringLiteral("Tecla desconocida: ") + nombre));
    }
}

} // namespace

class TestTypedDateTimeEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fechaTecleada_data();
    void fechaTecleada();
    void horaTecleada_data();
    void horaTecleada();
    void enterTomaLoTecleadoAntesQueLaVentana_data();
    void enterTomaLoTecleadoAntesQueLaVentana();
    void guardarTomaLoTecleadoAunSinSalir();
    void nombresDeMesEnCastellano();

private:
    // A field between two line edits, focused from the first one with Tab as a clerk reaches it.
    template <typename Campo> Campo* colocar();
    // Reaches the field with Tab from the edit before it, types `teclas` and leaves with `salida`
    // ("Tab" or "Enter").
    void teclearEn(QWidget* campo, const QString& teclas, const QString& salida);

    std::unique_ptr<QWidget> ventana_;
    QLineEdit* antes_ = nullptr;
    QLineEdit* despues_ = nullptr;
    QStringList mensajes_;
};

void TestTypedDateTimeEdit::init() {
    mensajes_.clear();
    widgets::TypedDateTimeEdit::setRefusalHandler(
        [this](QWidget*, const QString& mensaje) { mensajes_ << mensaje; });
}

void TestTypedDateTimeEdit::cleanup() {
    ventana_.reset();
}

template <typename Campo> Campo* TestTypedDateTimeEdit::colocar() {
    ventana_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(ventana_.get());
    antes_ = new QLineEdit;
    auto* campo = new Campo;
    despues_ = new QLineEdit;
    layout->addWidget(antes_);
    layout->addWidget(campo);
    layout->addWidget(despues_);
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    if (!QTest::qWaitForWindowActive(ventana_.get()))
        return nullptr;
    return campo;
}

void TestTypedDateTimeEdit::teclearEn(QWidget* campo, const QString& teclas, const QString& salida) {
    antes_->setFocus();
    QTest::keyClick(antes_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), campo);
    Teclear(campo, teclas);
    // One Tab leaves the field, whatever was typed; Enter takes the text and stays.
    QTest::keyClick(campo, salida == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    QCoreApplication::processEvents();
}

void TestTypedDateTimeEdit::fechaTecleada_data() {
    QTest::addColumn<bool>("vacia");     // the field may be empty
    QTest::addColumn<QDate>("antes");    // invalid: empty
    QTest::addColumn<QString>("teclas"); // see Teclear
    QTest::addColumn<QString>("salida"); // "Tab" or "Enter"
    QTest::addColumn<QDate>("despues");  // invalid: empty
    QTest::addColumn<QString>("mensaje");

    const QDate nacimiento(1990, 3, 15);
    const QDate vieja(2021, 7, 4);
    const QString tab = QStringLiteral("Tab");
    const QString enter = QStringLiteral("Enter");
    const QString nadie;
    QTest::newRow("completa en vacia")
        << true << QDate() << enOrden(15, 3, QStringLiteral("1990")) << tab << nacimiento << nadie;
    QTest::newRow("completa sobre la seleccionada")
        << false << QDate(2026, 1, 10) << enOrden(25, 12, QStringLiteral("2026")) << tab
        << QDate(2026, 12, 25) << nadie;
    QTest::newRow("un digito por parte")
        << false << vieja
        << enOrden(15, 9, QStringLiteral("2026")).replace(QStringLiteral("09"), QStringLiteral("9")) << enter
        << QDate(2026, 9, 15) << nadie;
    QTest::newRow("anho de dos cifras pasado")
        << true << QDate() << enOrden(15, 3, QStringLiteral("90")) << enter << nacimiento << nadie;
    QTest::newRow("anho de dos cifras reciente")
        << true << QDate() << enOrden(1, 12, QStringLiteral("05"), QStringLiteral("-")) << tab
        << QDate(2005, 12, 1) << nadie;
    QTest::newRow("sin separadores, ocho cifras")
        << false << vieja << enOrden(15, 3, QStringLiteral("1990"), QString()) << tab << nacimiento << nadie;
    QTest::newRow("sin separadores, seis cifras")
        << true << QDate() << enOrden(15, 3, QStringLiteral("90"), QString()) << tab << nacimiento << nadie;
    // The month of a shown date replaced in place: the day and the year stay.
    const bool mesEnMedio = enOrden(1, 2, QStringLiteral("y")).startsWith(QLatin1String("01"));
    QTest::newRow("el mes cambiado en medio")
        << false << QDate(2026, 11, 25)
        << (mesEnMedio ? QStringLiteral("[Inicio][Der][Der][Der][MayDer][MayDer]12")
                       : QStringLiteral("[Inicio][MayDer][MayDer]12"))
        << tab << QDate(2026, 12, 25) << nadie;
    QTest::newRow("bisiesto") << false << vieja << enOrden(29, 2, QStringLiteral("2024")) << tab
                              << QDate(2024, 2, 29) << nadie;
    QTest::newRow("31 de febrero") << false << vieja << enOrden(31, 2, QStringLiteral("2024")) << tab << vieja
                                   << fechaNoValida(enOrden(31, 2, QStringLiteral("2024")));
    QTest::newRow("29 de febrero no bisiesto con Enter")
        << true << QDate() << enOrden(29, 2, QStringLiteral("2023")) << enter << QDate()
        << fechaNoValida(enOrden(29, 2, QStringLiteral("2023")));
    QTest::newRow("mes 13") << true << vieja << enOrden(1, 13, QStringLiteral("2024")) << tab << vieja
                            << fechaNoValida(enOrden(1, 13, QStringLiteral("2024")));
    QTest::newRow("cuatro cifras ambiguas")
        << true << vieja << QStringLiteral("1503") << tab << vieja << fechaNoValida(QStringLiteral("1503"));
    QTest::newRow("sin anho") << false << vieja << QStringLiteral("15/03") << enter << vieja
                              << fechaNoValida(QStringLiteral("15/03"));
    QTest::newRow("borrada queda vacia")
        << true << vieja << QStringLiteral("[Retroceso]") << tab << QDate() << nadie;
    QTest::newRow("borrada sin poder quedar vacia")
        << false << vieja << QStringLiteral("[Retroceso]") << tab << vieja
        << QStringLiteral("Escriba una fecha: este campo no puede quedar vacío.");
    QTest::newRow("vacia sigue vacia") << true << QDate() << QString() << tab << QDate() << nadie;
}

void TestTypedDateTimeEdit::fechaTecleada() {
    QFETCH(bool, vacia);
    QFETCH(QDate, antes);
    QFETCH(QString, teclas);
    QFETCH(QString, salida);
    QFETCH(QDate, despues);
    QFETCH(QString, mensaje);

    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    fecha->setNullable(vacia);
    fecha->setNullableDate(antes);
    teclearEn(fecha, teclas, salida);

    QCOMPARE(fecha->nullableDate(), despues);
    QCOMPARE(mensajes_, mensaje.isEmpty() ? QStringList() : QStringList(mensaje));
    if (!mensaje.isEmpty() || salida == QLatin1String("Enter"))
        QVERIFY(fecha->hasFocus());
    else
        QVERIFY(despues_->hasFocus());
    // Day and month with two digits and the year with four, whatever was typed; or the one text of
    // an empty field.
    QCOMPARE(fecha->text(), despues.isValid()
                                ? enOrden(despues.day(), despues.month(), QString::number(despues.year()))
                                : QStringLiteral("Vacio"));
}

void TestTypedDateTimeEdit::horaTecleada_data() {
    QTest::addColumn<bool>("segundos");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QTime>("despues");
    QTest::addColumn<QString>("texto"); // what the field shows afterwards
    QTest::addColumn<QString>("mensaje");

    const QString tab = QStringLiteral("Tab");
    const QString enter = QStringLiteral("Enter");
    const QTime antes(8, 0); // every row starts at 08:00 (with seconds 08:00:00)
    const QString nadie;
    QTest::newRow("13:00 es de la tarde") << false << "13:00" << tab << QTime(13, 0) << "13:00" << nadie;
    QTest::newRow("17:00 con Enter") << false << "17:00" << enter << QTime(17, 0) << "17:00" << nadie;
    QTest::newRow("12:00 es mediodia") << false << "12:00" << tab << QTime(12, 0) << "12:00" << nadie;
    QTest::newRow("medianoche") << false << "0:30" << tab << QTime(0, 30) << "00:30" << nadie;
    QTest::newRow("cuatro cifras") << false << "1730" << tab << QTime(17, 30) << "17:30" << nadie;
    QTest::newRow("tres cifras") << false << "805" << tab << QTime(8, 5) << "08:05" << nadie;
    QTest::newRow("hora en punto") << false << "9" << tab << QTime(9, 0) << "09:00" << nadie;
    QTest::newRow("p de la tarde") << false << "1:15 p" << tab << QTime(13, 15) << "13:15" << nadie;
    QTest::newRow("p. m. como lo escribe es_CR")
        << false << "5:00 p. m." << enter << QTime(17, 0) << "17:00" << nadie;
    QTest::newRow("12 a es medianoche") << false << "12:10 a" << tab << QTime(0, 10) << "00:10" << nadie;
    QTest::newRow("con segundos") << true << "07:59:30" << tab << QTime(7, 59, 30) << "07:59:30" << nadie;
    QTest::newRow("seis cifras con segundos")
        << true << "080059" << tab << QTime(8, 0, 59) << "08:00:59" << nadie;
    QTest::newRow("sin segundos en una hora con segundos")
        << true << "8:05" << tab << QTime(8, 5) << "08:05:00" << nadie;
    QTest::newRow("hora 25") << false << "25:00" << tab << antes << "08:00"
                             << horaNoValida(QStringLiteral("25:00"));
    QTest::newRow("minuto 60") << false << "12:60" << enter << antes << "08:00"
                               << horaNoValida(QStringLiteral("12:60"));
    QTest::newRow("13 de la tarde") << false << "13:00 p" << tab << antes << "08:00"
                                    << horaNoValida(QStringLiteral("13:00 p"));
    QTest::newRow("segundos donde no se guardan")
        << false << "08:00:30" << tab << antes << "08:00" << horaNoValida(QStringLiteral("08:00:30"));
    QTest::newRow("borrada") << false << "[Retroceso]" << tab << antes << "08:00"
                             << QStringLiteral("Escriba una hora: este campo no puede quedar vacío.");
}

void TestTypedDateTimeEdit::horaTecleada() {
    QFETCH(bool, segundos);
    QFETCH(QString, teclas);
    QFETCH(QString, salida);
    QFETCH(QTime, despues);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);

    auto* hora = colocar<widgets::TimeEdit>();
    QVERIFY(hora);
    hora->setShowsSeconds(segundos);
    hora->setTime(QTime(8, 0));
    teclearEn(hora, teclas, salida);

    QCOMPARE(hora->time(), despues);
    QCOMPARE(hora->text(), texto);
    QCOMPARE(mensajes_, mensaje.isEmpty() ? QStringList() : QStringList(mensaje));
    QCOMPARE(despues_->hasFocus(), mensaje.isEmpty() && salida == QLatin1String("Tab"));
}

void TestTypedDateTimeEdit::enterTomaLoTecleadoAntesQueLaVentana_data() {
    QTest::addColumn<bool>("fecha");
    QTest::newRow("fecha") << true;
    QTest::newRow("hora") << false;
}

// Enter reaches the window (a dialog's default button, a filter's Enter) only once the field has
// taken what was typed.
void TestTypedDateTimeEdit::enterTomaLoTecleadoAntesQueLaVentana() {
    QFETCH(bool, fecha);
    QDialog dialogo;
    auto* layout = new QVBoxLayout(&dialogo);
    widgets::TypedDateTimeEdit* campo = nullptr;
    if (fecha) {
        auto* d = new widgets::DateEdit;
        d->setDate(QDate(2020, 1, 1));
        campo = d;
    } else {
        auto* t = new widgets::TimeEdit;
        t->setTime(QTime(8, 0));
        campo = t;
    }
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setDefault(true);
    layout->addWidget(campo);
    layout->addWidget(aceptar);
    QDateTime alAceptar;
    QDateTime alEnter;
    connect(aceptar, &QPushButton::clicked, &dialogo, [&] {
        alAceptar = campo->dateTime();
        dialogo.accept();
    });
    connect(campo, &widgets::TypedDateTimeEdit::returnPressed, &dialogo,
            [&] { alEnter = campo->dateTime(); });
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    campo->setFocus();
    QTRY_VERIFY(campo->hasFocus());
    campo->selectAll();
    QTest::keyClicks(campo, fecha ? enOrden(25, 12, QStringLiteral("2026")) : QStringLiteral("13:00"));
    QTest::keyClick(campo, Qt::Key_Return);

    const QDateTime tecleada = fecha ? QDateTime(QDate(2026, 12, 25), QTime(0, 0))
                                     : QDateTime(campo->dateTime().date(), QTime(13, 0));
    QCOMPARE(alEnter, tecleada);
    QCOMPARE(alAceptar, tecleada);
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(mensajes_, QStringList());
}

void TestTypedDateTimeEdit::guardarTomaLoTecleadoAunSinSalir() {
    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    fecha->setNullable(true);
    fecha->setFocus();
    QTest::keyClicks(fecha, enOrden(2, 1, QStringLiteral("2025")));
    QVERIFY(widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QCOMPARE(fecha->nullableDate(), QDate(2025, 1, 2));

    fecha->selectAll();
    QTest::keyClicks(fecha, enOrden(30, 2, QStringLiteral("2025")));
    QCOMPARE(fecha->textProblem(), fechaNoValida(enOrden(30, 2, QStringLiteral("2025"))));
    QVERIFY(!widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QCOMPARE(fecha->nullableDate(), QDate(2025, 1, 2));

    // Outside the field's range: its own message, the old date kept.
    fecha->setNullable(false);
    fecha->setMinimumDate(QDate(2000, 1, 1));
    fecha->selectAll();
    QTest::keyClicks(fecha, enOrden(31, 12, QStringLiteral("1999")));
    QVERIFY(!fecha->commitText());
    QCoreApplication::processEvents();
    QCOMPARE(mensajes_.last(),
             QStringLiteral("La fecha debe estar entre el %1 y el %2.")
                 .arg(enOrden(1, 1, QStringLiteral("2000")), enOrden(31, 12, QStringLiteral("9999"))));
    QCOMPARE(fecha->date(), QDate(2025, 1, 2));
}

void TestTypedDateTimeEdit::nombresDeMesEnCastellano() {
    widgets::DateEdit fecha;
    fecha.setDate(QDate(2024, 1, 10));
    QCOMPARE(fecha.locale().monthName(1), QStringLiteral("enero"));
    QCOMPARE(fecha.calendarWidget()->locale().language(), QLocale::Spanish);
    // Numbers keep the machine's own decimal separator.
    QCOMPARE(QLocale().decimalPoint(), QLocale::system().decimalPoint());
}

QTEST_MAIN(TestTypedDateTimeEdit)
#include "tst_typeddatetimeedit.moc"
