// A line edit whose panel is kept drawn looks, in every state it passes through, exactly as one
// whose panel the style draws each time: a change of state, colours or size never shows an old
// panel.
#include "platform/widgets/cachedpanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>

#include <functional>

class TestCachedPanel : public QObject {
    Q_OBJECT
private slots:
    void looksAsTheStyleDrawsIt_data();
    void looksAsTheStyleDrawsIt();
};

using Cambio = std::function<void(QLineEdit&)>;
Q_DECLARE_METATYPE(Cambio)

namespace {

// The edit with the focus, drawn once it has it.
QImage conFoco(QLineEdit& edit) {
    edit.setFocus();
    if (!QTest::qWaitFor([&edit] { return edit.hasFocus(); }))
        return {};
    return edit.grab().toImage();
}

} // namespace

void TestCachedPanel::looksAsTheStyleDrawsIt_data() {
    QTest::addColumn<Cambio>("cambio");
    QTest::addColumn<bool>("foco");
    const Cambio nada = [](QLineEdit&) {};
    QTest::newRow("as it is") << nada << false;
    QTest::newRow("another figure") << Cambio([](QLineEdit& e) { e.setText(QStringLiteral("117.496,89")); })
                                    << false;
    QTest::newRow("focus") << nada << true;
    QTest::newRow("other base colour") << Cambio([](QLineEdit& e) {
        QPalette p = e.palette();
        p.setColor(QPalette::Base, QColor(0xF8, 0xC8, 0xAB));
        e.setPalette(p);
    }) << false;
    QTest::newRow("disabled") << Cambio([](QLineEdit& e) { e.setEnabled(false); }) << false;
    QTest::newRow("read-only") << Cambio([](QLineEdit& e) { e.setReadOnly(true); }) << false;
    QTest::newRow("no frame") << Cambio([](QLineEdit& e) { e.setFrame(false); }) << false;
    QTest::newRow("wider") << Cambio([](QLineEdit& e) { e.setFixedWidth(230); }) << false;
}

void TestCachedPanel::looksAsTheStyleDrawsIt() {
    QFETCH(Cambio, cambio);
    QFETCH(bool, foco);
    // Side by side in one window, so both are drawn with the same activation.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* kept = new QLineEdit(QStringLiteral("454.522,42"), &window);
    auto* plain = new QLineEdit(QStringLiteral("454.522,42"), &window);
    for (QLineEdit* e : {kept, plain}) {
        e->setFixedWidth(152);
        layout->addWidget(e);
    }
    // The focus starts elsewhere, so neither shows it but when the row asks.
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    layout->addStretch();
    widgets::keepPanelsDrawn({kept});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    elsewhere->setFocus();
    QVERIFY(QTest::qWaitFor([elsewhere] { return elsewhere->hasFocus(); }));
    // Drawn once first, so a stale panel would be in the cache when the state changes.
    QCOMPARE(kept->grab().toImage(), plain->grab().toImage());
    cambio(*kept);
    cambio(*plain);
    if (foco) {
        const QImage keptImage = conFoco(*kept);
        QVERIFY(!keptImage.isNull());
        QCOMPARE(keptImage, conFoco(*plain));
        return;
    }
    QCOMPARE(kept->grab().toImage(), plain->grab().toImage());
}

QTEST_MAIN(TestCachedPanel)
#include "tst_cachedpanel.moc"
