// Two clerks on one database, each with the program's own data module on a connection of its
// own: both read the same record and save it. A later save of a field the other clerk changed in
// the meantime is refused and keeps the clerk's typing; saves of different fields both go in.

#include "core/udatos.h"
#include "tests/payroll/liquidacionprueba.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <chrono>
#include <thread>

namespace {

constexpr int Empresa = 1;
constexpr int Liquidacion = 7;
constexpr int Ana = 10;
constexpr int LineaBasico = 500;

// A second clerk: another data module attached to the same database.
struct OtroUsuario {
    explicit OtroUsuario(const BaseLiquidacion& base) {
        datos = std::make_unique<TdmSueldos>(base.carpeta.path());
        datos->Conectar(base.base.options());
        datos->ActivarTablas();
    }
    std::unique_ptr<TdmSueldos> datos;
};

data::Table& tabla(TdmSueldos& datos, const QString& nombre) {
    return nombre == QLatin1String("PERSONAL") ? *datos.ibtbPersonal : *datos.ibtbRecibos;
}

} // namespace

class TestDosUsuarios : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void guardadosDelMismoRegistro_data();
    void guardadosDelMismoRegistro();
    void registroQueOtroEstaGuardando();
    void guardadoQueEsperoAlOtroUsuario_data();
    void guardadoQueEsperoAlOtroUsuario();
    void registroQueOtroBorro();

private:
    std::unique_ptr<BaseLiquidacion> base_;
};

void TestDosUsuarios::init() {
    base_ = std::make_unique<BaseLiquidacion>();
    base_->Empresa(Empresa);
    base_->Liquidacion(Liquidacion, Empresa);
    base_->Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"));
    base_->base.exec(
        QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ID_EMPRESA, "
                       "ITEM, CONCEPTO, FORMULA, TIPO, IMPORTE, CANTIDAD) values (:id, :p, :l, :e, "
                       "'1', 'Salario', 'BASICO', 1, 10000, 0)"),
        {{QStringLiteral("id"), LineaBasico},
         {QStringLiteral("p"), Ana},
         {QStringLiteral("l"), Liquidacion},
         {QStringLiteral("e"), Empresa}});
    base_->Activar();
}

void TestDosUsuarios::cleanup() {
    base_.reset();
}

void TestDosUsuarios::guardadosDelMismoRegistro_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("clave");
    QTest::addColumn<QString>("campoA");
    QTest::addColumn<QVariant>("valorA");
    QTest::addColumn<QString>("campoB");
    QTest::addColumn<QVariant>("valorB");
    QTest::addColumn<bool>("rechazado");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("queda");

    const QString personal = QStringLiteral("select BASICO || '|' || NUMERO_TELEFONO from PERSONAL");
    const QString recibos = QStringLiteral("select IMPORTE || '|' || CANTIDAD from RECIBOS");
    QTest::newRow("same salary") << "PERSONAL" << Ana << "BASICO" << QVariant(11000.0) << "BASICO"
                                 << QVariant(12000.0) << true << personal << "11000.0000|2222-2222";
    QTest::newRow("salary and phone")
        << "PERSONAL" << Ana << "BASICO" << QVariant(11000.0) << "NUMERO_TELEFONO"
        << QVariant(QStringLiteral("8888-8888")) << false << personal << "11000.0000|8888-8888";
    QTest::newRow("same receipt amount")
        << "RECIBOS" << LineaBasico << "IMPORTE" << QVariant(10500.0) << "IMPORTE" << QVariant(9000.0) << true
        << recibos << "10500.0000|0.0000";
    QTest::newRow("amount and quantity")
        << "RECIBOS" << LineaBasico << "IMPORTE" << QVariant(10500.0) << "CANTIDAD" << QVariant(3) << false
        << recibos << "10500.0000|3.0000";
}

