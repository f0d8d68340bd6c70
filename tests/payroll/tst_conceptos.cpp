// The concepts window driven as the operator uses it, embedded in the main window over a real
// database: two companies that share the concept code 10, concept 20 of the active company built on
// 10#, and the active runs of both companies with receipt lines of concept 10.
#include "core/ulogin.h"
#include "core/uprincipal.h"
#include "payroll/conceptosreglas.h"
#include "payroll/entornoformulas.h"
#include "payroll/registro_conceptos.h"
#include "payroll/uconceptos.h"
#include "tests/core/ventanasprueba.h"
#include "tests/support/lugares.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Empresa is inserted in init with EMPRESA_ACTIVA 'S', so its concepts are the ones the window
// lists. OtraEmpresa is inserted with 'N', and every test expects its rows to stay untouched.
const int Empresa = 1;
const int OtraEmpresa = 2;

// Builds the exact text the formula check shows for an unknown identifier, so a case can compare
// the whole line. The name is passed with its # as typed, e.g. Indefinido("999#").
QString Indefinido(const QString& nombre) {
    return QStringLiteral("Idententificador no definido \"%1\"").arg(nombre);
}

// Builds the circular-reference text around the chain the window reports. For example, "10 -> 20
// -> 10" is reported when concept 10 is changed to use 20#, and 20 already uses 10#.
QString Circular(const QString& conceptos) {
    return QStringLiteral("La fórmula tiene una referencia circular entre los conceptos %1.").arg(conceptos);
}

} // namespace

// Qt Test calls init before each slot and cleanup after it, so every slot gets a fresh program,
// database and concepts window. No slot sees another's inserts, edits or message boxes.
class TestConceptos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void abreEmbebidaConLosConceptosDeLaEmpresa();
    void agregarConcepto();
    void cancelarNoGuardaNada();
    // Qt Test runs comprobarFormula once per row added here, fetching the row's columns with
    // QFETCH; the same pairing holds for cambioRechazado, eliminar and colorDelFoco.
    void comprobarFormula_data();
    void comprobarFormula();
    void aceptarVuelveAComprobarLaFormula();
    void modificarActualizaLaLiquidacionActivaDeSuEmpresa();
    void unCambioQueNoSeGuardaNoTocaLasLineas();
    void cambioRechazado_data();
    void cambioRechazado();
    void eliminar_data();
    void eliminar();
    void unCodigoBorradoSigueEnUso();
    void listasDeSugerencias();
    void camposQuietosAlEditar();
    void colorDelFoco_data();
    void colorDelFoco();
    void entornoDesdeConfiguracion();

private:
    // The defaults tipo 1 and quincena 1 show, per abreEmbebidaConLosConceptosDeLaEmpresa, as the
    // remunerative radio button and "Todas las liquidaciones".
    void Concepto(const QString& codigo, const QString& formula, int idEmpresa, int tipo = 1,
                  int quincena = 1);
    void Liquidacion(int id, const QString& activa, int idEmpresa);
    void Linea(int id, int idLiquidacion, const QString& item, const QString& formula, int idEmpresa);
    // Opens its own read-committed transaction for each call, so it reads what the window has
    // committed, and nothing a failed save left uncommitted.
    QVariant Valor(const QString& sql, const std::vector<std::pair<QString, QVariant>>& parametros = {});
    QString FormulaConcepto(const QString& codigo, int idEmpresa = Empresa);
    QString FormulaLinea(int idRecibo);

    // Looks the control up by object name among the concepts window's descendants. It stops the
    // whole run with qFatal when the name is missing, so a renamed control fails at once instead
    // of being dereferenced as null.
    template <typename T> T* Control(const QString& nombre) {
        T* control = ventana_->findChild<T*>(nombre);
        if (control == nullptr)
            qFatal("No control %s", qPrintable(nombre));
        return control;
    }
    // Sends a real left press and release to the button, the same event path the operator's mouse
    // takes, rather than calling the button's slot directly.
    void Clic(const QString& boton) { QTest::mouseClick(Control<QPushButton>(boton), Qt::LeftButton); }
    void Escribir(const QString& edicion, const QString& texto);
    void EscribirFormula(const QString& texto);
    // Moves the grid onto the concept with that code.
    void Elegir(const QString& codigo);
    QStringList CodigosGrilla();
    // Edit mode is read from the accept button's visibility. It is hidden while browsing
    // (abreEmbebidaConLosConceptosDeLaEmpresa) and shown after "add" or "edit".
    bool Editando() { return Control<QPushButton>(QStringLiteral("btnAceptar"))->isVisible(); }
    // The menu panel belongs to the main window, not the concepts window, so it is looked up on
    // principal_ rather than through Control.
    bool BarraHabilitada() { return principal_->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabled(); }

    // prueba_ owns the program and its database. base_, principal_ and ventana_ are raw pointers
    // into it, which cleanup clears before resetting prueba_.
    std::unique_ptr<ProgramaPrueba> prueba_;
    testsupport::TestDatabase* base_ = nullptr;
    // Records every message box shown while a test runs. Tests read its texts, views and icons;
    // cleanup checks each box's title.
    std::unique_ptr<RespuestaCajas> cajas_;
    TfrmPrincipal* principal_ = nullptr;
    TfrmConceptos* ventana_ = nullptr;
};

