// A date typed into a date field in one go, under the machine's own regional settings (the suite
// runs it under C and again under es_CR): whole dates, two-digit years, no separators, dates that
// do not exist, and an emptied field.
#include "platform/widgets/nullabledateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Day, month and year in the order the machine writes them, with its separator.
QString enOrden(int dia, int mes, const QString& anho, const QString& separador = QStringLiteral("/")) {
    // Each part is keyed by where d, M or y first appears in the short date format, and QMap keeps
    // its keys sorted, so values() returns the parts in the format's order. For a format like
    // "dd/MM/yy", keys 0, 3 and 6 turn (15, 3, "1990") into "15/03/1990".
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    QMap<qsizetype, QString> partes;
    // Day and month are padded to two digits, so 3 becomes "03".
    partes.insert(formato.indexOf(QLatin1Char('d')), QStringLiteral("%1").arg(dia, 2, 10, QLatin1Char('0')));
    partes.insert(formato.indexOf(QLatin1Char('M')), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    partes.insert(formato.indexOf(QLatin1Char('y')), anho);
    // An empty separator runs the parts together, giving for example "15031990".
    return partes.values().join(separador);
}

} // namespace

class TestNullableDateEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fechaTecleada_data();
    void fechaTecleada();
    void guardarTomaLaFechaAunSinSalir();
    void nombresDeMesEnCastellano();

private:
    std::unique_ptr<QWidget> ventana_;
    QLineEdit* antes_ = nullptr;
    widgets::NullableDateEdit* fecha_ = nullptr;
    QLineEdit* despues_ = nullptr;
    QStringList mensajes_;
};

void TestNullableDateEdit::init() {
    mensajes_.clear();
    // The handler is static. Each run points it at this run's list, cleared just before, so the
    // checks count only this row's messages.
    widgets::NullableDateEdit::setInvalidDateHandler(
        [this](QWidget*, const QString& mensaje) { mensajes_ << mensaje; });
    // Replacing ventana_ deletes the previous run's window together with the three fields the
    // layout gave it.
    ventana_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(ventana_.get());
    antes_ = new QLineEdit;
    fecha_ = new widgets::NullableDateEdit;
    despues_ = new QLineEdit;
    // antes_ and despues_ sit before and after the date field, so Tab can enter the field and the
    // place focus lands shows whether leaving it was allowed.
    for (QWidget* w :
         {static_cast<QWidget*>(antes_), static_cast<QWidget*>(fecha_), static_cast<QWidget*>(despues_)})
        layout->addWidget(w);
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
}

void TestNullableDateEdit::fechaTecleada_data() {
    QTest::addColumn<QDate>("antes");
    QTest::addColumn<QString>("teclas"); // "\b" is Backspace
    QTest::addColumn<QDate>("despues");  // invalid: the field is empty
    QTest::addColumn<bool>("rechazada");

    const QDate nacimiento(1990, 3, 15);
    const QDate vieja(2021, 7, 4);
    QTest::newRow("completa en vacio")
        << QDate() << enOrden(15, 3, QStringLiteral("1990")) << nacimiento << false;
    QTest::newRow("completa sobre otra")
        << vieja << enOrden(15, 3, QStringLiteral("1990")) << nacimiento << false;
    QTest::newRow("un digito por parte")
        << QDate()
        << enOrden(15, 3, QStringLiteral("1990")).replace(QStringLiteral("03"), QStringLiteral("3"))
        << nacimiento << false;
    // A two-digit year 90 is read as 1990, and 05 below as 2005.
    QTest::newRow("anho de dos cifras pasado")
        << QDate() << enOrden(15, 3, QStringLiteral("90")) << nacimiento << false;
    QTest::newRow("anho de dos cifras reciente")
        << QDate() << enOrden(1, 12, QStringLiteral("05"), QStringLiteral("-")) << QDate(2005, 12, 1)
        << false;
    // Runs of eight or six digits are split into the machine's day, month and year order.
    QTest::newRow("sin separadores, ocho cifras")
        << vieja << enOrden(15, 3, QStringLiteral("1990"), QString()) << nacimiento << false;
    QTest::newRow("sin separadores, seis cifras")
        << QDate() << enOrden(15, 3, QStringLiteral("90"), QString()) << nacimiento << false;
    QTest::newRow("bisiesto") << QDate() << enOrden(29, 2, QStringLiteral("2024")) << QDate(2024, 2, 29)
                              << false;
    // A rejected date leaves the earlier date in place, or the field empty if it was empty.
    QTest::newRow("31 de febrero") << vieja << enOrden(31, 2, QStringLiteral("2024")) << vieja << true;
    QTest::newRow("29 de febrero no bisiesto")
        << QDate() << enOrden(29, 2, QStringLiteral("2023")) << QDate() << true;
    QTest::newRow("mes 13") << vieja << enOrden(1, 13, QStringLiteral("2024")) << vieja << true;
    // "1503" and "15/03" are written out directly rather than through enOrden, as neither has a
    // year in any order.
    QTest::newRow("cuatro cifras ambiguas") << vieja << QStringLiteral("1503") << vieja << true;
    QTest::newRow("sin anho") << vieja << QStringLiteral("15/03") << vieja << true;
    QTest::newRow("borrada queda vacia") << vieja << QStringLiteral("\b") << QDate() << false;
    QTest::newRow("vacia sigue vacia") << QDate() << QString() << QDate() << false;
}

