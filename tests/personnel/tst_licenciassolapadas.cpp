// Leave over leave of the same employee, through the three dialogs that store it: a vacation over
// another vacation is refused (its days would come off the balance twice); an absence, a disability
// certificate or a vacation over other leave asks first, naming the leave already there, and is
// stored only on Yes. The day of return is no day of vacation.

#include "personnel/uboletavacaciones.h"
#include "personnel/ufichaincapacidad.h"
#include "personnel/unuevaausencia.h"
#include "platform/widgets/dateedit.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/licenciasprueba.h"

#include <QPushButton>

namespace {

// Ana (10) is on vacation from 14 to 17 December (back on the 18th), was absent on the 16th, and is
// on disability leave from 20 to 22 December.
const QString kEnVacaciones = QStringLiteral("- vacaciones del 14/12/2024 al 17/12/2024");
const QString kEnIncapacidad = QStringLiteral("- incapacidad N° INC-9 del 20/12/2024 al 22/12/2024");
const QString kPregunta = QStringLiteral("¿Desea continuar con la operación?");

QString Un(const QString& fecha) {
    return QStringLiteral("El %1 el empleado ya tiene otra licencia:").arg(fecha);
}
QString Entre(const QString& desde, const QString& hasta) {
    return QStringLiteral("Entre el %1 y el %2 el empleado ya tiene otra licencia:").arg(desde, hasta);
}

} // namespace

class TestLicenciasSolapadas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::CostaRica)); }
    void solapes_data();
    void solapes();
};

void TestLicenciasSolapadas::solapes_data() {
    QTest::addColumn<QString>("licencia"); // what is entered: vacaciones, ausencia, incapacidad
    QTest::addColumn<int>("empleado");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");     // the last day (of a vacation: the day before the return)
    QTest::addColumn<bool>("responde");   // the answer to a question
    QTest::addColumn<QString>("mensaje"); // empty: none
    QTest::addColumn<bool>("guardada");

    const QDate d(2024, 12, 1);
    auto dia = [&](int n) { return d.addDays(n - 1); };
    QTest::newRow("vacaciones sobre vacaciones: rechazadas")
        << "vacaciones" << 10 << dia(16) << dia(18) << true
        << QStringLiteral(
               "El empleado ya tiene vacaciones del 14/12/2024 al 17/12/2024, que coinciden con esta "
               "solicitud: los mismos días no pueden descontarse dos veces del saldo.")
        << false;
    QTest::newRow("vacaciones desde el día del regreso")
        << "vacaciones" << 10 << dia(18) << dia(19) << true << QString() << true;
    QTest::newRow("vacaciones de otro empleado")
        << "vacaciones" << 13 << dia(15) << dia(16) << true << QString() << true;
    QTest::newRow("vacaciones sobre una incapacidad, no")
        << "vacaciones" << 10 << dia(19) << dia(21) << false
        << QStringList{Entre("19/12/2024", "21/12/2024"), kEnIncapacidad, kPregunta}.join('\n') << false;
    QTest::newRow("ausencia en vacaciones, sí")
        << "ausencia" << 10 << dia(15) << dia(15) << true
        << QStringList{Un("15/12/2024"), kEnVacaciones, kPregunta}.join('\n') << true;
    QTest::newRow("ausencia en vacaciones, no")
        << "ausencia" << 10 << dia(17) << dia(17) << false
        << QStringList{Un("17/12/2024"), kEnVacaciones, kPregunta}.join('\n') << false;
    // The same absence twice is refused before anything is asked: no answer would store it.
    QTest::newRow("ausencia repetida en vacaciones")
        << "ausencia" << 10 << dia(16) << dia(16) << true
        << QStringLiteral("El empleado ya tiene una ausencia registrada el 16/12/2024.") << false;
    QTest::newRow("ausencia el día del regreso")
        << "ausencia" << 10 << dia(18) << dia(18) << true << QString() << true;
    QTest::newRow("ausencia en una incapacidad")
        << "ausencia" << 10 << dia(22) << dia(22) << false
        << QStringList{Un("22/12/2024"), kEnIncapacidad, kPregunta}.join('\n') << false;
    QTest::newRow("incapacidad dentro de vacaciones, sí")
        << "incapacidad" << 10 << dia(16) << dia(17) << true
        << QStringList{Entre("16/12/2024", "17/12/2024"), kEnVacaciones, kPregunta}.join('\n') << true;
    QTest::newRow("incapacidad sobre vacaciones e incapacidad, no")
        << "incapacidad" << 10 << dia(17) << dia(20) << false
        << QStringList{Entre("17/12/2024", "20/12/2024"), kEnVacaciones, kEnIncapacidad, kPregunta}.join('\n')
        << false;
    QTest::newRow("incapacidad entre las dos")
        << "incapacidad" << 10 << dia(18) << dia(19) << true << QString() << true;
}

