// The formula engine and the payroll variables against a real database: two companies that
// share a concept code, employees with cents in their basic salary and categories in each
// category table, closed and active runs paid around a fixed "today".
#include "payroll/formulador.h"
#include "payroll/interpretevariables.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <limits>
#include <memory>
#include <tuple>

namespace {

// Every range in these tests is measured back from this fixed day. Run 20 (LiquidacionActual) and
// runs 32 and 205 are paid on it, so rows can test the range's last day.
const QDate Hoy(2024, 3, 15);
const int Empresa = 1;
const int OtraEmpresa = 2;
// The active run of Empresa, paid on Hoy. Most computations treat it as the run being paid, so the
// closed runs before it form the employee's history.
const int LiquidacionActual = 20;

// The brackets of the worked examples: 10 % above 700, 15 % above 900.
TTramosImpuestoSalario Tramos() {
    // Only the four values are relied on, through the worked examples: a gross of 800 owes 10, 900
    // owes 20 and 980 owes 32.
    return {10.0, 15.0, 700.0, 900.0};
}

// The "." separator makes results print like "0.6667", so the expected texts below can be written
// literally. An invalid date is passed on as given (see sinDiaFijoCalculaConElDiaDelCalculo).
TEntornoFormulas Entorno(const QDate& hoy = Hoy) {
    TEntornoFormulas entorno;
    entorno.Tramos = Tramos();
    entorno.Hoy = hoy;
    entorno.SeparadorDecimal = QStringLiteral(".");
    return entorno;
}

// The digits without the point become the unscaled integer, and the number of decimals becomes the
// scale. So "5000.50" is {500050, 2}, "1234.5" is {12345, 1} and "0" is {0, 0}. No amount ever
// passes through a double on its way into the database.
QVariant Importe(const char* texto) {
    // Exact amounts, as the database keeps them.
    const QString t = QString::fromLatin1(texto);
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    const QString decimales = punto < 0 ? QString() : t.mid(punto + 1);
    const QString entero = punto < 0 ? t : t.left(punto);
    return QVariant::fromValue(
        db::Numeric{(entero + decimales).toLongLong(), static_cast<int>(decimales.size())});
}

// The expected text for an identifier the engine cannot resolve. It must match the engine's
// message character for character, so its spelling stays as it is.
QString Indefinido(const QString& nombre) {
    return QStringLiteral("Idententificador no definido \"%1\"").arg(nombre);
}

const QString Sintaxis = QStringLiteral("Por favor revisar la sintaxis de la formula.");

// Tells a computed value from an error message. Rows compare which of the two kinds the check and
// the pay run return, not only the texts.
bool EsNumero(const QString& texto) {
    bool ok = false;
    texto.toDouble(&ok);
    return ok;
}

} // namespace

// One database is seeded once in initTestCase, and every engine and variable reader in the slots
// reads it through the single transaction lectura_. Rows therefore share all data, and no slot
// writes to it.
class TestFormulador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Each *_data slot feeds its rows, by column name, to the slot of the same name without the
    // suffix.
    void variables_data();
    void variables();
    void sinDiaFijoCalculaConElDiaDelCalculo();
    void historiaDelEmpleado_data();
    void historiaDelEmpleado();
    void impuestoProgresivo_data();
    void impuestoProgresivo();
    void impuestoNoBajaCuandoSubeElBruto();
    void fallosDeVariablesSeLanzan();

    void identificadoresDeLaEmpresa();
    void conceptosQueUsan_data();
    void conceptosQueUsan();

    void resultados_data();
    void resultados();
    void textoImporte_data();
    void textoImporte();
    void comprobaciones_data();
    void comprobaciones();
    void comprobacionYCalculoCoinciden_data();
    void comprobacionYCalculoCoinciden();
    void comprobacionConCerosDifiereSoloEnValores();
    void unMotorReutilizadoDaLoMismoQueUnoNuevo();

private:
    // The engine that computes one receipt line. The line's company, run, employee, quantity and
    // amount decide what the variables read, and hoy decides the date ranges.
    std::unique_ptr<TFormulador> Motor(const TDatosLinea& linea, const QDate& hoy = Hoy);
    // The engine that only knows a company and checks formulas. Every variable reads as 0 there,
    // as comprobaciones shows.
    std::unique_ptr<TFormulador> MotorComprobacion(int idEmpresa = Empresa);
    void Concepto(int id, const QString& codigo, const QString& formula, int idEmpresa);
    void Empleado(int id, const QVariant& basico, int nroCategoria, const QVariant& idCategoria);
    void Liquidacion(int id, const QDate& pago, const QString& activa, int idEmpresa);
    void Linea(int idPersonal, int idLiquidacion, int tipo, const char* importe, int idEmpresa = Empresa);
    void CerrarLiquidaciones();

    // Created first and destroyed last. Every other member reads or writes through its connection.
    std::unique_ptr<testsupport::TestDatabase> base_;
    // Runs to close once all lines are in. Liquidacion fills it and CerrarLiquidaciones empties
    // nothing, so it must run only once.
    QList<int> cerradas_;
    // Opened after seeding ends and shared by all engines. Reset before base_ so the transaction
    // never outlives its connection.
    std::unique_ptr<db::Transaction> lectura_;
    // The next ID_RECIBOS. The same number also makes ITEM 'L' followed by that id, so no two
    // lines share an item.
    int siguienteRecibo_ = 1;
};

// Every concept gets TIPO 1 and the description "Concept " followed by its code. Only the code,
// formula and company matter to the tests.
void TestFormulador::Concepto(int id, const QString& codigo, const QString& formula, int idEmpresa) {
    base_->exec(
        QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, ID_EMPRESA) "
                       "values (:id, :codigo, :descripcion, :formula, 1, :empresa)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("codigo"), codigo},
         {QStringLiteral("descripcion"), QStringLiteral("Concepto ") + codigo},
         {QStringLiteral("formula"), formula},
         {QStringLiteral("empresa"), idEmpresa}});
}

// Every employee belongs to Empresa, and the document number is the id as text. basico and
// idCategoria may be a null QVariant, as for employee 12. Employees that only have receipt lines
// (15 to 17, 41 to 45, 61, 70, 71) get no row here.
void TestFormulador::Empleado(int id, const QVariant& basico, int nroCategoria, const QVariant& idCategoria) {
    base_->exec(
        QStringLiteral(
            "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, NOMBRES, PRIMER_APELLIDO, ID_ESTADO_CIVIL, "
            "ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, "
            "DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, "
            "PERTENECE_ASOCIACION, COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, ID_CATEGORIA, BASICO) "
            "values (:id, :empresa, 'Ana', 'Mora', 1, 1, :documento, :ingreso, 1, :nacimiento, 'San José', "
            "'2222-2222', 2, 12, 'N', 'N', '0', 1, :nro, :categoria, :basico)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("empresa"), Empresa},
         {QStringLiteral("documento"), QString::number(id)},
         {QStringLiteral("ingreso"), QDateTime(QDate(2020, 1, 6), QTime(8, 0))},
         {QStringLiteral("nacimiento"), QDate(1990, 5, 17)},
         {QStringLiteral("nro"), nroCategoria},
         {QStringLiteral("categoria"), idCategoria},
         {QStringLiteral("basico"), basico}});
}