// Uses "Concepto " + code for both DESCRIPCION and TITULO_IMPRESION, e.g. "Concepto 10". The
// comprobarFormula rows that edit concept 10 expect that description.
void TestConceptos::Concepto(const QString& codigo, const QString& formula, int idEmpresa, int tipo,
                             int quincena) {
    // Keys from the generator, as the window's table object draws them.
    base_->exec(
        QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, TITULO_IMPRESION, "
                       "FORMULA, TIPO, ID_EMPRESA, IMPRIMIR, QUINCENA) values (gen_id(GEN_CONCEPTOS_ID, 1), "
                       ":codigo, :descripcion, :descripcion, :formula, :tipo, :empresa, 'S', :quincena)"),
        {{QStringLiteral("codigo"), codigo},
         {QStringLiteral("descripcion"), QStringLiteral("Concepto ") + codigo},
         {QStringLiteral("formula"), formula},
         {QStringLiteral("tipo"), tipo},
         {QStringLiteral("empresa"), idEmpresa},
         {QStringLiteral("quincena"), quincena}});
}

// Every run has the same payment date. Only ACTIVA, 'S' or 'N', decides whether a change to a
// concept reaches the run's lines.
void TestConceptos::Liquidacion(int id, const QString& activa, int idEmpresa) {
    base_->exec(
        QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, FECHA_DE_PAGO, ACTIVA, ID_EMPRESA) "
                       "values (:id, :pago, :activa, :empresa)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("pago"), QDate(2024, 3, 15)},
         {QStringLiteral("activa"), activa},
         {QStringLiteral("empresa"), idEmpresa}});
}

// Every line is for employee 1, with IMPORTE 2500 and TIPO 1. The fixed amount lets
// modificarActualizaLaLiquidacionActivaDeSuEmpresa prove that rewriting a line's formula keeps its
// amount.
void TestConceptos::Linea(int id, int idLiquidacion, const QString& item, const QString& formula,
                          int idEmpresa) {
    base_->exec(QStringLiteral("insert into RECIBOS (ID_RECIBOS, ID_PERSONAL, ID_LIQUIDACION, ITEM, FORMULA, "
                               "IMPORTE, TIPO, ID_EMPRESA) values (:id, 1, :liquidacion, :item, :formula, "
                               "2500, 1, :empresa)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("liquidacion"), idLiquidacion},
                 {QStringLiteral("item"), item},
                 {QStringLiteral("formula"), formula},
                 {QStringLiteral("empresa"), idEmpresa}});
}