void TestDosUsuarios::guardadosDelMismoRegistro() {
    QFETCH(QString, tabla);
    QFETCH(int, clave);
    QFETCH(QString, campoA);
    QFETCH(QVariant, valorA);
    QFETCH(QString, campoB);
    QFETCH(QVariant, valorB);
    QFETCH(bool, rechazado);
    QFETCH(QString, consulta);
    QFETCH(QString, queda);

    OtroUsuario otro(*base_);
    data::Table& a = ::tabla(*base_->datos, tabla);
    data::Table& b = ::tabla(*otro.datos, tabla);
    // Both clerks have the record on screen before either saves.
    for (data::Table* t : {&a, &b}) {
        t->refresh();
        QVERIFY(t->moveToKey(clave));
        t->edit();
    }
    a.setValue(campoA, valorA);
    b.setValue(campoB, valorB);
    a.post();

    QString mensaje;
    try {
        b.post();
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    QCOMPARE(!mensaje.isEmpty(), rechazado);
    const auto leer = [&] {
        db::Transaction lectura(base_->base.connection());
        return db::queryValue(lectura, consulta).toString();
    };
    QCOMPARE(leer(), queda);
    if (!rechazado)
        return;

    QVERIFY2(mensaje.startsWith(QStringLiteral("Otro usuario modificó este registro")), qPrintable(mensaje));
    // It names what the other clerk changed.
    QVERIFY2(mensaje.contains(QStringLiteral("\nCampos que cambió: %1.\n").arg(campoA)), qPrintable(mensaje));
    // The refused clerk still has the record in edit with what he typed.
    QCOMPARE(b.state(), data::Dataset::State::Edit);
    QCOMPARE(data::toDouble(b.value(campoB)), valorB.toDouble());
    // Reloading shows the other clerk's value, and the change made again is saved.
    b.cancel();
    b.refresh();
    QVERIFY(b.moveToKey(clave));
    QCOMPARE(data::toDouble(b.value(campoA)), valorA.toDouble());
    b.edit();
    b.setValue(campoB, valorB);
    b.post();
    QCOMPARE(leer().section(QLatin1Char('|'), 0, 0).toDouble(), valorB.toDouble());
}

// The other clerk's save is under way (not yet committed) for longer than a save waits: the wait
// ends with a message in Spanish that says so and names the fields not saved, and the row stays in
// edit.
void TestDosUsuarios::registroQueOtroEstaGuardando() {
    db::Connection otro;
    otro.attach(base_->base.options());
    db::Transaction guardando(otro);
    db::Statement(guardando, QStringLiteral("update PERSONAL set BASICO = 1 where ID_PERSONAL = 10"))
        .execute();

    data::Table& personal = *base_->datos->ibtbPersonal;
    personal.refresh();
    QVERIFY(personal.moveToKey(Ana));
    personal.edit();
    personal.setValue(QStringLiteral("BASICO"), 12000.0);
    QString mensaje;
    try {
        personal.post();
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    guardando.rollback();
    QCOMPARE(mensaje,
             QStringLiteral("Otro usuario está modificando el mismo registro en este momento, y sus "
                            "cambios no se guardaron.\nCampos que usted cambió: BASICO.\nEspere un "
                            "momento y vuelva a intentarlo; si el aviso se repite, cancele y vuelva a "
                            "hacer sus cambios."));
    QCOMPARE(personal.state(), data::Dataset::State::Edit);
}

// The other clerk's save holds the row while this one saves: this save waits, and once the other
// is committed the engine reads the row again, so the save goes in at its first attempt when the
// other changed another field, and is refused naming the field when it changed the same one.
void TestDosUsuarios::guardadoQueEsperoAlOtroUsuario_data() {
    QTest::addColumn<QString>("campoOtro");
    QTest::addColumn<bool>("rechazado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("otro campo") << "NUMERO_TELEFONO" << false << "12000.0000|8888-8888";
    QTest::newRow("el mismo campo") << "BASICO" << true << "1.0000|2222-2222";
}

void TestDosUsuarios::guardadoQueEsperoAlOtroUsuario() {
    QFETCH(QString, campoOtro);
    QFETCH(bool, rechazado);
    QFETCH(QString, queda);
    db::Connection otro;
    otro.attach(base_->base.options());
    db::Transaction guardando(otro);
    db::Statement cambio(guardando,
                         QStringLiteral("update PERSONAL set %1 = :v where ID_PERSONAL = 10").arg(campoOtro));
    cambio.bind(QStringLiteral("v"),
                campoOtro == QLatin1String("BASICO") ? QVariant(1) : QVariant("8888-8888"));
    cambio.execute();

    data::Table& personal = *base_->datos->ibtbPersonal;
    personal.refresh();
    QVERIFY(personal.moveToKey(Ana));
    personal.edit();
    personal.setValue(QStringLiteral("BASICO"), 12000.0);
    // The other save is committed once this one waits on the row.
    std::thread otroConfirma([&] {
        db::Connection vigia;
        vigia.attach(base_->base.options());
        const QDeadlineTimer limite(60000);
        while (!limite.hasExpired()) {
            db::Transaction mira(vigia, {db::Isolation::ReadCommitted, true, 0});
            if (db::queryValue(mira, QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 "
                                                    "and MON$ATTACHMENT_ID <> current_connection "
                                                    "and MON$SQL_TEXT containing 'update' "
                                                    "and MON$SQL_TEXT containing 'PERSONAL'"))
                    .toInt() > 0)
                break;
            // Paces the polling only: the commit follows the state, however long it takes.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        guardando.commit();
    });
    QString mensaje;
    try {
        personal.post();
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    otroConfirma.join();
    QCOMPARE(!mensaje.isEmpty(), rechazado);
    if (rechazado) {
        QVERIFY2(mensaje.startsWith(QStringLiteral("Otro usuario modificó este registro")),
                 qPrintable(mensaje));
        QVERIFY2(mensaje.contains(QStringLiteral("Campos que cambió: BASICO.")), qPrintable(mensaje));
        QCOMPARE(personal.state(), data::Dataset::State::Edit);
        personal.cancel();
    }
    db::Transaction lectura(base_->base.connection());
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select BASICO || '|' || NUMERO_TELEFONO from PERSONAL"))
                 .toString(),
             queda);
}

// The other clerk deleted the line this one is editing: the save says so in the clerk's words and
// the line stays in edit; nothing comes back.
void TestDosUsuarios::registroQueOtroBorro() {
    OtroUsuario otro(*base_);
    data::Table& a = *base_->datos->ibtbRecibos;
    a.refresh();
    QVERIFY(a.moveToKey(LineaBasico));
    a.edit();
    a.setValue(QStringLiteral("IMPORTE"), 10500.0);
    data::Table& b = *otro.datos->ibtbRecibos;
    b.refresh();
    QVERIFY(b.moveToKey(LineaBasico));
    b.remove();

    QString mensaje;
    try {
        a.post();
    } catch (const db::Error& e) {
        mensaje = e.message();
    }
    QCOMPARE(mensaje, QStringLiteral("No se pudo guardar: otro usuario borró este registro mientras usted lo "
                                     "editaba.\nCancele la edición para ver los datos actuales."));
    QCOMPARE(a.state(), data::Dataset::State::Edit);
    db::Transaction lectura(base_->base.connection());
    QCOMPARE(db::queryValue(lectura, QStringLiteral("select count(*) from RECIBOS")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestDosUsuarios)
#include "tst_dosusuarios.moc"