// Every run starts active: the database takes no line into a closed run, so the closed ones close
// once their lines are in (CerrarLiquidaciones).
void TestFormulador::Liquidacion(int id, const QDate& pago, const QString& activa, int idEmpresa) {
    base_->exec(
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA) "
                       "values (:id, :pago, 'S', :empresa)"),
        {{QStringLiteral("id"), id}, {QStringLiteral("pago"), pago}, {QStringLiteral("empresa"), idEmpresa}});
    // Any flag other than "S" closes the run later. The row itself is always inserted active.
    if (activa != QLatin1String("S"))
        cerradas_ << id;
}

// Must come after the last Linea call, because a closed run takes no more lines.
void TestFormulador::CerrarLiquidaciones() {
    for (const int id : std::as_const(cerradas_))
        base_->exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = :id"),
                    {{QStringLiteral("id"), id}});
}

void TestFormulador::Linea(int idPersonal, int idLiquidacion, int tipo, const char* importe, int idEmpresa) {
    base_->exec(
        // Each line a concept of its own: a receipt holds a concept once.
        QStringLiteral(
            "insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, IMPORTE, TIPO, "
            "ID_EMPRESA) values (:id, :personal, :liquidacion, 'L' || :id, :importe, :tipo, :empresa)"),
        {{QStringLiteral("id"), siguienteRecibo_++},
         {QStringLiteral("personal"), idPersonal},
         {QStringLiteral("liquidacion"), idLiquidacion},
         {QStringLiteral("importe"), Importe(importe)},
         {QStringLiteral("tipo"), tipo},
         {QStringLiteral("empresa"), idEmpresa}});
}