// The order is companies, concepts, runs, lines, and only then closing run 50. All of it happens
// before iniciar, so the window opens on the finished data.
void TestConceptos::init() {
    prueba_ = std::make_unique<ProgramaPrueba>();
    base_ = &prueba_->base;
    // Company 1 is inserted active and company 2 inactive; the grid checks rely on only the active
    // company's concepts being listed.
    for (const auto& [id, activa] : {std::pair{Empresa, "S"}, std::pair{OtraEmpresa, "N"}}) {
        base_->exec(
            QStringLiteral("insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, "
                           "NRO_INSCRIPCION, TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, "
                           "EMPRESA_ACTIVA) values (:id, 'Empresa', 'Calle 1', 'San José', '3-101-1', "
                           "'2222-2222', 1, 1, 1, :activa)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("activa"), QString::fromLatin1(activa)}});
    }
    // Concept 10 has quincena 2, shown as "1º Quincena". Concept 20 has tipo 3, shown as
    // "Descuento", and its formula names 10#; that reference blocks renaming or deleting 10 and
    // lets 10 -> 20 -> 10 close a circle. Concept 3 has tipo 4, shown by rbAsignacion, and no
    // formula uses it, so it can be deleted.
    Concepto(QStringLiteral("10"), QStringLiteral("BASICO / 2"), Empresa, 1, 2);
    Concepto(QStringLiteral("20"), QStringLiteral("10# + 5"), Empresa, 3);
    Concepto(QStringLiteral("3"), QStringLiteral("7"), Empresa, 4);
    // The other company repeats code 10 with formula "7", to prove that changes are limited to one
    // company. Code 700 exists only there, so for the active company 700# must be undefined.
    Concepto(QStringLiteral("10"), QStringLiteral("7"), OtraEmpresa);
    Concepto(QStringLiteral("700"), QStringLiteral("1"), OtraEmpresa);
    // Run 100 is company 1's active run and run 200 is company 2's active run.
    Liquidacion(100, QStringLiteral("S"), Empresa);
    Liquidacion(200, QStringLiteral("S"), OtraEmpresa);
    // Run 50 closes once its line is in: the database takes no line into a closed run.
    Liquidacion(50, QStringLiteral("S"), Empresa);
    Linea(1, 100, QStringLiteral("10"), QStringLiteral("BASICO / 2"), Empresa);
    Linea(2, 200, QStringLiteral("10"), QStringLiteral("7"), OtraEmpresa);
    Linea(3, 50, QStringLiteral("10"), QStringLiteral("BASICO / 2"), Empresa);
    Linea(4, 100, QStringLiteral("20"), QStringLiteral("10# + 5"), Empresa);
    base_->exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 50"));

    // Created before the program starts; from here on every box shown is recorded, and cleanup
    // checks its title.
    cajas_ = std::make_unique<RespuestaCajas>();
    QVERIFY(prueba_->iniciar());
    principal_ = prueba_->programa->principal.get();
    // The login window is hidden and the main window enabled by hand, so the tests drive the main
    // window without signing in.
    principal_->Login()->hide();
    principal_->setEnabled(true);
    principal_->show();
    // The concepts window must be registered before AbrirVentana can open it by the name
    // "frmConceptos". qobject_cast yields null if the name opens something else, and the QVERIFY
    // below catches that.
    RegistrarVentanaConceptos(*principal_);
    ventana_ = qobject_cast<TfrmConceptos*>(principal_->AbrirVentana(QStringLiteral("frmConceptos")));
    QVERIFY(ventana_ != nullptr);
    // Waits until the main window is on screen; clicks at cell coordinates and grab() in
    // colorDelFoco need a window that has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(principal_));
}

// The raw pointers are cleared first because prueba_.reset() destroys what they point to.
void TestConceptos::cleanup() {
    ventana_ = nullptr;
    principal_ = nullptr;
    base_ = nullptr;
    prueba_.reset();
    // Every box the test showed must carry the title "Atención". A failure here is reported
    // against the test that just ran.
    for (const CajaVista& caja : cajas_->vistas())
        QCOMPARE(caja.titulo, QStringLiteral("Atención"));
    cajas_.reset();
}

// Runs a query that selects one value, with named parameters, inside its own short read
// transaction.
QVariant TestConceptos::Valor(const QString& sql,
                              const std::vector<std::pair<QString, QVariant>>& parametros) {
    db::Transaction lectura(base_->connection(),
                            db::TransactionOptions{db::Isolation::ReadCommitted, true, 5});
    return db::queryValue(lectura, sql, parametros);
}

// Filters by company as well as code, because code 10 exists in both companies with different
// formulas.
QString TestConceptos::FormulaConcepto(const QString& codigo, int idEmpresa) {
    return Valor(QStringLiteral(
                     "select FORMULA from CONCEPTOS where CODIGO = :codigo and ID_EMPRESA = :empresa"),
                 {{QStringLiteral("codigo"), codigo}, {QStringLiteral("empresa"), idEmpresa}})
        .toString();
}

QString TestConceptos::FormulaLinea(int idRecibo) {
    return Valor(QStringLiteral("select FORMULA from RECIBOS where ID_RECIBOS = :id"),
                 {{QStringLiteral("id"), idRecibo}})
        .toString();
}

// Types as the operator does: focus, select all, Backspace, then one key at a time, so the edit's
// own key and text-change handling runs. An empty texto leaves the field cleared.
void TestConceptos::Escribir(const QString& edicion, const QString& texto) {
    auto* control = Control<QLineEdit>(edicion);
    control->setFocus();
    control->selectAll();
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClicks(control, texto);
}

// Typing key by key lets the memo's handling act on every character. agregarConcepto shows "basico
// / 30 * can" stored as "BASICO / 30 * CAN".
void TestConceptos::EscribirFormula(const QString& texto) {
    auto* memo = Control<QPlainTextEdit>(QStringLiteral("dbmmFormula"));
    memo->setFocus();
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, texto);
}

// Finds the row by code in column 0 and clicks the centre of that row's column-1 cell. The final
// check confirms the form followed the grid. A failed QVERIFY2 or QCOMPARE marks the test failed
// but only returns from Elegir.
void TestConceptos::Elegir(const QString& codigo) {
    auto* grilla = Control<QTableView>(QStringLiteral("grdEmpresas"));
    const int fila = static_cast<int>(CodigosGrilla().indexOf(codigo));
    QVERIFY2(fila >= 0, qPrintable(codigo));
    const QRect celda = grilla->visualRect(grilla->model()->index(fila, 1));
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(Control<QLineEdit>(QStringLiteral("edCodigo"))->text(), codigo);
}

// Reads column 0 of every row in the grid's own order. Codes compare as text, so "3" comes after
// "20".
QStringList TestConceptos::CodigosGrilla() {
    QAbstractItemModel* modelo = Control<QTableView>(QStringLiteral("grdEmpresas"))->model();
    QStringList codigos;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        codigos << modelo->index(fila, 0).data().toString();
    return codigos;
}

// The window must open as a child of the main window's work area, not as a separate top-level
// window.
void TestConceptos::abreEmbebidaConLosConceptosDeLaEmpresa() {
    QCOMPARE(ventana_->parentWidget(), principal_->AreaTrabajo());
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("GESTIÓN DE CONCEPTOS"));

    // Only the active company's concepts, by code as text.
    QCOMPARE(CodigosGrilla(), (QStringList{"10", "20", "3"}));
    QAbstractItemModel* modelo = Control<QTableView>(QStringLiteral("grdEmpresas"))->model();
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Código", "Descripción", "Tipo", "Incluido en..."}));
    // Row 1 is concept 20, tipo 3, shown as "Descuento"; row 0, column 3 is concept 10, quincena
    // 2, shown as "1º Quincena".
    QCOMPARE(modelo->index(1, 2).data().toString(), QStringLiteral("Descuento"));
    QCOMPARE(modelo->index(0, 3).data().toString(), QStringLiteral("1º Quincena"));

    // Browse mode, on the first concept.
    QVERIFY(!Editando());
    // While browsing, the accept button is hidden and disabled, the code is read-only, and the
    // type group is disabled.
    QVERIFY(!Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled());
    QVERIFY(Control<QLineEdit>(QStringLiteral("edCodigo"))->isReadOnly());
    QVERIFY(!Control<QGroupBox>(QStringLiteral("dbgrrdTipoConcepto"))->isEnabled());
    QCOMPARE(Control<QPlainTextEdit>(QStringLiteral("dbmmFormula"))->toPlainText(),
             QStringLiteral("BASICO / 2"));
    QVERIFY(Control<QRadioButton>(QStringLiteral("rbRemunerativo"))->isChecked());
    QCOMPARE(Control<QComboBox>(QStringLiteral("cbbTipoQuincena"))->currentText(),
             QStringLiteral("1º Quincena"));
    // Concept 3 has tipo 4 and quincena 1, shown as rbAsignacion and "Todas las liquidaciones".
    Elegir(QStringLiteral("3"));
    QVERIFY(Control<QRadioButton>(QStringLiteral("rbAsignacion"))->isChecked());
    QCOMPARE(Control<QComboBox>(QStringLiteral("cbbTipoQuincena"))->currentText(),
             QStringLiteral("Todas las liquidaciones"));
}