void TestLicenciasSolapadas::solapes() {
    QFETCH(QString, licencia);
    QFETCH(int, empleado);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(bool, responde);
    QFETCH(QString, mensaje);
    QFETCH(bool, guardada);
    BasePersonal base(false);
    base.base.exec(
        QStringLiteral("insert into VACACIONES (ID_VACACION, ID_EMPLEADO, ID_USUARIO, FECHA_INICIO, DIAS, "
                       "FECHA_FINAL, DIAS_RESTANTES) values (1, 10, 1, '2024-12-14', 4, '2024-12-18', 8)"));
    base.base.exec(
        QStringLiteral("insert into INCAPACIDADES (ID_INCAPACIDAD, ID_PERSONAL, NO_AVISO, CENTRO_ASISTENCIA, "
                       "MEDICO_TRATANTE, CODIGO_MEDICO, NUMERO_SEGURO_SOCIAL, FECHA_DESDE, FECHA_HASTA, "
                       "FECHA_EMISION) values (1, 10, 'INC-9', 'Clínica', 'Dr. Mora', 'M1', '9-999', "
                       "'2024-12-20', '2024-12-22', '2024-12-20')"));
    base.base.exec(QStringLiteral("insert into AUSENCIAS (ID_AUSENCIA, ID_PERSONAL, FECHA, JUSTIFICADA) "
                                  "values (1, 10, '2024-12-16', 'N')"));
    base.base.exec(QStringLiteral("set generator GEN_AUSENCIAS_ID to 1"));
    base.base.exec(QStringLiteral("set generator GEN_VACACIONES_ID to 1"));
    base.base.exec(QStringLiteral("set generator GEN_INCAPACIDADES_ID to 1"));
    const auto contar = [&] {
        return base
            .leer(
                QStringLiteral("select (select count(*) from VACACIONES) + (select count(*) from AUSENCIAS) "
                               "+ (select count(*) from INCAPACIDADES) from RDB$DATABASE"))
            .toInt();
    };
    const int antes = contar();
    RespuestaCajas cajas(responde ? QMessageBox::Yes : QMessageBox::No);

    std::unique_ptr<QDialog> dialogo;
    if (licencia == QLatin1String("vacaciones")) {
        dialogo = std::make_unique<TfrmBoletaVacaciones>(*base.datos, 1);
        dialogo->show();
        QVERIFY(
            ElegirEnCombo(*dialogo->findChild<QComboBox*>(QStringLiteral("lookupNombreEmpleado")), empleado));
        dialogo->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaSalida"))->setDate(desde);
        dialogo->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaRegreso"))->setDate(hasta.addDays(1));
    } else if (licencia == QLatin1String("ausencia")) {
        dialogo = std::make_unique<TfrmNuevaAusencia>(*base.datos, 1);
        dialogo->show();
        QVERIFY(
            ElegirEnCombo(*dialogo->findChild<QComboBox*>(QStringLiteral("lookupCodEmpleado")), empleado));
        dialogo->findChild<widgets::DateEdit*>(QStringLiteral("eddtFechaAusencia"))
            ->setNullableDate(desde);
    } else {
        auto ficha = std::make_unique<TfrmFichaIncapacidad>(*base.datos);
        ficha->InicializarFechas();
        dialogo = std::move(ficha);
        dialogo->show();
        LlenarIncapacidad(*dialogo, empleado, desde, hasta);
    }
    dialogo->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();

    QCOMPARE(cajas.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(contar(), antes + (guardada ? 1 : 0));
    // Whatever is not stored leaves the dialog open to change it.
    QCOMPARE(dialogo->isVisible(), !guardada);
    // A vacation refused or not stored takes nothing off the balance.
    QCOMPARE(base.leer(QStringLiteral("select DIAS_VACACIONES_HABILES from PERSONAL where ID_PERSONAL = 10"))
                 .toInt(),
             licencia == QLatin1String("vacaciones") && guardada && empleado == 10 ? 12 - 2 : 12);
}

QTEST_MAIN(TestLicenciasSolapadas)
#include "tst_licenciassolapadas.moc"