// Order matters: concepts and variable names, employees and categories, then runs, then lines,
// then closing. The read transaction opens last, so it sees every row.
void TestFormulador::initTestCase() {
    base_ = std::make_unique<testsupport::TestDatabase>();

    // The other company's 101 comes first in the table, so a look-up that ignores the company
    // would take it.
    Concepto(1, QStringLiteral("101"), QStringLiteral("7"), OtraEmpresa);
    Concepto(2, QStringLiteral("700"), QStringLiteral("1"), OtraEmpresa);
    // Codes 11 and 1 share their first digit. "11# + 1#" = 20 + 10 = 30 only if replacing 1#
    // leaves 11# whole.
    Concepto(3, QStringLiteral("11"), QStringLiteral("20"), Empresa);
    Concepto(4, QStringLiteral("1"), QStringLiteral("10"), Empresa);
    // For employee 11, BASICO is 5000, so 101# is 2500 and "101# + 100" gives 2600. For employee
    // 10, BASICO is 5001, so 101# is 2500.5.
    Concepto(5, QStringLiteral("101"), QStringLiteral("BASICO / 2"), Empresa);
    // 301, 302 and 303 form a circle of three. Whichever of them a formula reaches first starts
    // the reported chain.
    Concepto(6, QStringLiteral("301"), QStringLiteral("302# + 1"), Empresa);
    Concepto(7, QStringLiteral("302"), QStringLiteral("303# * 2"), Empresa);
    Concepto(8, QStringLiteral("303"), QStringLiteral("301#"), Empresa);
    // A concept that refers to itself: a circle of one.
    Concepto(9, QStringLiteral("400"), QStringLiteral("400# + 1"), Empresa);
    // 801 is 802# + 1 = 6. A check that gives 802 the formula "801# * 2" closes a circle, and one
    // that gives 801 "802# + 2" does not.
    Concepto(10, QStringLiteral("801"), QStringLiteral("802# + 1"), Empresa);
    Concepto(11, QStringLiteral("802"), QStringLiteral("5"), Empresa);
    // Each level refers twice to the one below, so level n expands to about 8 * 2^(n-1)
    // characters: 613# fits in the length bound and 615# does not.
    Concepto(601, QStringLiteral("601"), QStringLiteral("1"), Empresa);
    // Level n evaluates to 2^(n-601): 602 is 2, and 613# is 2^12 = 4096.
    for (int nivel = 602; nivel <= 615; ++nivel) {
        const QString abajo = QString::number(nivel - 1) + QLatin1Char('#');
        Concepto(nivel, QString::number(nivel), abajo + QStringLiteral(" + ") + abajo, Empresa);
    }

    // CAN before SUMAREM(CAN), and a name that no payroll variable answers to.
    for (const char* nombre :
         {"CAN", "SUMAREM(CAN)", "BASICO", "BRUTO", "AGUINALDO", "VACACIONES", "IMPUESTO_SALARIO", "%CATEG%",
          "%CATEG2%", "%CATEG3%", "IMP", "AUSENCIAS", "HORAS_EXTRA"}) {
        base_->exec(QStringLiteral("insert into VARIABLES_CONCEPTOS (\"VARIABLE\") values (:nombre)"),
                    {{QStringLiteral("nombre"), QString::fromLatin1(nombre)}});
    }

    // Employee 10's 5000.50 rounds half up to 5001, and 11's 5000.49 rounds to 5000. Employee 12
    // has neither a basic nor a category. Employee 13 points at category table 4, which does not
    // exist.
    Empleado(10, Importe("5000.50"), 1, 5);
    Empleado(11, Importe("5000.49"), 2, 6);
    Empleado(12, QVariant(), 1, QVariant());
    Empleado(13, Importe("0"), 4, 5);
    // Id 5 has a different value in each of the three tables. So %CATEG2% or %CATEG3% for employee
    // 10 give 1235 only if the employee's NRO_CATEGORIA picks the table (1 gives CATEGORIAS) and
    // the variable's name does not. Employee 11 (table 2, id 6) reads 777.25, which rounds to 777.
    for (const auto& [tabla, id, valor] :
         {std::tuple{"CATEGORIAS", 5, "1234.5"}, std::tuple{"CATEGORIAS_DOS", 5, "99"},
          std::tuple{"CATEGORIAS_DOS", 6, "777.25"}, std::tuple{"CATEGORIAS_TRES", 5, "55"}}) {
        base_->exec(QStringLiteral("insert into %1 (ID_CATEGORIA, ID_EMPRESA, VALOR) values (:id, 1, :valor)")
                        .arg(QLatin1String(tabla)),
                    {{QStringLiteral("id"), id}, {QStringLiteral("valor"), Importe(valor)}});
    }

    // Runs 7, 9 and 12 are employee 15's closed history. They are read newest key first, so two
    // runs give 300 + 200.
    Liquidacion(7, QDate(2023, 10, 31), QStringLiteral("N"), Empresa);
    Liquidacion(9, QDate(2023, 11, 30), QStringLiteral("N"), Empresa);
    Liquidacion(12, QDate(2023, 12, 15), QStringLiteral("N"), Empresa);
    // Another company's run, and the only active one besides run 20. SUMAREM(CAN) for employee 15
    // must leave its 1000 out.
    Liquidacion(13, QDate(2024, 1, 31), QStringLiteral("S"), OtraEmpresa);
    Liquidacion(18, QDate(2024, 2, 29), QStringLiteral("N"), Empresa);
    Liquidacion(19, QDate(2024, 3, 1), QStringLiteral("N"), Empresa);
    Liquidacion(LiquidacionActual, Hoy, QStringLiteral("S"), Empresa);
    // 30 November and 1 December 2023 are the edges of the year-end range.
    Liquidacion(30, QDate(2023, 11, 30), QStringLiteral("N"), Empresa);
    Liquidacion(31, QDate(2023, 12, 1), QStringLiteral("N"), Empresa);
    // Runs 32 and 33 are today and tomorrow. Employee 16's 6 counts up to today, and the 700 of
    // the 16th does not count.
    Liquidacion(32, QDate(2024, 3, 15), QStringLiteral("N"), Empresa);
    Liquidacion(33, QDate(2024, 3, 16), QStringLiteral("N"), Empresa);
    // 28 and 27 February 2023 are the edges of six months back from 31 August 2023.
    Liquidacion(36, QDate(2023, 2, 28), QStringLiteral("N"), Empresa);
    Liquidacion(37, QDate(2023, 2, 27), QStringLiteral("N"), Empresa);
    // Paid after today, so employee 45's 10000 here stays out of this month's tax.
    Liquidacion(52, QDate(2024, 3, 20), QStringLiteral("N"), Empresa);

    // 10: BRUTO counts only its remunerative lines of this run and company.
    Linea(10, LiquidacionActual, 1, "1000");
    Linea(10, LiquidacionActual, 2, "100");
    Linea(10, LiquidacionActual, 1, "50", OtraEmpresa);
    // 15: SUMAREM(CAN) over closed runs 7, 9 and 12.
    Linea(15, 7, 1, "100");
    Linea(15, 9, 1, "200");
    Linea(15, 12, 1, "300");
    Linea(15, 12, 3, "50");
    Linea(15, 13, 1, "1000", OtraEmpresa);
    Linea(15, LiquidacionActual, 1, "5000");
    // 16: AGUINALDO, paid from 1 December to today (or 30 November).
    Linea(16, 30, 1, "5000");
    Linea(16, 31, 1, "1000000");
    Linea(16, 31, 2, "999");
    Linea(16, 32, 1, "6");
    Linea(16, 33, 1, "700");
    // 17: VACACIONES, the last six months.
    Linea(17, 30, 1, "900000");
    Linea(17, 36, 1, "1800");
    Linea(17, 37, 1, "1000000");
    // 41 to 44: salary tax on the current run alone.
    Linea(41, LiquidacionActual, 1, "700");
    Linea(42, LiquidacionActual, 1, "800");
    Linea(43, LiquidacionActual, 1, "900");
    Linea(44, LiquidacionActual, 1, "980");
    // 45: the current run (the largest key paid this month) with an earlier run of the month;
    // runs of last month and after today do not count.
    Linea(45, 18, 1, "10000");
    Linea(45, 19, 1, "300");
    Linea(45, LiquidacionActual, 1, "500");
    Linea(45, 52, 1, "10000");
    // 70: several remunerative lines a run, in runs of both companies, paid on the edge days of the
    // ranges of 15 March and 20 December 2024, and keys that do not follow the pay dates.
    for (const auto& [id, pago, activa, empresa] : {std::tuple{201, QDate(2023, 9, 14), "N", Empresa},
                                                    std::tuple{202, QDate(2023, 9, 15), "N", OtraEmpresa},
                                                    std::tuple{203, QDate(2023, 11, 30), "N", Empresa},
                                                    std::tuple{204, QDate(2023, 12, 1), "N", OtraEmpresa},
                                                    std::tuple{205, QDate(2024, 3, 15), "N", Empresa},
                                                    std::tuple{206, QDate(2024, 3, 16), "N", OtraEmpresa},
                                                    std::tuple{207, QDate(2024, 2, 10), "S", OtraEmpresa},
                                                    std::tuple{208, QDate(2024, 1, 10), "N", Empresa},
                                                    std::tuple{209, QDate(2022, 1, 31), "N", Empresa},
                                                    std::tuple{210, QDate(2024, 11, 30), "N", Empresa},
                                                    std::tuple{211, QDate(2024, 12, 1), "N", OtraEmpresa},
                                                    std::tuple{212, QDate(2024, 2, 1), "N", Empresa}})
        Liquidacion(id, pago, QString::fromLatin1(activa), empresa);
    // Each tuple is a run, a line type, an amount and a company for employee 70. Run 204's type-2
    // line and run 208's type-3 line are the only ones that are not remunerative.
    for (const auto& [liquidacion, tipo, importe, empresa] :
         {std::tuple{201, 1, "1000", Empresa},        std::tuple{201, 1, "1", Empresa},
          std::tuple{202, 1, "2000", OtraEmpresa},    std::tuple{202, 1, "20", OtraEmpresa},
          std::tuple{203, 1, "300", Empresa},         std::tuple{203, 1, "30", Empresa},
          std::tuple{203, 1, "3", Empresa},           std::tuple{204, 1, "40000", OtraEmpresa},
          std::tuple{204, 1, "4000", OtraEmpresa},    std::tuple{204, 2, "999999", OtraEmpresa},
          std::tuple{205, 1, "500000", Empresa},      std::tuple{205, 1, "50000", Empresa},
          std::tuple{206, 1, "6000000", OtraEmpresa}, std::tuple{207, 1, "70000000", OtraEmpresa},
          std::tuple{208, 3, "123", Empresa},         std::tuple{209, 1, "7", Empresa},
          std::tuple{209, 1, "8", Empresa},           std::tuple{210, 1, "90000", Empresa},
          std::tuple{210, 1, "10000", Empresa},       std::tuple{211, 1, "900000", OtraEmpresa}})
        Linea(70, liquidacion, tipo, importe, empresa);
    // 71: hired a month ago, paid once.
    Linea(71, 212, 1, "2500");
    // 61: paid yesterday, whatever day the tests run.
    Liquidacion(60, QDate::currentDate().addDays(-1), QStringLiteral("N"), Empresa);
    Linea(61, 60, 1, "1800");
    // Runs 13, 20 and 207 stay active. Every other run listed above is closed here.
    CerrarLiquidaciones();

    // Opened only after every insert and update above, so it sees the complete data set.
    lectura_ = std::make_unique<db::Transaction>(
        base_->connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 5});
}