void TestConceptos::agregarConcepto() {
    // Adding disables the grid, the delete button and the main menu until accept or cancel, and
    // starts with "remunerative" and "print" set.
    Clic(QStringLiteral("btnAgregarEmpresa"));
    QVERIFY(Editando());
    QVERIFY(!BarraHabilitada());
    QVERIFY(!Control<QTableView>(QStringLiteral("grdEmpresas"))->isEnabled());
    QVERIFY(!Control<QPushButton>(QStringLiteral("btnBorrarEmpresa"))->isEnabled());
    QVERIFY(Control<QRadioButton>(QStringLiteral("rbRemunerativo"))->isChecked());
    QVERIFY(Control<QCheckBox>(QStringLiteral("dbchkImprimir"))->isChecked());

    // A code is digits only: a letter typed stays, and the check refuses it naming the field.
    Escribir(QStringLiteral("edCodigo"), QStringLiteral("3a0"));
    QCOMPARE(Control<QLineEdit>(QStringLiteral("edCodigo"))->text(), QStringLiteral("3a0"));
    Escribir(QStringLiteral("edDescripcion"), QStringLiteral("Horas extra"));
    Escribir(QStringLiteral("edTituloImpresion"), QStringLiteral("Extras"));
    EscribirFormula(QStringLiteral("1"));
    // SpeedButton1 runs the check. A bad code is refused in a message box, not in the message
    // line, and accept stays disabled.
    Clic(QStringLiteral("SpeedButton1"));
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral(
                                   "El campo \"Código\" admite solo dígitos: \"3a0\" no es un código.")});
    QVERIFY(!Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled());
    QCOMPARE(Control<QLineEdit>(QStringLiteral("edCodigo"))->text(), QStringLiteral("3a0"));
    // A new recorder starts an empty record, so the empty list expected after accepting counts
    // only boxes from here on.
    cajas_ = std::make_unique<RespuestaCajas>();
    // An empty field is named in the check's line, and the clerk is taken to it.
    Escribir(QStringLiteral("edCodigo"), QString());
    Clic(QStringLiteral("SpeedButton1"));
    QCOMPARE(Control<QLineEdit>(QStringLiteral("edMensajesComprobacion"))->text(),
             QStringLiteral("Hay campos vacíos en el formulario del concepto (\"Código\")"));
    QCOMPARE(ventana_->focusWidget(), Control<QLineEdit>(QStringLiteral("edCodigo")));
    Escribir(QStringLiteral("edCodigo"), QStringLiteral("30"));
    Escribir(QStringLiteral("edDescripcion"), QStringLiteral("Horas extra"));
    Escribir(QStringLiteral("edTituloImpresion"), QStringLiteral("Extras"));
    // Typed in lower case; the memo stores it in upper case.
    EscribirFormula(QStringLiteral("basico / 30 * can"));
    QCOMPARE(Control<QPlainTextEdit>(QStringLiteral("dbmmFormula"))->toPlainText(),
             QStringLiteral("BASICO / 30 * CAN"));
    // The shown code reads these back as TIPO 3 for rbDescuento, QUINCENA 3 for combo index 2, and
    // IMPRIMIR 'N' for unticking a box that starts ticked on add.
    Control<QRadioButton>(QStringLiteral("rbDescuento"))->click();
    Control<QComboBox>(QStringLiteral("cbbTipoQuincena"))->setCurrentIndex(2);
    Control<QCheckBox>(QStringLiteral("dbchkImprimir"))->click();

    Clic(QStringLiteral("SpeedButton1"));
    QCOMPARE(Control<QLineEdit>(QStringLiteral("edMensajesComprobacion"))->text(),
             QStringLiteral("Fórmula correcta"));
    QVERIFY(Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled());
    // Accept is clicked only after a passing check has enabled it.
    Clic(QStringLiteral("btnAceptar"));

    QCOMPARE(cajas_->textos(), QStringList());
    QVERIFY(!Editando());
    QVERIFY(BarraHabilitada());
    // The new code goes at the end because "30" sorts after "3" as text.
    QCOMPARE(CodigosGrilla(), (QStringList{"10", "20", "3", "30"}));
    db::Transaction lectura(base_->connection(),
                            db::TransactionOptions{db::Isolation::ReadCommitted, true, 5});
    db::Statement fila(lectura,
                       QStringLiteral("select DESCRIPCION, TITULO_IMPRESION, FORMULA, TIPO, QUINCENA, "
                                      "IMPRIMIR, ID_EMPRESA from CONCEPTOS where CODIGO = '30'"));
    fila.open();
    QVERIFY(fila.next());
    QCOMPARE(fila.value(0).toString(), QStringLiteral("Horas extra"));
    QCOMPARE(fila.value(1).toString(), QStringLiteral("Extras"));
    QCOMPARE(fila.value(2).toString(), QStringLiteral("BASICO / 30 * CAN"));
    QCOMPARE(fila.value(3).toInt(), 3);
    QCOMPARE(fila.value(4).toInt(), 3);
    QCOMPARE(fila.value(5).toString(), QStringLiteral("N"));
    QCOMPARE(fila.value(6).toInt(), Empresa);
    // The window's list of used codes takes the new code as soon as it is accepted, without
    // reopening the window.
    QVERIFY(ventana_->CodigosUtilizados().Existe(QStringLiteral("30")));
}