void TestNullableDateEdit::fechaTecleada() {
    QFETCH(QDate, antes);
    QFETCH(QString, teclas);
    QFETCH(QDate, despues);
    QFETCH(bool, rechazada);

    fecha_->setNullableDate(antes);
    antes_->setFocus();
    // Reaching the field by Tab from antes_ enters it the way a user would.
    QTest::keyClick(antes_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fecha_);
    for (const QChar c : teclas) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(fecha_, Qt::Key_Backspace);
        else
            QTest::keyClick(fecha_, c.toLatin1());
    }
    // One Tab leaves the field, whatever was typed.
    QTest::keyClick(fecha_, Qt::Key_Tab);
    // Lets the events queued by leaving the field be handled before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(fecha_->nullableDate(), despues);
    if (rechazada) {
        // A rejection reports once, with the typed text in its message, and keeps the focus in the
        // field.
        QCOMPARE(mensajes_.size(), 1);
        QVERIFY2(mensajes_.first().contains(teclas), qPrintable(mensajes_.first()));
        QVERIFY(fecha_->hasFocus());
    } else {
        QCOMPARE(mensajes_, QStringList());
        QVERIFY(despues_->hasFocus());
    }
    // An emptied field shows its nullText instead of a date.
    if (!despues.isValid())
        QCOMPARE(fecha_->text(), fecha_->nullText());
}

void TestNullableDateEdit::guardarTomaLaFechaAunSinSalir() {
    fecha_->setFocus();
    QTest::keyClicks(fecha_, enOrden(2, 1, QStringLiteral("2025")));
    // commitText takes the typed date while the focus stays in the field, and returns true when it
    // succeeds.
    QVERIFY(fecha_->commitText());
    QCOMPARE(fecha_->nullableDate(), QDate(2025, 1, 2));

    // Selecting everything first makes the new keys replace the old text.
    fecha_->selectAll();
    QTest::keyClicks(fecha_, enOrden(30, 2, QStringLiteral("2025")));
    // 30 February 2025 does not exist, so textProblem reports it, commitText refuses, and the date
    // stays 2 January 2025.
    QVERIFY(!fecha_->textProblem().isEmpty());
    QVERIFY(!fecha_->commitText());
    QCOMPARE(fecha_->nullableDate(), QDate(2025, 1, 2));
}

void TestNullableDateEdit::nombresDeMesEnCastellano() {
    fecha_->setNullableDate(QDate(2024, 1, 10));
    // Month names are Spanish whichever locale the suite runs under, C included.
    QCOMPARE(fecha_->locale().monthName(1), QStringLiteral("enero"));
    QCOMPARE(fecha_->calendarWidget()->locale().language(), QLocale::Spanish);
    // Numbers keep the machine's own decimal separator.
    QCOMPARE(QLocale().decimalPoint(), QLocale::system().decimalPoint());
}

QTEST_MAIN(TestNullableDateEdit)
#include "tst_nullabledateedit.moc"