void TestFormulador::cleanupTestCase() {
    lectura_.reset();
    base_.reset();
}

std::unique_ptr<TFormulador> TestFormulador::Motor(const TDatosLinea& linea, const QDate& hoy) {
    // Each call builds a new engine over the shared transaction. Rows can therefore compare a
    // fresh engine with one already used.
    return std::make_unique<TFormulador>(base_->connection(), *lectura_, Entorno(hoy), linea);
}

std::unique_ptr<TFormulador> TestFormulador::MotorComprobacion(int idEmpresa) {
    return std::make_unique<TFormulador>(base_->connection(), *lectura_, Entorno(), idEmpresa);
}

void TestFormulador::variables_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("personal");
    QTest::addColumn<int>("liquidacion");
    QTest::addColumn<int>("cantidad");
    // The amount a line carries, read by IMP; 12345000 is 1234.5.
    QTest::addColumn<qint64>("importe"); // ten-thousandths
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QString>("valor");

    const int actual = LiquidacionActual;
    // Amounts in the database round half up to whole units when read as a variable.
    QTest::newRow("BASICO with cents rounds half up")
        << "BASICO" << 10 << actual << 0 << 0LL << Hoy << "5001";
    QTest::newRow("BASICO just under the half") << "BASICO" << 11 << actual << 0 << 0LL << Hoy << "5000";
    // A null BASICO and an employee with no row both read as 0, not as an error.
    QTest::newRow("BASICO empty") << "BASICO" << 12 << actual << 0 << 0LL << Hoy << "0";
    QTest::newRow("BASICO of no employee") << "BASICO" << 999 << actual << 0 << 0LL << Hoy << "0";
    // The reader takes the name in any case, although a formula does not (see resultados, "lower
    // case").
    QTest::newRow("basico in lower case") << "basico" << 10 << actual << 0 << 0LL << Hoy << "5001";
    QTest::newRow("BRUTO: remunerative, this run and company")
        << "BRUTO" << 10 << actual << 0 << 0LL << Hoy << "1000";
    // Year-end bonus: the sum over the range divided by 12. On 20 December 2024 the range runs to
    // 30 November, so run 33's 700 counts: 1000706 / 12 gives 83392. On 20 December 2023 only run
    // 30 counts: 5000 / 12 gives 417.
    QTest::newRow("AGUINALDO on 15 March") << "AGUINALDO" << 16 << actual << 0 << 0LL << Hoy << "83334";
    QTest::newRow("AGUINALDO on 20 December")
        << "AGUINALDO" << 16 << actual << 0 << 0LL << QDate(2024, 12, 20) << "83392";
    QTest::newRow("AGUINALDO of the year before")
        << "AGUINALDO" << 16 << actual << 0 << 0LL << QDate(2023, 12, 20) << "417";
    // Holidays: the six months' sum divided by 180, times the quantity. Three days are 3 × 5000 =
    // 15000, and zero days give 0.
    QTest::newRow("VACACIONES for 3 days") << "VACACIONES" << 17 << actual << 3 << 0LL << Hoy << "15000";
    QTest::newRow("VACACIONES for 0 days") << "VACACIONES" << 17 << actual << 0 << 0LL << Hoy << "0";
    QTest::newRow("VACACIONES from the last day of February")
        << "VACACIONES" << 17 << actual << 1 << 0LL << QDate(2023, 8, 31) << "10";
    QTest::newRow("%CATEG% reads the employee's table")
        << "%CATEG%" << 10 << actual << 0 << 0LL << Hoy << "1235";
    QTest::newRow("%CATEG2% reads the same table") << "%CATEG2%" << 10 << actual << 0 << 0LL << Hoy << "1235";
    QTest::newRow("%CATEG3% reads the same table") << "%CATEG3%" << 10 << actual << 0 << 0LL << Hoy << "1235";
    QTest::newRow("%CATEG% of table 2") << "%CATEG%" << 11 << actual << 0 << 0LL << Hoy << "777";
    QTest::newRow("%CATEG% without category") << "%CATEG%" << 12 << actual << 0 << 0LL << Hoy << "0";
    // CAN is the line's quantity as given, negative values included.
    QTest::newRow("CAN negative") << "CAN" << 10 << actual << -2 << 0LL << Hoy << "-2";
    // Ten-thousandths are rounded half away from zero: 1234.5 gives 1235, 0.4 gives 0, and -2.5
    // gives -3.
    QTest::newRow("IMP 1234.5") << "IMP" << 10 << actual << 0 << 12345000LL << Hoy << "1235";
    QTest::newRow("IMP 0.4") << "IMP" << 10 << actual << 0 << 4000LL << Hoy << "0";
    QTest::newRow("IMP -2.5") << "IMP" << 10 << actual << 0 << -25000LL << Hoy << "-3";
    // A name the reader knows but cannot value comes back as an empty text, not as 0.
    QTest::newRow("AUSENCIAS has no value") << "AUSENCIAS" << 10 << actual << 0 << 0LL << Hoy << "";
    // 12 (300; the 50 of type 3 is not remunerative) + 9 (200) = 500. Asking for ten runs stops at
    // the three there are: 600. Zero and negative counts give 0.
    QTest::newRow("SUMAREM(CAN) of 2 runs") << "SUMAREM(CAN)" << 15 << actual << 2 << 0LL << Hoy << "500";
    QTest::newRow("SUMAREM(CAN) of more runs than there are")
        << "SUMAREM(CAN)" << 15 << actual << 10 << 0LL << Hoy << "600";
    QTest::newRow("SUMAREM(CAN) of 0 runs") << "SUMAREM(CAN)" << 15 << actual << 0 << 0LL << Hoy << "0";
    QTest::newRow("SUMAREM(CAN) of -1 runs") << "SUMAREM(CAN)" << 15 << actual << -1 << 0LL << Hoy << "0";
    // With run 12 as the current run, the two runs before it are 9 and 7: 200 + 100 = 300.
    QTest::newRow("SUMAREM(CAN) never counts the current run")
        << "sumarem(can)" << 15 << 12 << 2 << 0LL << Hoy << "300";
    // Progressive tax on this month's gross: 800 owes 10% of 100 = 10. 980 owes 10% of 200 plus
    // 15% of 80 = 20 + 12 = 32.
    QTest::newRow("IMPUESTO_SALARIO at T1") << "IMPUESTO_SALARIO" << 41 << actual << 0 << 0LL << Hoy << "0";
    QTest::newRow("IMPUESTO_SALARIO inside band 1")
        << "IMPUESTO_SALARIO" << 42 << actual << 0 << 0LL << Hoy << "10";
    QTest::newRow("IMPUESTO_SALARIO at T2") << "IMPUESTO_SALARIO" << 43 << actual << 0 << 0LL << Hoy << "20";
    QTest::newRow("IMPUESTO_SALARIO in band 2")
        << "IMPUESTO_SALARIO" << 44 << actual << 0 << 0LL << Hoy << "32";
    // 500 of this run plus 300 of run 19; counting this run twice would make it 1000 and 35.
    QTest::newRow("IMPUESTO_SALARIO adds the month's other run")
        << "IMPUESTO_SALARIO" << 45 << actual << 0 << 0LL << Hoy << "10";
    // An unknown name returns an explanatory text rather than throwing.
    QTest::newRow("unknown name") << "SUELDO" << 10 << actual << 0 << 0LL << Hoy
                                  << "Variable Desconocida : SUELDO";
}