// Cancel after typing a code must drop the new concept. The grid is back to three codes, the table
// still holds five (three of company 1, two of company 2), and delete is enabled again.
void TestConceptos::cancelarNoGuardaNada() {
    Clic(QStringLiteral("btnAgregarEmpresa"));
    Escribir(QStringLiteral("edCodigo"), QStringLiteral("40"));
    Clic(QStringLiteral("btnCancelar"));
    QVERIFY(!Editando());
    QVERIFY(BarraHabilitada());
    QVERIFY(Control<QPushButton>(QStringLiteral("btnBorrarEmpresa"))->isEnabled());
    QCOMPARE(CodigosGrilla(), (QStringList{"10", "20", "3"}));
    QCOMPARE(Valor(QStringLiteral("select count(*) from CONCEPTOS")).toInt(), 5);
}

// An empty "modificar" adds concept 30 with title "Nuevo" and the row's description, unless that
// is empty. Otherwise it edits that code. "mensaje" is the expected check line and "aceptar"
// whether accept ends up enabled.
void TestConceptos::comprobarFormula_data() {
    QTest::addColumn<QString>("modificar"); // the concept modified; empty adds concept 30
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("aceptar");

    const QString correcta = QStringLiteral("Fórmula correcta");
    QTest::newRow("correct") << ""
                             << "Nuevo"
                             << "BASICO / 30" << correcta << true;
    // Using the active company's own concepts, here 20# and 3#, passes the check.
    QTest::newRow("built on other concepts") << ""
                                             << "Nuevo"
                                             << "20# * 2 + 3#" << correcta << true;
    QTest::newRow("syntax") << ""
                            << "Nuevo"
                            << "BASICO +"
                            << "Por favor revisar la sintaxis de la formula." << false;
    QTest::newRow("incomplete") << ""
                                << "Nuevo"
                                << "BASICO 2"
                                << "Expresion incompleta" << false;
    QTest::newRow("decimal comma") << ""
                                   << "Nuevo"
                                   << "BASICO * 10,5"
                                   << "La fórmula escribe los decimales con punto, no con coma: escriba 10.5 "
                                      "en lugar de 10,5."
                                   << false;
    // A divisor that is a variable is refused with this message.
    QTest::newRow("division by a variable") << ""
                                            << "Nuevo"
                                            << "30/BASICO"
                                            << "Division by zero" << false;
    QTest::newRow("no such concept") << ""
                                     << "Nuevo"
                                     << "999#" << Indefinido("999#") << false;
    // Code 700 belongs only to company 2, so for company 1 it gives the same message as a code
    // that exists nowhere.
    QTest::newRow("another company's concept") << ""
                                               << "Nuevo"
                                               << "700#" << Indefinido("700#") << false;
    // The code typed in the form already counts as the new concept's own, so 30# inside concept 30
    // is a circle of one.
    QTest::newRow("a new concept naming itself") << ""
                                                 << "Nuevo"
                                                 << "30# + 1" << Circular("30 -> 30") << false;
    // Editing 10 to use 20#, while 20 is "10# + 5", closes the circle 10 -> 20 -> 10.
    QTest::newRow("a change that closes a circle") << "10"
                                                   << "Concepto 10"
                                                   << "20# * 2" << Circular("10 -> 20 -> 10") << false;
    // Keeping code 10 while editing concept 10 does not count as a code already in use.
    QTest::newRow("a change that keeps its code") << "10"
                                                  << "Concepto 10"
                                                  << "BASICO / 4" << correcta << true;
    QTest::newRow("an empty description")
        << ""
        << ""
        << "BASICO"
        << "Hay campos vacíos en el formulario del concepto (\"Descripción\")" << false;
}

// In every row, whether or not the check passes, the form stays in edit mode and no box appears:
// the result goes only to the message line.
void TestConceptos::comprobarFormula() {
    QFETCH(QString, modificar);
    QFETCH(QString, descripcion);
    QFETCH(QString, formula);
    QFETCH(QString, mensaje);
    QFETCH(bool, aceptar);

    if (modificar.isEmpty()) {
        Clic(QStringLiteral("btnAgregarEmpresa"));
        Escribir(QStringLiteral("edCodigo"), QStringLiteral("30"));
        Escribir(QStringLiteral("edTituloImpresion"), QStringLiteral("Nuevo"));
        if (!descripcion.isEmpty())
            Escribir(QStringLiteral("edDescripcion"), descripcion);
    } else {
        Elegir(modificar);
        Clic(QStringLiteral("btnEditarEmpresa"));
    }
    EscribirFormula(formula);
    Clic(QStringLiteral("SpeedButton1"));

    QCOMPARE(Control<QLineEdit>(QStringLiteral("edMensajesComprobacion"))->text(), mensaje);
    QCOMPARE(Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled(), aceptar);
    QVERIFY(Editando());
    QCOMPARE(cajas_->textos(), QStringList());
}

// Accept must check again. The check passed with "BASICO" and enabled accept, and the formula was
// then changed to a circular one.
void TestConceptos::aceptarVuelveAComprobarLaFormula() {
    // A check that passed does not cover a formula changed after it.
    Elegir(QStringLiteral("10"));
    Clic(QStringLiteral("btnEditarEmpresa"));
    EscribirFormula(QStringLiteral("BASICO"));
    Clic(QStringLiteral("SpeedButton1"));
    QVERIFY(Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled());
    EscribirFormula(QStringLiteral("20# * 2"));
    Clic(QStringLiteral("btnAceptar"));

    QCOMPARE(cajas_->textos(), QStringList{Circular("10 -> 20 -> 10")});
    QVERIFY(Editando());
    QVERIFY(!BarraHabilitada());
    QCOMPARE(FormulaConcepto(QStringLiteral("10")), QStringLiteral("BASICO / 2"));
    QCOMPARE(FormulaLinea(1), QStringLiteral("BASICO / 2"));

    // Cancel puts back the stored formula in the memo.
    Clic(QStringLiteral("btnCancelar"));
    QCOMPARE(Control<QPlainTextEdit>(QStringLiteral("dbmmFormula"))->toPlainText(),
             QStringLiteral("BASICO / 2"));
}

