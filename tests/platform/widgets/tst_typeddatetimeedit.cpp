// Dates and times typed into their fields as into any text box, under the machine's own regional
// settings (the suite runs it under C and again under es_CR, both day first): whole values over a
// selection, two-digit years, no separators, 24-hour times; a click that places the cursor, a
// double-click that selects a part; values that do not exist, kept as typed and refused by every
// way out and by the window's save; emptied fields; arrow keys; the calendar.
#include "platform/widgets/dateedit.h"
#include "platform/widgets/timeedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QString fechaNoValida(const QString& texto) {
    return QStringLiteral("\"Fecha\": \"%1\" no es una fecha válida. Escríbala como día, mes y año, por "
                          "ejemplo 15/03/2024.")
        .arg(texto);
}

QString horaNoValida(const QString& texto, bool segundos = false) {
    return QStringLiteral("\"Hora\": \"%1\" no es una hora válida. Escríbala con las horas de 0 a 23 y los "
                          "minutos%2, por ejemplo %3.")
        .arg(texto, segundos ? QStringLiteral(" y segundos") : QString(),
             segundos ? QStringLiteral("13:30:00") : QStringLiteral("13:30"));
}

// Keys as a clerk presses them: text, and named keys in brackets ("[Inicio]", "[Der]",
// "[MayDer]" to select one character to the right, "[Retroceso]", "[Arriba]", "[Abajo]").
void Teclear(QWidget* campo, const QString& teclas) {
    static const QRegularExpression partes(QStringLiteral("\\[(\\w+)\\]|([^\\[])"));
    static const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> nombres = {
        {QStringLiteral("Inicio"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("Der"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("MayDer"), {Qt::Key_Right, Qt::ShiftModifier}},
        {QStringLiteral("Retroceso"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("Arriba"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Abajo"), {Qt::Key_Down, Qt::NoModifier}},
    };
    for (auto it = partes.globalMatch(teclas); it.hasNext();) {
        const auto m = it.next();
        const QString nombre = m.captured(1);
        if (nombre.isEmpty())
            QTest::keyClick(campo, m.captured(2).at(0).toLatin1());
        else if (nombres.contains(nombre))
            QTest::keyClick(campo, nombres.value(nombre).first, nombres.value(nombre).second);
        else
            QFAIL(qPrintable(QStringLiteral("Tecla desconocida: ") + nombre));
    }
}

// Where in the field the clerk clicks to put the cursor before the character `posicion`.
QPoint PuntoDe(QLineEdit* campo, int posicion) {
    for (int x = 0; x < campo->width(); ++x)
        if (campo->cursorPositionAt(QPoint(x, campo->height() / 2)) == posicion)
            return QPoint(x, campo->height() / 2);
    qFatal("No hay punto para la posición %d", posicion);
}

} // namespace

class TestTypedDateTimeEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lecturaDeFechas_data();
    void lecturaDeFechas();
    void fechaTecleada_data();
    void fechaTecleada();
    void horaTecleada_data();
    void horaTecleada();
    void elRatonEditaComoEnCualquierCaja_data();
    void elRatonEditaComoEnCualquierCaja();
    void enterTomaLoTecleadoAntesQueLaVentana_data();
    void enterTomaLoTecleadoAntesQueLaVentana();
    void loRechazadoDetieneAlGuardar();
    void elCalendario();
    void nombresDeMesEnCastellano();
    void elRechazoDiceElOrdenDeLaFecha_data();
    void elRechazoDiceElOrdenDeLaFecha();

private:
    // A field labelled "Fecha:" or "Hora:" between two line edits, focused from the first one
    // with Tab as a clerk reaches it.
    template <typename Campo> Campo* colocar();
    // Reaches the field with Tab from the edit before it, types `teclas` and leaves with `salida`
    // ("Tab" or "Enter").
    void teclearEn(QWidget* campo, const QString& teclas, const QString& salida);

    std::unique_ptr<QWidget> ventana_;
    QLineEdit* antes_ = nullptr;
    QLineEdit* despues_ = nullptr;
    QStringList mensajes_;
};

void TestTypedDateTimeEdit::initTestCase() {
    // The dates below are written day first, as the C and es_CR machines write them.
    if (!QLocale().dateFormat(QLocale::ShortFormat).startsWith(QLatin1Char('d')))
        QSKIP("Las fechas de esta prueba van con el día primero (C, es_CR).");
}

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
    auto* formulario = new QFormLayout(ventana_.get());
    antes_ = new QLineEdit;
    auto* campo = new Campo;
    despues_ = new QLineEdit;
    formulario->addRow(QStringLiteral("Antes:"), antes_);
    formulario->addRow(
        std::is_same_v<Campo, widgets::DateEdit> ? QStringLiteral("Fecha:") : QStringLiteral("Hora:"), campo);
    formulario->addRow(QStringLiteral("Después:"), despues_);
    ventana_->resize(400, 120);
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
    QTest::keyClick(campo, salida == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
}

// The reading of a whole text, on its own: what is a date and what is left of an edit gone wrong.
void TestTypedDateTimeEdit::lecturaDeFechas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha"); // invalid: not a date
    const QDate no;
    QTest::newRow("completa") << "15/03/1990" << QDate(1990, 3, 15);
    QTest::newRow("con guiones") << "15-03-1990" << QDate(1990, 3, 15);
    QTest::newRow("con puntos y un digito") << "5.3.1990" << QDate(1990, 3, 5);
    QTest::newRow("dos cifras del siglo pasado") << "15/03/90" << QDate(1990, 3, 15);
    QTest::newRow("dos cifras de este siglo") << "15/03/24" << QDate(2024, 3, 15);
    QTest::newRow("seis cifras") << "150390" << QDate(1990, 3, 15);
    QTest::newRow("ocho cifras") << "15031990" << QDate(1990, 3, 15);
    QTest::newRow("blancos alrededor") << "  15/03/1990 " << QDate(1990, 3, 15);
    QTest::newRow("barras repetidas") << "25///09/1985" << no;
    QTest::newRow("dos barras") << "25//09/1985" << no;
    QTest::newRow("separadores mezclados") << "25/09-1985" << no;
    QTest::newRow("una fecha sobre parte de otra") << "25/12/1986/09/1985" << no;
    QTest::newRow("sin anho") << "15/03" << no;
    QTest::newRow("cuatro cifras") << "1503" << no;
    QTest::newRow("anho de tres cifras") << "15/03/199" << no;
    QTest::newRow("dia de tres cifras") << "015/03/1990" << no;
    QTest::newRow("letras") << "15/mar/1990" << no;
    QTest::newRow("31 de noviembre") << "31/11/2026" << no;
}

void TestTypedDateTimeEdit::lecturaDeFechas() {
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    QCOMPARE(widgets::DateEdit::parseTypedDate(texto, QStringLiteral("dd/MM/yyyy"), QDate(2026, 12, 15)),
             fecha);
}

void TestTypedDateTimeEdit::fechaTecleada_data() {
    QTest::addColumn<bool>("vacia");     // the field may be empty
    QTest::addColumn<QDate>("antes");    // invalid: empty
    QTest::addColumn<QString>("teclas"); // see Teclear
    QTest::addColumn<QString>("salida"); // "Tab" or "Enter"
    QTest::addColumn<QDate>("despues");  // the field's value afterwards; invalid: empty
    QTest::addColumn<QString>("texto");  // what the field shows afterwards
    QTest::addColumn<QString>("mensaje"); // the refusal's, shown on Enter

    const QDate nacimiento(1990, 3, 15);
    const QDate vieja(2021, 7, 4);
    const QString tab = QStringLiteral("Tab");
    const QString enter = QStringLiteral("Enter");
    const QString nadie;
    QTest::newRow("completa en vacia")
        << true << QDate() << "15/03/1990" << tab << nacimiento << "15/03/1990" << nadie;
    QTest::newRow("completa sobre la seleccionada")
        << false << QDate(2026, 1, 10) << "25/12/2026" << tab << QDate(2026, 12, 25) << "25/12/2026" << nadie;
    QTest::newRow("un digito por parte")
        << false << vieja << "15/9/2026" << enter << QDate(2026, 9, 15) << "15/09/2026" << nadie;
    QTest::newRow("anho de dos cifras pasado")
        << true << QDate() << "15/03/90" << enter << nacimiento << "15/03/1990" << nadie;
    QTest::newRow("anho de dos cifras reciente")
        << true << QDate() << "01-12-05" << tab << QDate(2005, 12, 1) << "01/12/2005" << nadie;
    QTest::newRow("sin separadores, ocho cifras")
        << false << vieja << "15031990" << tab << nacimiento << "15/03/1990" << nadie;
    QTest::newRow("sin separadores, seis cifras")
        << true << QDate() << "150390" << tab << nacimiento << "15/03/1990" << nadie;
    // The month of a shown date replaced in place: the day and the year stay.
    QTest::newRow("el mes cambiado en medio")
        << false << QDate(2026, 11, 25) << "[Inicio][Der][Der][Der][MayDer][MayDer]12" << tab
        << QDate(2026, 12, 25) << "25/12/2026" << nadie;
    QTest::newRow("bisiesto") << false << vieja << "29/02/2024" << tab << QDate(2024, 2, 29) << "29/02/2024"
                              << nadie;
    // Refused: the text stays as typed, and the field keeps no date in its place for a save.
    QTest::newRow("31 de febrero con Tab")
        << false << vieja << "31/02/2024" << tab << vieja << "31/02/2024" << nadie;
    QTest::newRow("29 de febrero no bisiesto con Enter")
        << true << QDate() << "29/02/2023" << enter << QDate() << "29/02/2023" << fechaNoValida("29/02/2023");
    QTest::newRow("mes 13") << true << vieja << "01/13/2024" << enter << vieja << "01/13/2024"
                            << fechaNoValida("01/13/2024");
    QTest::newRow("cuatro cifras ambiguas") << true << vieja << "1503" << tab << vieja << "1503" << nadie;
    QTest::newRow("sin anho con Enter")
        << false << vieja << "15/03" << enter << vieja << "15/03" << fechaNoValida("15/03");
    QTest::newRow("barras repetidas con Enter") << false << vieja << "25///09/1985" << enter << vieja
                                                << "25///09/1985" << fechaNoValida("25///09/1985");
    QTest::newRow("borrada queda vacia")
        << true << vieja << "[Retroceso]" << tab << QDate() << "Vacio" << nadie;
    QTest::newRow("borrada sin poder quedar vacia")
        << false << vieja << "[Retroceso]" << enter << vieja << ""
        << QStringLiteral("\"Fecha\": Escriba una fecha: este campo no puede quedar vacío.");
    QTest::newRow("vacia sigue vacia") << true << QDate() << "" << tab << QDate() << "Vacio" << nadie;
    // "Vacio" is what an empty field shows, not text to type into.
    QTest::newRow("en vacia tras ir al inicio")
        << true << QDate() << "[Inicio][Der]15/03/1990" << tab << nacimiento << "15/03/1990" << nadie;
    // The arrow keys move the cursor; the value changes only as the text does.
    QTest::newRow("flechas no cambian la fecha")
        << false << vieja << "[Arriba][Arriba][Abajo]" << tab << vieja << "04/07/2021" << nadie;
}

void TestTypedDateTimeEdit::fechaTecleada() {
    QFETCH(bool, vacia);
    QFETCH(QDate, antes);
    QFETCH(QString, teclas);
    QFETCH(QString, salida);
    QFETCH(QDate, despues);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);

    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    fecha->setNullable(vacia);
    fecha->setNullableDate(antes);
    teclearEn(fecha, teclas, salida);

    QCOMPARE(fecha->nullableDate(), despues);
    QCOMPARE(fecha->text(), texto);
    QCOMPARE(mensajes_, mensaje.isEmpty() ? QStringList() : QStringList(mensaje));
    // Refused or taken, Tab leaves the field; Enter stays in it.
    QCOMPARE(fecha->hasFocus(), salida == QLatin1String("Enter"));
    // A refused text is marked, and no save can take the field.
    const bool rechazada = fecha->isRefused();
    QCOMPARE(rechazada, !fecha->textProblem().isEmpty());
    QCOMPARE(rechazada,
             texto != QStringLiteral("Vacio") &&
                 texto != (despues.isValid() ? despues.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    QCOMPARE(fecha->palette().color(QPalette::Text) != QApplication::palette(fecha).color(QPalette::Text),
             rechazada);
    mensajes_.clear();
    QCOMPARE(widgets::TypedDateTimeEdit::commitAll(ventana_.get()), !rechazada);
    QCOMPARE(mensajes_.size(), rechazada ? 1 : 0);
    QCOMPARE(fecha->text(), texto);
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
    QTest::newRow("hora 25") << false << "25:00" << tab << antes << "25:00" << nadie;
    QTest::newRow("minuto 60 con Enter")
        << false << "12:60" << enter << antes << "12:60" << horaNoValida(QStringLiteral("12:60"));
    QTest::newRow("13 de la tarde") << false << "13:00 p" << enter << antes << "13:00 p"
                                    << horaNoValida(QStringLiteral("13:00 p"));
    QTest::newRow("dos puntos repetidos")
        << false << "13::05" << enter << antes << "13::05" << horaNoValida(QStringLiteral("13::05"));
    QTest::newRow("segundos donde no se guardan")
        << false << "08:00:30" << enter << antes << "08:00:30" << horaNoValida(QStringLiteral("08:00:30"));
    QTest::newRow("borrada") << false << "[Retroceso]" << enter << antes << ""
                             << QStringLiteral(
                                    "\"Hora\": Escriba una hora: este campo no puede quedar vacío.");
    // Enter then arrows, as a script did: the hour stays what the clerk sees.
    QTest::newRow("flechas tras Enter")
        << false << "13:05[Abajo][Abajo]" << enter << QTime(13, 5) << "13:05" << nadie;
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
    // After Enter, more arrows: nothing changes unseen.
    Teclear(hora, QStringLiteral("[Abajo][Arriba][Abajo]"));

    QCOMPARE(hora->time(), despues);
    QCOMPARE(hora->text(), texto);
    QCOMPARE(mensajes_, mensaje.isEmpty() ? QStringList() : QStringList(mensaje));
    QCOMPARE(hora->isRefused(),
             hora->time().toString(segundos ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")) != texto);
}

// A filled date edited with the mouse as in any text box: a double-click selects the part under
// it, a click puts the cursor where it falls; what is typed goes there, and the whole text is
// then read.
void TestTypedDateTimeEdit::elRatonEditaComoEnCualquierCaja_data() {
    QTest::addColumn<bool>("doble");   // double-click, else click
    QTest::addColumn<int>("posicion"); // where, as a cursor position in "15/09/1985"
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto"); // what the field shows after Tab
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<bool>("rechazada");
    const QDate vieja(1985, 9, 15);
    QTest::newRow("doble clic en el dia y una fecha entera") << true << 1 << "25/12/1986"
                                                             << "25/12/1986/09/1985" << vieja << true;
    QTest::newRow("doble clic en el dia y otro dia") << true << 1 << "25"
                                                     << "25/09/1985" << QDate(1985, 9, 25) << false;
    QTest::newRow("doble clic en el anho y otro anho") << true << 8 << "1986"
                                                       << "15/09/1986" << QDate(1986, 9, 15) << false;
    QTest::newRow("clic al final y el anho corregido") << false << 10 << "[Retroceso][Retroceso]86"
                                                       << "15/09/1986" << QDate(1986, 9, 15) << false;
    QTest::newRow("clic tras el dia y una cifra de mas") << false << 2 << "0"
                                                         << "150/09/1985" << vieja << true;
    QTest::newRow("clic en el mes y el mes cambiado") << false << 5 << "[Retroceso]1"
                                                      << "15/01/1985" << QDate(1985, 1, 15) << false;
}

void TestTypedDateTimeEdit::elRatonEditaComoEnCualquierCaja() {
    QFETCH(bool, doble);
    QFETCH(int, posicion);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    QFETCH(bool, rechazada);

    auto* campo = colocar<widgets::DateEdit>();
    QVERIFY(campo);
    campo->setDate(QDate(1985, 9, 15));
    antes_->setFocus();
    QTRY_VERIFY(antes_->hasFocus());
    const QPoint punto = PuntoDe(campo, posicion);
    if (doble) {
        QTest::mouseDClick(campo, Qt::LeftButton, {}, punto);
        QVERIFY(campo->hasSelectedText());
        QVERIFY2(QStringLiteral("15/09/1985").contains(campo->selectedText()),
                 qPrintable(campo->selectedText()));
    } else {
        QTest::mouseClick(campo, Qt::LeftButton, {}, punto);
        QCOMPARE(campo->cursorPosition(), posicion);
    }
    QVERIFY(campo->hasFocus());
    Teclear(campo, teclas);
    QTest::keyClick(campo, Qt::Key_Tab);

    QVERIFY(despues_->hasFocus());
    QCOMPARE(campo->text(), texto);
    QCOMPARE(campo->date(), fecha);
    QCOMPARE(campo->isRefused(), rechazada);
    QCOMPARE(widgets::TypedDateTimeEdit::commitAll(ventana_.get()), !rechazada);
    QCOMPARE(mensajes_, rechazada ? QStringList(fechaNoValida(texto)) : QStringList());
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
    widgets::DateEdit* dia = nullptr;
    widgets::TimeEdit* hora = nullptr;
    QLineEdit* campo = nullptr;
    if (fecha) {
        campo = dia = new widgets::DateEdit;
        dia->setDate(QDate(2020, 1, 1));
    } else {
        campo = hora = new widgets::TimeEdit;
        hora->setTime(QTime(8, 0));
    }
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setDefault(true);
    layout->addWidget(campo);
    layout->addWidget(aceptar);
    QString alAceptar;
    QString alEnter;
    auto valor = [&] {
        return fecha ? dia->date().toString(Qt::ISODate) : hora->time().toString(Qt::ISODate);
    };
    connect(aceptar, &QPushButton::clicked, &dialogo, [&] {
        alAceptar = valor();
        dialogo.accept();
    });
    connect(campo, &QLineEdit::returnPressed, &dialogo, [&] { alEnter = valor(); });
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    campo->setFocus();
    QTRY_VERIFY(campo->hasFocus());
    campo->selectAll();
    QTest::keyClicks(campo, fecha ? QStringLiteral("25/12/2026") : QStringLiteral("13:00"));
    QTest::keyClick(campo, Qt::Key_Return);

    const QString tecleada = fecha ? QStringLiteral("2026-12-25") : QStringLiteral("13:00:00");
    QCOMPARE(alEnter, tecleada);
    QCOMPARE(alAceptar, tecleada);
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(mensajes_, QStringList());
}

// What a window's save does first: every field's text is read, and one that is not a value stops
// the save with its message, the clerk taken back to it. Never the old value in its place.
void TestTypedDateTimeEdit::loRechazadoDetieneAlGuardar() {
    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    fecha->setNullable(true);
    fecha->setFocus();
    QTRY_VERIFY(fecha->hasFocus());
    QTest::keyClicks(fecha, QStringLiteral("02/01/2025"));
    QVERIFY(widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QCOMPARE(fecha->nullableDate(), QDate(2025, 1, 2));

    // Left with the mouse for another field: kept, marked, and the save stops on it.
    fecha->selectAll();
    QTest::keyClicks(fecha, QStringLiteral("30/02/2025"));
    QTest::mouseClick(despues_, Qt::LeftButton);
    QTRY_VERIFY(despues_->hasFocus());
    QCOMPARE(fecha->text(), QStringLiteral("30/02/2025"));
    QVERIFY(fecha->isRefused());
    QCOMPARE(mensajes_, QStringList());
    QVERIFY(!widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QCOMPARE(mensajes_, QStringList(fechaNoValida(QStringLiteral("30/02/2025"))));
    QCOMPARE(fecha->text(), QStringLiteral("30/02/2025"));
    QVERIFY(fecha->hasFocus());
    QCOMPARE(fecha->selectedText(), QStringLiteral("30/02/2025"));

    // Corrected, the mark goes.
    QTest::keyClicks(fecha, QStringLiteral("28/02/2025"));
    QVERIFY(widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QVERIFY(!fecha->isRefused());
    QCOMPARE(fecha->nullableDate(), QDate(2025, 2, 28));

    // Outside the field's range: its own message.
    mensajes_.clear();
    fecha->setNullable(false);
    fecha->setMinimumDate(QDate(2000, 1, 1));
    fecha->selectAll();
    QTest::keyClicks(fecha, QStringLiteral("31/12/1999"));
    QVERIFY(!widgets::TypedDateTimeEdit::commitAll(ventana_.get()));
    QCOMPARE(mensajes_, QStringList(QStringLiteral(
                            "\"Fecha\": La fecha debe estar entre el 01/01/2000 y el 31/12/9999.")));
    QCOMPARE(fecha->text(), QStringLiteral("31/12/1999"));
    QCOMPARE(fecha->date(), QDate(2025, 2, 28));
}

// The calendar opens with Alt+Down on the date the field shows, or on today for an empty one; a
// day chosen is the field's date.
void TestTypedDateTimeEdit::elCalendario() {
    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    fecha->setNullable(true);
    fecha->setFocus();
    QTRY_VERIFY(fecha->hasFocus());
    QTest::keyClick(fecha, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(fecha->isCalendarOpen());
    QCOMPARE(fecha->calendarWidget()->selectedDate(), QDate::currentDate());
    QTest::keyClick(fecha->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!fecha->isCalendarOpen());
    QVERIFY(fecha->isNull());

    QTest::keyClicks(fecha, QStringLiteral("10/01/2024"));
    QTest::keyClick(fecha, Qt::Key_F4);
    QTRY_VERIFY(fecha->isCalendarOpen());
    QCOMPARE(fecha->calendarWidget()->selectedDate(), QDate(2024, 1, 10));
    // Enter on the next day chooses it.
    QWidget* dias = fecha->calendarWidget()->findChild<QAbstractItemView*>();
    QVERIFY(dias);
    QTest::keyClick(dias, Qt::Key_Right);
    QTest::keyClick(dias, Qt::Key_Return);
    QTRY_VERIFY(!fecha->isCalendarOpen());
    QCOMPARE(fecha->nullableDate(), QDate(2024, 1, 11));
    QCOMPARE(fecha->text(), QStringLiteral("11/01/2024"));
}

void TestTypedDateTimeEdit::nombresDeMesEnCastellano() {
    widgets::DateEdit fecha;
    fecha.setDate(QDate(2024, 1, 10));
    QCOMPARE(fecha.locale().monthName(1), QStringLiteral("enero"));
    QCOMPARE(fecha.calendarWidget()->locale().language(), QLocale::Spanish);
    // Numbers keep the machine's own decimal separator.
    QCOMPARE(QLocale().decimalPoint(), QLocale::system().decimalPoint());
}

// A machine that writes the month first reads a typed date month first: the refusal tells the
// order the field really reads, with an example in that order, which the field would take.
void TestTypedDateTimeEdit::elRechazoDiceElOrdenDeLaFecha_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");
    const QString dia =
        QStringLiteral("\"Fecha\": \"%1\" no es una fecha válida. Escríbala como día, mes y año, "
                       "por ejemplo 15/03/2024.");
    const QString mes =
        QStringLiteral("\"Fecha\": \"%1\" no es una fecha válida. Escríbala como mes, día y año, "
                       "por ejemplo 03/15/2024.");
    QTest::newRow("C: 15/13/2024") << "C"
                                   << "15/13/2024" << dia.arg("15/13/2024");
    QTest::newRow("es_CR: 15/13/2024") << "es_CR"
                                       << "15/13/2024" << dia.arg("15/13/2024");
    QTest::newRow("en_US: 15/03/2024") << "en_US"
                                       << "15/03/2024" << mes.arg("15/03/2024");
    QTest::newRow("en_US: 31/11/2026") << "en_US"
                                       << "31/11/2026" << mes.arg("31/11/2026");
}

void TestTypedDateTimeEdit::elRechazoDiceElOrdenDeLaFecha() {
    QFETCH(QString, locale);
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    const QLocale antes;
    QLocale::setDefault(QLocale(locale));
    const auto restaurar = qScopeGuard([&] { QLocale::setDefault(antes); });
    auto* fecha = colocar<widgets::DateEdit>();
    QVERIFY(fecha);
    teclearEn(fecha, tecleado, QStringLiteral("Enter"));
    QCOMPARE(mensajes_, QStringList{mensaje});
    QCOMPARE(fecha->text(), tecleado);
    // The example is a date the field takes as it says.
    const QString ejemplo = mensaje.section(QStringLiteral("por ejemplo "), 1).chopped(1);
    mensajes_.clear();
    teclearEn(fecha, ejemplo, QStringLiteral("Enter"));
    QCOMPARE(mensajes_, QStringList());
    QCOMPARE(fecha->date(), QDate(2024, 3, 15));
}

QTEST_MAIN(TestTypedDateTimeEdit)
#include "tst_typeddatetimeedit.moc"