void TestFormulador::variables() {
    QFETCH(QString, nombre);
    QFETCH(int, personal);
    QFETCH(int, liquidacion);
    QFETCH(int, cantidad);
    QFETCH(qint64, importe);
    QFETCH(QDate, hoy);
    QFETCH(QString, valor);
    // A new reader for each row, built with that row's date. Cached values from one row never
    // reach the next.
    TInterpreteVariables lector(base_->connection(), *lectura_, Tramos(), hoy);
    QCOMPARE(lector.TraerValor(nombre, personal, Empresa, liquidacion, cantidad, importe), valor);
}

void TestFormulador::sinDiaFijoCalculaConElDiaDelCalculo() {
    // A window left open past midnight computes with the day of each computation, not the day
    // it opened on.
    const TDatosLinea linea{Empresa, LiquidacionActual, 61, 1, 0};
    // Employee 61's 1800 from yesterday gives 1800 / 180 = 10 for one day. This happens only when
    // the invalid date makes the engine use the day of the computation.
    QCOMPARE(Motor(linea, QDate())->TraerResultado(QStringLiteral("VACACIONES")), QStringLiteral("10"));
    QCOMPARE(Motor(linea, Hoy)->TraerResultado(QStringLiteral("VACACIONES")), QStringLiteral("0"));
}

// The runs that count are reached by their pay date or their key, whatever lies before them: the
// edge days of each range, runs of both companies, several remunerative lines in one run. Each row
// asks one reader in turn ("VARIABLE employee quantity"), as the receipts of a run are computed.
void TestFormulador::historiaDelEmpleado_data() {
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QStringList>("valores");

    // On 15 March 2024: 204 (44000) + 205, paid today (550000), + 207, another company's active
    // run (70000000) = 70594000 / 12; 203 was paid the day before the range, 206 the day after.
    QTest::newRow("AGUINALDO from 1 December to today")
        << Hoy << QStringList{"AGUINALDO 70 0"} << QStringList{"5882833"};
    // On 20 December: 204 + 205 + 206 + 207 + 210, paid on 30 November (100000) = 76694000 / 12;
    // 211 was paid on 1 December.
    QTest::newRow("AGUINALDO up to 30 November")
        << QDate(2024, 12, 20) << QStringList{"AGUINALDO 70 0"} << QStringList{"6391167"};
    // From 15 September: 202, paid that day in the other company (2020), + 203 (333) + 204 + 205 +
    // 207 = 70596353 / 180 = 392201.96; 201 was paid on the 14th.
    QTest::newRow("VACACIONES from the same day six months back")
        << Hoy << QStringList{"VACACIONES 70 1"} << QStringList{"392202"};
    // The daily 392201.96 times 2 = 784403.92, which rounds to 784404.
    QTest::newRow("VACACIONES for 2 days") << Hoy << QStringList{"VACACIONES 70 2"} << QStringList{"784404"};
    // By key, newest first, whatever the pay date: 211 (900000), 210 (100000 in two lines), 209,
    // paid two years ago (15); 208 has no remunerative line and 207 is active. By lines it would be
    // 900000 + 90000 + 10000.
    QTest::newRow("SUMAREM(CAN) takes runs, not lines")
        << Hoy << QStringList{"SUMAREM(CAN) 70 3"} << QStringList{"1000015"};
    // Then 206 (6000000), 205 (550000), 204 (44000), 203 (333), 202 (2020), 201 (1001).
    QTest::newRow("SUMAREM(CAN) of every closed run")
        << Hoy << QStringList{"SUMAREM(CAN) 70 20"} << QStringList{"7597369"};
    // Employee 71 has only run 212, so asking for five runs yields its 2500 alone.
    QTest::newRow("SUMAREM(CAN) of a new employee")
        << Hoy << QStringList{"SUMAREM(CAN) 71 5"} << QStringList{"2500"};
    // What one receipt read serves the next only as far as it goes.
    QTest::newRow("one reader, receipt after receipt")
        << Hoy << QStringList{"SUMAREM(CAN) 70 1", "SUMAREM(CAN) 70 4", "SUMAREM(CAN) 71 5",
                              "SUMAREM(CAN) 70 2", "AGUINALDO 71 0",    "VACACIONES 70 1"}
        << QStringList{"900000", "7000015", "2500", "1000000", "208", "392202"};
}

void TestFormulador::historiaDelEmpleado() {
    QFETCH(QDate, hoy);
    QFETCH(QStringList, pedidos);
    QFETCH(QStringList, valores);
    TInterpreteVariables lector(base_->connection(), *lectura_, Tramos(), hoy);
    QStringList leidos;
    for (const QString& pedido : pedidos) {
        // A request is "VARIABLE employee quantity" split on blanks, so a variable asked here may
        // contain no blank.
        const QStringList partes = pedido.split(QLatin1Char(' '));
        leidos << lector.TraerValor(partes.at(0), partes.at(1).toInt(), Empresa, LiquidacionActual,
                                    partes.at(2).toInt(), 0);
    }
    QCOMPARE(leidos, valores);
}

void TestFormulador::impuestoProgresivo_data() {
    QTest::addColumn<qint64>("bruto");
    QTest::addColumn<qint64>("impuesto");
    QTest::newRow("nothing") << 0LL << 0LL;
    // The four worked examples. Taxing only the band the gross lies in would give 0, 10, 0 and 12:
    // a raise from 899 to 900 would then take the tax from 19.90 to nothing.
    QTest::newRow("G = 700, at T1") << 7000000LL << 0LL;
    QTest::newRow("G = 800") << 8000000LL << 100000LL;
    QTest::newRow("G = 900, at T2") << 9000000LL << 200000LL;
    QTest::newRow("G = 980") << 9800000LL << 320000LL;
    QTest::newRow("899") << 8990000LL << 199000LL;
    // 0.01 above 900 owes 15% of it: 0.0015, which is 15 ten-thousandths on top of 200000.
    QTest::newRow("900.01") << 9000100LL << 200015LL;
    // 0.0001 above T1 owes 0.00001: rounded to the even ten-thousandth, 0.
    QTest::newRow("a ten-thousandth above T1") << 7000001LL << 0LL;
}