void TestConceptos::modificarActualizaLaLiquidacionActivaDeSuEmpresa() {
    Elegir(QStringLiteral("10"));
    Clic(QStringLiteral("btnEditarEmpresa"));
    QVERIFY(!BarraHabilitada());
    // CodigoAnterior keeps the code the concept had when editing started. The rename checks in
    // cambioRechazado compare against it.
    QCOMPARE(ventana_->CodigoAnterior(), QStringLiteral("10"));
    EscribirFormula(QStringLiteral("BASICO / 4"));
    // The tests read these back as TIPO 2 for rbNoRemunerativos and QUINCENA 4 for combo index 3.
    Control<QRadioButton>(QStringLiteral("rbNoRemunerativos"))->click();
    Control<QComboBox>(QStringLiteral("cbbTipoQuincena"))->setCurrentIndex(3);
    Clic(QStringLiteral("SpeedButton1"));
    Clic(QStringLiteral("btnAceptar"));

    // Its own code is no obstacle.
    QCOMPARE(cajas_->textos(), QStringList());
    QVERIFY(!Editando());
    QVERIFY(BarraHabilitada());
    QCOMPARE(FormulaConcepto(QStringLiteral("10")), QStringLiteral("BASICO / 4"));
    QCOMPARE(
        Valor(QStringLiteral("select TIPO from CONCEPTOS where CODIGO = '10' and ID_EMPRESA = 1")).toInt(),
        2);
    QCOMPARE(Valor(QStringLiteral("select QUINCENA from CONCEPTOS where CODIGO = '10' and ID_EMPRESA = 1"))
                 .toInt(),
             4);
    // The active run of its company takes the formula and keeps the amount.
    QCOMPARE(FormulaLinea(1), QStringLiteral("BASICO / 4"));
    QCOMPARE(
        Valor(QStringLiteral("select cast(IMPORTE as integer) from RECIBOS where ID_RECIBOS = 1")).toInt(),
        2500);
    // Other concepts' lines, a closed run and the other company's run and concept 10 keep theirs.
    QCOMPARE(FormulaLinea(4), QStringLiteral("10# + 5"));
    QCOMPARE(FormulaLinea(3), QStringLiteral("BASICO / 2"));
    QCOMPARE(FormulaLinea(2), QStringLiteral("7"));
    QCOMPARE(FormulaConcepto(QStringLiteral("10"), OtraEmpresa), QStringLiteral("7"));
}

// A save that fails part way must leave nothing behind for a later save to commit.
void TestConceptos::unCambioQueNoSeGuardaNoTocaLasLineas() {
    Elegir(QStringLiteral("10"));
    Clic(QStringLiteral("btnEditarEmpresa"));
    EscribirFormula(QStringLiteral("BASICO / 4"));
    Clic(QStringLiteral("SpeedButton1"));
    // Someone else deletes the concept meanwhile: the lines are written first, the concept fails.
    base_->exec(QStringLiteral("delete from CONCEPTOS where CODIGO = '10' and ID_EMPRESA = 1"));
    Clic(QStringLiteral("btnAceptar"));

    // The failure shows exactly one box, with the critical icon, and the form stays in edit mode.
    QCOMPARE(cajas_->vistas().size(), 1);
    QCOMPARE(cajas_->vistas().first().icono, QMessageBox::Critical);
    QVERIFY(Editando());
    // The next change that is stored commits nothing of the failed one.
    Clic(QStringLiteral("btnCancelar"));
    Elegir(QStringLiteral("3"));
    Clic(QStringLiteral("btnEditarEmpresa"));
    EscribirFormula(QStringLiteral("8"));
    Clic(QStringLiteral("SpeedButton1"));
    Clic(QStringLiteral("btnAceptar"));
    QCOMPARE(FormulaConcepto(QStringLiteral("3")), QStringLiteral("8"));
    QCOMPARE(FormulaLinea(1), QStringLiteral("BASICO / 2"));
}