void TestFormulador::impuestoProgresivo() {
    QFETCH(qint64, bruto);
    QFETCH(qint64, impuesto);
    const TInterpreteVariables lector(base_->connection(), *lectura_, Tramos(), Hoy);
    // Gross and tax are both in ten-thousandths: 8000000 is 800, which owes 100000, that is 10.
    QCOMPARE(lector.ImpuestoSobre(bruto), impuesto);
}

// From nothing to well above T2, a cent at a time: the tax never falls as the gross rises.
void TestFormulador::impuestoNoBajaCuandoSubeElBruto() {
    const TInterpreteVariables lector(base_->connection(), *lectura_, Tramos(), Hoy);
    std::int64_t anterior = 0;
    // A step of 100 ten-thousandths is one cent, up to a gross of 1200.
    for (std::int64_t bruto = 0; bruto <= 12000000; bruto += 100) {
        const std::int64_t impuesto = lector.ImpuestoSobre(bruto);
        if (impuesto < anterior)
            QFAIL(qPrintable(
                QStringLiteral("el impuesto baja a %1 con un bruto de %2").arg(impuesto).arg(bruto)));
        anterior = impuesto;
    }
    // 20 of the first band and 45 of the second at 1200.
    QCOMPARE(anterior, 650000LL);
}

void TestFormulador::fallosDeVariablesSeLanzan() {
    // A bracket missing from the configuration file fails the tax, and only the tax.
    TEntornoFormulas entorno = Entorno();
    // The bracket the error message names as IMP_SALARIO_CANT_UNO. Employee 42 has no PERSONAL
    // row, so BASICO still computes as 0.
    entorno.Tramos.CantidadUno.reset();
    TFormulador sinTramo(base_->connection(), *lectura_, entorno,
                         TDatosLinea{Empresa, LiquidacionActual, 42, 0, 0});
    QCOMPARE(sinTramo.TraerResultado(QStringLiteral("BASICO")), QStringLiteral("0"));
    // Variable failures throw EintDatoInvalido from TraerResultado instead of becoming result
    // text, unlike the formula errors in resultados.
    try {
        sinTramo.TraerResultado(QStringLiteral("IMPUESTO_SALARIO"));
        QFAIL("the tax needs both brackets");
    } catch (const EintDatoInvalido& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral(
                "El valor IMP_SALARIO_CANT_UNO del archivo de configuración está vacío o no es un número."));
    }

    // No category table 4: a clear refusal, not a malformed statement.
    auto motor = Motor({Empresa, LiquidacionActual, 13, 0, 0});
    QVERIFY_THROWS_EXCEPTION(EintDatoInvalido, motor->TraerResultado(QStringLiteral("%CATEG%")));
}

void TestFormulador::identificadoresDeLaEmpresa() {
    const auto motor = MotorComprobacion();
    const TArrayString& lista = motor->ListaIdentificadores();
    QStringList items;
    // Copied into a QStringList so the comparisons can use slices.
    for (int i = 0; i < lista.Cantidad(); ++i)
        items.append(lista.Traer(i));

    // The company's codes only, in the table's order.
    const QStringList codigos = motor->CodigosConceptos();
    // Concepts 3 to 7 are the company's first five rows. The other company's 101 and 700 must not
    // appear, and 101# appears only once although both companies have that code.
    QCOMPARE(codigos.mid(0, 5), (QStringList{"11#", "1#", "101#", "301#", "302#"}));
    QVERIFY(!codigos.contains(QStringLiteral("700#")));
    QCOMPARE(codigos.count(QStringLiteral("101#")), 1);
    QCOMPARE(MotorComprobacion(OtraEmpresa)->CodigosConceptos(), (QStringList{"101#", "700#"}));

    // Then the names only VARIABLES_CONCEPTOS gives, then the twelve in their own order,
    // whatever order the table returns them in.
    QCOMPARE(items.mid(0, codigos.size()), codigos);
    // HORAS_EXTRA is the only name the table adds. The other twelve seeded names appear once, in
    // the fixed list's order, not repeated from the table.
    QCOMPARE(items.mid(codigos.size()), QStringList{"HORAS_EXTRA"} + TFormulador::IdentificadoresFijos());
    QVERIFY(lista.Existe(QStringLiteral("BASICO")));
    // The list's look-up is case-sensitive, which is why "basico" fails in a formula.
    QVERIFY(!lista.Existe(QStringLiteral("basico")));
}

void TestFormulador::conceptosQueUsan_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("usan");
    QTest::newRow("one user") << "301" << QStringList{"303"};
    // No formula refers to 1#, although 303's 301# and 602's 601# end in those characters. The
    // search must therefore match whole codes.
    QTest::newRow("11# does not use 1") << "1" << QStringList{};
    // 602 refers to 601# twice and is listed once. 400 uses itself and is not listed among its own
    // users.
    QTest::newRow("used twice by one formula") << "601" << QStringList{"602"};
    QTest::newRow("a concept that uses itself") << "400" << QStringList{};
    QTest::newRow("unused") << "615" << QStringList{};
}

void TestFormulador::conceptosQueUsan() {
    QFETCH(QString, codigo);
    QFETCH(QStringList, usan);
    QCOMPARE(MotorComprobacion()->ConceptosQueUsan(codigo), usan);
}

void TestFormulador::resultados_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("personal");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<qint64>("importe");
    QTest::addColumn<QString>("resultado");

    // Employee 11 has BASICO 5000 once rounded.
    QTest::newRow("concept reference") << "101# + 100" << Empresa << 11 << 0 << 0LL << "2600";
    // The same code resolves inside the engine's company, so 101# is 7 here.
    QTest::newRow("the other company's 101") << "101#" << OtraEmpresa << 11 << 0 << 0LL << "7";
    QTest::newRow("a code of another company only")
        << "700#" << Empresa << 11 << 0 << 0LL << Indefinido("700#");
    QTest::newRow("11# then 1#") << "11# + 1#" << Empresa << 11 << 0 << 0LL << "30";
    QTest::newRow("1# then 11#") << "1# * 11#" << Empresa << 11 << 0 << 0LL << "200";
    QTest::newRow("division by a reference without blanks")
        << "10/101#" << Empresa << 11 << 0 << 0LL << "0.004";
    // The longer name is taken whole before CAN: 600 from runs 12, 9 and 7, plus a quantity of 3,
    // gives 603.
    QTest::newRow("SUMAREM(CAN) as a whole, then CAN")
        << "SUMAREM(CAN) + CAN" << Empresa << 15 << 3 << 0LL << "603";
    QTest::newRow("the function Sumarem") << "Sumarem(5)" << Empresa << 10 << 0 << 0LL << "0";
    // 1235 + 1000 = 2235.
    QTest::newRow("categories") << "%CATEG2% + BRUTO" << Empresa << 10 << 0 << 0LL << "2235";
    QTest::newRow("salary tax") << "IMPUESTO_SALARIO" << Empresa << 45 << 0 << 0LL << "10";
    QTest::newRow("fraction") << "1234.5" << Empresa << 10 << 0 << 0LL << "1234.5";
    // Results are rounded to four decimals, with trailing zeros dropped.
    QTest::newRow("two thirds") << "2/3" << Empresa << 10 << 0 << 0LL << "0.6667";
    QTest::newRow("minus two thirds") << "-2/3" << Empresa << 10 << 0 << 0LL << "-0.6667";
    QTest::newRow("five decimals") << "1234.56789" << Empresa << 10 << 0 << 0LL << "1234.5679";
    QTest::newRow("whole result") << "10/4*2" << Empresa << 10 << 0 << 0LL << "5";
    QTest::newRow("zero") << "0" << Empresa << 10 << 0 << 0LL << "0";
    // 10^14 is still exact; 10^15 is past the range of amounts and gives the error text.
    QTest::newRow("largest amounts") << "10^14" << Empresa << 10 << 0 << 0LL << "100000000000000";
    QTest::newRow("beyond the amounts")
        << "10^15" << Empresa << 10 << 0 << 0LL << "Invalid floating point operation";
    // IMP is -500 here. The negative value must read as a signed operand whether it comes first or
    // after an operator.
    QTest::newRow("negative amount after an operator")
        << "2*IMP" << Empresa << 10 << 0 << -5000000LL << "-1000";
    QTest::newRow("negative amount first") << "IMP*2" << Empresa << 10 << 0 << -5000000LL << "-1000";
    // 10 - (-2) = 12.
    QTest::newRow("negative quantity after minus") << "10-CAN" << Empresa << 10 << -2 << 0LL << "12";
    QTest::newRow("ends in an operator") << "BASICO +" << Empresa << 10 << 0 << 0LL << Sintaxis;
    QTest::newRow("two numbers") << "BASICO 2" << Empresa << 10 << 0 << 0LL << "Expresion incompleta";
    // An identifier joined to ^ is read as one token, so BASICO^2 does not resolve. With a blank
    // it would.
    QTest::newRow("joined to ^") << "BASICO^2" << Empresa << 10 << 0 << 0LL << Indefinido("BASICO");
    QTest::newRow("lower case") << "BASICO + basico" << Empresa << 10 << 0 << 0LL << Indefinido("basico");
    QTest::newRow("no such concept") << "999#" << Empresa << 10 << 0 << 0LL << Indefinido("999#");
    QTest::newRow("AUSENCIAS has no value") << "BASICO - AUSENCIAS" << Empresa << 10 << 0 << 0LL << Sintaxis;
    QTest::newRow("a name without value") << "HORAS_EXTRA * 2" << Empresa << 10 << 0 << 0LL
                                          << "La variable HORAS_EXTRA no tiene un valor definido.";
    // The chain starts at the first concept reached and ends where it closes.
    QTest::newRow("circle of three") << "301#" << Empresa << 10 << 0 << 0LL
                                     << "La fórmula tiene una referencia circular entre los conceptos "
                                        "301 -> 302 -> 303 -> 301.";
    QTest::newRow("circle met later") << "1 + 302#" << Empresa << 10 << 0 << 0LL
                                      << "La fórmula tiene una referencia circular entre los conceptos "
                                         "302 -> 303 -> 301 -> 302.";
    QTest::newRow("concept referring to itself")
        << "400# * 2" << Empresa << 10 << 0 << 0LL
        << "La fórmula tiene una referencia circular entre los conceptos "
           "400 -> 400.";
    // 2^12, as traced for levels 602 to 615. 615# stops on the expansion bound before any value is
    // computed.
    QTest::newRow("expansion within the bound") << "613#" << Empresa << 10 << 0 << 0LL << "4096";
    QTest::newRow("expansion past the bound")
        << "615#" << Empresa << 10 << 0 << 0LL
        << "La fórmula expandida supera los 65536 caracteres; revise las "
           "referencias entre conceptos.";
}

void TestFormulador::resultados() {
    QFETCH(QString, formula);
    QFETCH(int, empresa);
    QFETCH(int, personal);
    QFETCH(int, cantidad);
    QFETCH(qint64, importe);
    QFETCH(QString, resultado);
    // TDatosLinea takes company, run, employee, quantity and amount in that order. The run is
    // always the current one.
    QCOMPARE(Motor({empresa, LiquidacionActual, personal, cantidad, importe})->TraerResultado(formula),
             resultado);
}

void TestFormulador::textoImporte_data() {
    QTest::addColumn<qint64>("importe");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << 0LL << "."
                          << "0";
    // Trailing zeros of the four decimals are dropped, and the separator replaces the point.
    QTest::newRow("comma") << 12345000LL << ","
                           << "1234,5";
    QTest::newRow("four decimals") << -6667LL << "."
                                   << "-0.6667";
    QTest::newRow("trailing zeros dropped") << 10100LL << "."
                                            << "1.01";
    // The most negative qint64, whose magnitude no qint64 can hold. Its text still carries all
    // nineteen digits and the sign.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "."
                              << "-922337203685477.5808";
}

void TestFormulador::textoImporte() {
    QFETCH(qint64, importe);
    QFETCH(QString, separador);
    QFETCH(QString, texto);
    QCOMPARE(TFormulador::TextoImporte(importe, separador), texto);
}