// Each row ends with exactly one box. The columns give its text, icon and buttons; "vaciarTitulo"
// empties the print title after the check has passed.
void TestConceptos::cambioRechazado_data() {
    QTest::addColumn<QString>("modificar"); // the concept modified; empty adds one
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("vaciarTitulo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("icono");
    QTest::addColumn<int>("botones");

    const int ok = QMessageBox::Ok;
    // Code "20" is already used in company 1.
    QTest::newRow("a code of the company") << ""
                                           << "20"
                                           << "1" << false << "El código : 20, ya está en uso."
                                           << int(QMessageBox::Information) << int(QMessageBox::Yes);
    // The title is emptied after the check enabled accept, so only accept can catch it.
    QTest::newRow("an empty print title")
        << ""
        << "40"
        << "1" << true << "Hay el campo : titulo impresión no ha sido completado. (\"Titulo de Impresión\")"
        << int(QMessageBox::Question) << ok;
    // Renaming 10 to 11 is refused because concept 20's formula uses 10#.
    QTest::newRow("renaming a code another formula uses")
        << "10"
        << "11"
        << "BASICO / 2" << false
        << "No se puede cambiar el código 10: lo usan las fórmulas de los conceptos 20."
        << int(QMessageBox::Warning) << ok;
    // Renaming 3 to 4 is refused because the formula still names the old code, 3#.
    QTest::newRow("a renamed concept naming its old code")
        << "3"
        << "4"
        << "3# + 1" << false
        << "La fórmula usa el código anterior del concepto (3#), que deja de existir con el cambio de código."
        << int(QMessageBox::Warning) << ok;
}

// In every row the check passes and accept is enabled, but accept is refused. Company 1 then still
// has exactly codes 10, 20 and 3, and concept 3 still has formula "7", so nothing was stored.
void TestConceptos::cambioRechazado() {
    QFETCH(QString, modificar);
    QFETCH(QString, codigo);
    QFETCH(QString, formula);
    QFETCH(bool, vaciarTitulo);
    QFETCH(QString, mensaje);
    QFETCH(int, icono);
    QFETCH(int, botones);

    if (modificar.isEmpty()) {
        Clic(QStringLiteral("btnAgregarEmpresa"));
        Escribir(QStringLiteral("edDescripcion"), QStringLiteral("Nuevo"));
        Escribir(QStringLiteral("edTituloImpresion"), QStringLiteral("Nuevo"));
    } else {
        Elegir(modificar);
        Clic(QStringLiteral("btnEditarEmpresa"));
    }
    Escribir(QStringLiteral("edCodigo"), codigo);
    EscribirFormula(formula);
    Clic(QStringLiteral("SpeedButton1"));
    QVERIFY(Control<QPushButton>(QStringLiteral("btnAceptar"))->isEnabled());
    if (vaciarTitulo)
        Escribir(QStringLiteral("edTituloImpresion"), QString());
    Clic(QStringLiteral("btnAceptar"));

    QCOMPARE(cajas_->vistas().size(), 1);
    QCOMPARE(cajas_->vistas().first().texto, mensaje);
    QCOMPARE(int(cajas_->vistas().first().icono), icono);
    QCOMPARE(int(cajas_->vistas().first().botones), botones);
    QVERIFY(Editando());
    QCOMPARE(Valor(QStringLiteral("select list(CODIGO, ',') from (select CODIGO from CONCEPTOS "
                                  "where ID_EMPRESA = 1 order by CODIGO)"))
                 .toString(),
             QStringLiteral("10,20,3"));
    QCOMPARE(FormulaConcepto(QStringLiteral("3")), QStringLiteral("7"));
}

// "respuesta" is the button the recorder answers the box with, "mensajes" the texts shown, and
// "quedan" the grid's codes afterwards.
void TestConceptos::eliminar_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("quedan");

    const QString pregunta = QStringLiteral("¿Desea eliminar el concepto seleccionado?");
    QTest::newRow("unused, Yes") << "3" << int(QMessageBox::Yes) << QStringList{pregunta}
                                 << QStringList{"10", "20"};
    QTest::newRow("unused, No") << "3" << int(QMessageBox::No) << QStringList{pregunta}
                                << QStringList{"10", "20", "3"};
    // Concept 10 is refused before any question is asked, so only the refusal text appears, and
    // the Yes answer is never used.
    QTest::newRow("used by another formula")
        << "10" << int(QMessageBox::Yes)
        << QStringList{"No se puede eliminar el concepto 10: lo usan las fórmulas de los conceptos 20."}
        << QStringList{"10", "20", "3"};
}

void TestConceptos::eliminar() {
    QFETCH(QString, codigo);
    QFETCH(int, respuesta);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, quedan);

    // The answer is set before the click, so it is in place when the delete asks its question.
    cajas_->responder(static_cast<QMessageBox::StandardButton>(respuesta));
    Elegir(codigo);
    Clic(QStringLiteral("btnBorrarEmpresa"));

    QCOMPARE(cajas_->textos(), mensajes);
    QCOMPARE(CodigosGrilla(), quedan);
    // Company 1's row count in the table must match the grid's length, so the grid shows the table
    // and not a stale copy.
    QCOMPARE(Valor(QStringLiteral("select count(*) from CONCEPTOS where ID_EMPRESA = 1")).toInt(),
             static_cast<int>(quedan.size()));
    // The other company's concepts are never touched.
    QCOMPARE(Valor(QStringLiteral("select count(*) from CONCEPTOS where ID_EMPRESA = 2")).toInt(), 2);
}

// After concept 3 is deleted, adding a new concept with code 3 is still refused: the window's list
// of used codes keeps a deleted code.
void TestConceptos::unCodigoBorradoSigueEnUso() {
    cajas_->responder(QMessageBox::Yes);
    Elegir(QStringLiteral("3"));
    Clic(QStringLiteral("btnBorrarEmpresa"));
    QCOMPARE(CodigosGrilla(), (QStringList{"10", "20"}));

    Clic(QStringLiteral("btnAgregarEmpresa"));
    Escribir(QStringLiteral("edCodigo"), QStringLiteral("3"));
    Escribir(QStringLiteral("edDescripcion"), QStringLiteral("Otro"));
    Escribir(QStringLiteral("edTituloImpresion"), QStringLiteral("Otro"));
    EscribirFormula(QStringLiteral("1"));
    Clic(QStringLiteral("SpeedButton1"));
    Clic(QStringLiteral("btnAceptar"));
    // last() is used because the delete question was recorded first.
    QCOMPARE(cajas_->textos().last(), QStringLiteral("El código : 3, ya está en uso."));
    QVERIFY(Editando());
}