void TestFormulador::comprobaciones_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("codigoPropio");
    QTest::addColumn<QString>("resultado");

    QTest::newRow("variables are 0") << "BASICO/30"
                                     << ""
                                     << "0";
    // Every variable is 0 in a check, so dividing by one fails. 0/0 gives a different message.
    QTest::newRow("division by a variable") << "30/BASICO"
                                            << ""
                                            << "Division by zero";
    QTest::newRow("0/0") << "IMP/CAN"
                         << ""
                         << "Invalid floating point operation";
    QTest::newRow("SUMAREM(CAN)") << "SUMAREM(CAN)"
                                  << ""
                                  << "0";
    QTest::newRow("the function Sumarem") << "Sumarem(5)"
                                          << ""
                                          << "0";
    // References are expanded as in a computation: 20 + 10 = 30.
    QTest::newRow("references are expanded") << "11# + 1#"
                                             << ""
                                             << "30";
    QTest::newRow("joined to ^") << "BASICO^2"
                                 << "" << Indefinido("BASICO");
    QTest::newRow("lower case") << "BASICO + basico"
                                << "" << Indefinido("basico");
    QTest::newRow("no such concept") << "999#"
                                     << "" << Indefinido("999#");
    QTest::newRow("another company's code") << "700#"
                                            << "" << Indefinido("700#");
    QTest::newRow("a name without value") << "HORAS_EXTRA"
                                          << ""
                                          << "La variable HORAS_EXTRA no tiene un valor definido.";
    QTest::newRow("an existing circle") << "302#"
                                        << ""
                                        << "La fórmula tiene una referencia circular entre los conceptos "
                                           "302 -> 303 -> 301 -> 302.";
    // The own code is the concept under edit. Its checked formula stands in for the stored one, so
    // a concept not yet stored can still be found referring to itself.
    QTest::newRow("a new concept referring to itself")
        << "999# + 1"
        << "999"
        << "La fórmula tiene una referencia circular entre los conceptos 999 -> 999.";
    // 801 is 802# + 1, so giving 802 "801# * 2" closes 802 -> 801 -> 802.
    QTest::newRow("a change that closes a circle")
        << "801# * 2"
        << "802"
        << "La fórmula tiene una referencia circular entre los conceptos 802 -> 801 -> 802.";
    QTest::newRow("the stored formula gives way to the checked one") << "7"
                                                                     << "802"
                                                                     << "7";
    // With 802 still at 5, the checked 801 is 5 + 2 = 7.
    QTest::newRow("a change that keeps the chain open") << "802# + 2"
                                                        << "801"
                                                        << "7";
    // Replacing 303's stored 301# breaks the circle 301 -> 302 -> 303 -> 301.
    QTest::newRow("a change that opens a circle") << "5"
                                                  << "303"
                                                  << "5";
    QTest::newRow("past the bound")
        << "615#"
        << ""
        << "La fórmula expandida supera los 65536 caracteres; revise las referencias "
           "entre conceptos.";
}

void TestFormulador::comprobaciones() {
    QFETCH(QString, formula);
    QFETCH(QString, codigoPropio);
    QFETCH(QString, resultado);
    // An empty own code replaces no stored formula.
    QCOMPARE(MotorComprobacion()->ComprobarFormula(formula, codigoPropio), resultado);
}

void TestFormulador::comprobacionYCalculoCoinciden_data() {
    QTest::addColumn<QString>("formula");
    for (const char* formula : {"BASICO*2",
                                "101# + 100",
                                "11# + 1#",
                                "SUMAREM(CAN) + CAN",
                                "Sumarem(5)",
                                "2*IMP",
                                "%CATEG% - 1",
                                "Sqrt(BASICO)",
                                "Max(BRUTO, AGUINALDO) + VACACIONES",
                                "IMPUESTO_SALARIO",
                                "BASICO^2",
                                "BASICO + basico",
                                "BASICO +",
                                "BASICO 2",
                                "(BASICO",
                                "999#",
                                "700#",
                                "301#",
                                "400# + 1",
                                "615#",
                                "HORAS_EXTRA",
                                "AUSENCIAS",
                                "BASICO - AUSENCIAS",
                                "x.IMP"}) {
        QTest::newRow(formula) << QString::fromLatin1(formula);
    }
}

void TestFormulador::comprobacionYCalculoCoinciden() {
    // A formula the check accepts is one the pay run can compute, and a refused one fails in
    // the pay run with the same message.
    QFETCH(QString, formula);
    const QString comprobado = MotorComprobacion()->ComprobarFormula(formula);
    // Employee 10, quantity 3, amount 500, in the current run. Any value works, since only the
    // kind of result is compared when both are numbers.
    const QString calculado = Motor({Empresa, LiquidacionActual, 10, 3, 5000000})->TraerResultado(formula);
    // A number on one side and an error on the other fails the row. Two numbers may differ,
    // because the check uses zeros.
    QCOMPARE(EsNumero(calculado), EsNumero(comprobado));
    if (!EsNumero(comprobado))
        QCOMPARE(calculado, comprobado);
}

void TestFormulador::comprobacionConCerosDifiereSoloEnValores() {
    // The check puts 0 for every variable, so a division by one fails there alone.
    QCOMPARE(MotorComprobacion()->ComprobarFormula(QStringLiteral("30/BASICO")),
             QStringLiteral("Division by zero"));
    // 30 / 5000 = 0.006.
    QCOMPARE(Motor({Empresa, LiquidacionActual, 11, 0, 0})->TraerResultado(QStringLiteral("30/BASICO")),
             QStringLiteral("0.006"));
    // The same through a reference: 101# is BASICO / 2.
    QCOMPARE(MotorComprobacion()->ComprobarFormula(QStringLiteral("10/101#")),
             QStringLiteral("Division by zero"));
    // 101# is 5000 / 2 = 2500 for employee 11, and 10 / 2500 = 0.004.
    QCOMPARE(Motor({Empresa, LiquidacionActual, 11, 0, 0})->TraerResultado(QStringLiteral("10/101#")),
             QStringLiteral("0.004"));
}

void TestFormulador::unMotorReutilizadoDaLoMismoQueUnoNuevo() {
    // Values read once and kept for the line give what a fresh engine reads, before and after
    // a check on the same engine.
    const TDatosLinea linea{Empresa, LiquidacionActual, 10, 3, -5000000};
    const QStringList formulas{"BASICO + BASICO", "101# * 101#", "2*IMP + CAN", "%CATEG% + %CATEG2%",
                               "BRUTO / 3"};
    auto reutilizado = Motor(linea);
    QStringList primeros;
    for (const QString& formula : formulas)
        primeros.append(reutilizado->TraerResultado(formula));
    // The check puts 0 for BASICO, so 1. The zeros it uses must not replace the values the engine
    // keeps for its line.
    QCOMPARE(reutilizado->ComprobarFormula(QStringLiteral("BASICO + 1")), QStringLiteral("1"));
    for (qsizetype i = 0; i < formulas.size(); ++i) {
        QCOMPARE(reutilizado->TraerResultado(formulas.at(i)), primeros.at(i));
        // A fresh engine for every formula gives the values a reused engine must repeat.
        QCOMPARE(Motor(linea)->TraerResultado(formulas.at(i)), primeros.at(i));
    }
    // 5001 + 5001; 2500.5 squared; 2 × -500 + 3; 1235 + 1235; 1000 / 3 to four decimals.
    QCOMPARE(primeros, (QStringList{"10002", "6252500.25", "-997", "2470", "333.3333"}));
}

QTEST_GUILESS_MAIN(TestFormulador)
#include "tst_formulador.moc"