// The suggestion list stays hidden until a "see" button fills it. Clicking an entry inserts that
// entry into the formula and hides the list.
void TestConceptos::listasDeSugerencias() {
    auto* lista = Control<QListWidget>(QStringLiteral("lstbSugerencias"));
    auto* memo = Control<QPlainTextEdit>(QStringLiteral("dbmmFormula"));
    const auto entradas = [lista] {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->item(i)->text();
        return textos;
    };
    const auto elegir = [lista](const QString& texto) {
        const QList<QListWidgetItem*> items = lista->findItems(texto, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(items.first()).center());
    };
    QVERIFY(!lista->isVisible());

    Clic(QStringLiteral("btnAgregarEmpresa"));
    // The variables list starts with a heading row, followed by the variables in the order shown.
    Clic(QStringLiteral("btnVerVariables"));
    QVERIFY(lista->isVisible());
    QCOMPARE(entradas(),
             (QStringList{"----LISTA DE VARIABLES UTILIZABLES----", "BASICO", "BRUTO", "AGUINALDO",
                          "IMPUESTO_SALARIO", "IMP", "CAN", "%CATEG%", "SUMAREM(CAN)"}));
    elegir(QStringLiteral("BASICO"));
    QVERIFY(!lista->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("BASICO"));

    // Focus goes back to the memo so " + " is typed after the inserted "BASICO".
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral(" + "));
    // The concepts list shows the active company's codes with #, and not 700#. It is sorted here
    // because the test does not fix the order; only the heading row's place is checked.
    Clic(QStringLiteral("btnVerConceptos"));
    QStringList conceptos = entradas();
    QCOMPARE(conceptos.takeFirst(), QStringLiteral("--LISTA DE CONCEPTOS UTILIZABLES--"));
    conceptos.sort();
    QCOMPARE(conceptos, (QStringList{"10#", "20#", "3#"}));
    elegir(QStringLiteral("20#"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("BASICO + 20#"));

    // Focus entering an edit closes the list.
    Clic(QStringLiteral("btnVerVariables"));
    QVERIFY(lista->isVisible());
    Control<QLineEdit>(QStringLiteral("edDescripcion"))->setFocus();
    QVERIFY(!lista->isVisible());
}

// Starting an edit shows the accept buttons and "Comprobar", and the list of variables opens
// beside the formula: every field stays where the clerk saw it.
void TestConceptos::camposQuietosAlEditar() {
    // The rectangles of the named fields are taken while browsing, after "add", and again after
    // the list opens; each later set must match the one before.
    const QMap<QString, QRect> consulta = LugaresCampos(ventana_);
    Clic(QStringLiteral("btnAgregarEmpresa"));
    const QMap<QString, QRect> edicion = LugaresCampos(ventana_);
    VERIFICAR_MISMOS_LUGARES(consulta, edicion);
    // "Comprobar" must be visible as soon as editing starts, without moving any field.
    QVERIFY(Control<QPushButton>(QStringLiteral("SpeedButton1"))->isVisible());
    Clic(QStringLiteral("btnVerVariables"));
    QVERIFY(Control<QWidget>(QStringLiteral("lstbSugerencias"))->isVisible());
    VERIFICAR_MISMOS_LUGARES(edicion, LugaresCampos(ventana_));
}

// "visor" is set for the memo: a QPlainTextEdit paints its text area on its viewport, so its
// palette is read there.
void TestConceptos::colorDelFoco_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("visor"); // its field is painted by its viewport
    QTest::addColumn<int>("rol");    // the colour the field is painted with
    QTest::newRow("código") << "edCodigo" << false << int(QPalette::Base);
    QTest::newRow("fórmula") << "dbmmFormula" << true << int(QPalette::Base);
    // A list chosen from, not typed into, is painted as a button.
    QTest::newRow("quincena") << "cbbTipoQuincena" << false << int(QPalette::Button);
}

// The control that takes the focus paints its field with the focus colour, and gives the field
// back its look when the focus leaves.
void TestConceptos::colorDelFoco() {
    QFETCH(QString, control);
    QFETCH(bool, visor);
    QFETCH(int, rol);
    Clic(QStringLiteral("btnAgregarEmpresa"));
    auto* campo = Control<QWidget>(control);
    // The palette to check is the viewport's for a scroll area and the control's own otherwise;
    // qobject_cast returns null if "visor" is set on a control that is not a scroll area.
    QWidget* pintor = visor ? qobject_cast<QAbstractScrollArea*>(campo)->viewport() : campo;
    // A point of the field, clear of its text, frame and arrow.
    const auto fondo = [campo] {
        const QImage imagen = campo->grab().toImage();
        return imagen.pixelColor(imagen.width() * 3 / 4, imagen.height() / 2);
    };
    // The print check box holds the focus so that "before" and "after" are measured with the field
    // unfocused.
    auto* otro = Control<QWidget>(QStringLiteral("dbchkImprimir"));
    // QTRY_VERIFY waits, processing events, until the focus has actually moved; a Tab reason
    // matches keyboard navigation.
    otro->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(otro->hasFocus());
    const QColor antes = fondo();

    campo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(campo->hasFocus());
    // The palette role for this control must hold the focus colour, and the grabbed pixel must
    // change with it.
    QCOMPARE(pintor->palette().color(static_cast<QPalette::ColorRole>(rol)), QColor(0xF8, 0xC8, 0xAB));
    QVERIFY(fondo() != antes);
    otro->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!campo->hasFocus());
    // Once the focus leaves, the field must look exactly as it did before.
    QCOMPARE(fondo(), antes);
}

void TestConceptos::entornoDesdeConfiguracion() {
    // The values checked are the ones this test run's configuration yields.
    const TEntornoFormulas entorno = EntornoDesdeConfiguracion();
    QCOMPARE(entorno.Tramos.PorcentajeUno, std::optional<double>(10.0));
    QCOMPARE(entorno.Tramos.PorcentajeDos, std::optional<double>(15.0));
    QCOMPARE(entorno.Tramos.CantidadUno, std::optional<double>(941000.0));
    QCOMPARE(entorno.Tramos.CantidadDos, std::optional<double>(1381000.0));
    // No fixed day: each computation takes the day it runs on.
    QVERIFY(!entorno.Hoy.isValid());
    // The decimal separator comes from the default QLocale.
    QCOMPARE(entorno.SeparadorDecimal, QLocale().decimalPoint());
}

QTEST_MAIN(TestConceptos)
#include "tst_conceptos.moc"
