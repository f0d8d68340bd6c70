// The employee records window driven as an operator drives it: adding (key from the generator,
// the default photo, every required field and the code checked in the company the employee goes
// to), modifying with the list locked, deactivating and reactivating, and the garnishments.
#include "core/uprincipal.h"
#include "personnel/registro_personal.h"
#include "personnel/upersonal.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/lookupcombo.h"
#include "tests/personnel/basepersonal.h"
#include "tests/personnel/teclado.h"
#include "tests/support/lugares.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using widgets::LookupCombo;

namespace {

// The employee a test adds, typed into the window's controls.
struct EmpleadoNuevo {
    // Typed into edCodigoInterno; tests replace it with a code another employee holds, or with one
    // padded by blanks to show that the stored code is trimmed.
    QString codigo = QStringLiteral("N01");
    // Chosen in cbbEmpresa by its text. llenar picks the position from it: "Ajena" for "Otra SA"
    // and "Operario" for any other company, because "Puesto:" only lists the chosen company's
    // categories.
    QString empresa = QStringLiteral("Activa SA");
};

} // namespace

// Each test builds its own database, main window, employee window and message-box recorder through
// abrir() or by hand, and cleanup() tears them all down. No state carries from one test to the
// next except the default locale.
class TestPersonal : public QObject {
    Q_OBJECT
private slots:
    // Dates such as "02/03/1995" are read day first under this locale, and amounts such as
    // "150000,5" are read with a decimal comma. montoDeEmbargoTecleadoExactoORechazado changes the
    // locale for a single row and puts it back.
    void initTestCase();
    // Runs after every test function, including failed ones, so the next test never sees a window
    // or database left open.
    void cleanup();

    void abreConLosActivosDeLaEmpresaActiva();
    void abreDesdeLaVentanaPrincipal();
    void agregaEmpleado();
    void agregaSinFotoPredeterminada();
    void rechazaCampoRequeridoVacio_data();
    void rechazaCampoRequeridoVacio();
    void campoRechazadoSeNombraComoEnPantalla_data();
    void campoRechazadoSeNombraComoEnPantalla();
    void codigoLibreEnLaEmpresaDelEmpleado_data();
    void codigoLibreEnLaEmpresaDelEmpleado();
    void cancelarNoDejaFilaPendiente();
    void sinEmpresaActivaNoAgrega();
    void modificaConLaListaBloqueada();
    void eligeFotografia();
    void desactivaYReactiva();
    void cajasDeListaBuscanPorTexto();
    void embargosAgregadosModificadosYBorrados();
    void modificarEmbargoSinEmbargosSeRechaza();
    void montoDeEmbargoTecleadoExactoORechazado_data();
    void montoDeEmbargoTecleadoExactoORechazado();
    void camposQuietosAlEditar();

private:
    // conFoto goes to BasePersonal. With false, the default photo is absent, which
    // agregaSinFotoPredeterminada uses to check that an employee is still added, with a null
    // FOTOGRAFIA.
    void abrir(bool conFoto = true);
    // Finds a control by its object name. qFatal stops the whole run on a missing name, so a
    // renamed control is reported by name instead of crashing on a null pointer further on.
    template <typename T> T* control(const char* nombre) const {
        T* c = ventana_->findChild<T*>(QString::fromLatin1(nombre));
        if (c == nullptr)
            qFatal("No existe el control %s", nombre);
        return c;
    }
    void clic(const char* boton) { control<QPushButton>(boton)->click(); }
    // Replaces the field's whole text with key presses (select all, Delete, then type), so the
    // field handles the input as it would a clerk's typing.
    void escribir(const char* edit, const QString& texto);
    // A LookupCombo gets its text typed and then loses the focus; any other combo must hold an
    // item with exactly that text.
    void elegir(const char* caja, const QString& texto);
    void llenar(const EmpleadoNuevo& nuevo);
    // With salir false the date field keeps the focus, which agregaEmpleado uses to show that
    // "Aceptar" still takes a date that is being typed.
    void teclearFecha(const char* nombre, const QString& texto, bool salir);
    // Selects the employee with that key in the list, as a click would.
    void irA(int idPersonal);
    // Codes come from the grid's first column, sorted, so comparisons do not depend on the order
    // the list shows.
    QStringList codigosListados() const;
    bool barraPrincipalHabilitada() const {
        // The main window itself stays disabled until a login, which these tests skip.
        return principal_->findChild<QWidget*>(QStringLiteral("pnMenu"))->isEnabledTo(principal_.get());
    }

    // Declared first, so it is destroyed last; the windows are built on its datos.
    std::unique_ptr<BasePersonal> base_;
    // Given to the employee window at construction. barraPrincipalHabilitada reads its menu panel
    // to tell whether the rest of the program is locked during an edit.
    std::unique_ptr<TfrmPrincipal> principal_;
    std::unique_ptr<TfrmPersonal> ventana_;
    // Records the text and title of every message box shown, readable through textos() and
    // vistas(), and answers each one with the button last given to responder().
    std::unique_ptr<RespuestaCajas> cajas_;
};

void TestPersonal::initTestCase() {
    // Set once for the whole run. It must be in place before any window is built, because the
    // windows read and format dates and amounts with it.
    QLocale::setDefault(QLocale(QStringLiteral("es_CR")));
}

void TestPersonal::cleanup() {
    // The employee window goes first because it was built with principal_ and both windows use
    // base_->datos. The database is released last, once nothing refers to it.
    ventana_.reset();
    principal_.reset();
    cajas_.reset();
    base_.reset();
}

// Builds everything a test needs in dependency order: the database, the box recorder (so no box
// shown while loading blocks), the main window, then the employee window.
void TestPersonal::abrir(bool conFoto) {
    base_ = std::make_unique<BasePersonal>(conFoto);
    cajas_ = std::make_unique<RespuestaCajas>();
    principal_ = std::make_unique<TfrmPrincipal>(*base_->datos);
    ventana_ = std::make_unique<TfrmPersonal>(*base_->datos, principal_.get());
    ventana_->resize(1000, 640);
    ventana_->show();
    // Waits until the window is really shown, so focus changes and key clicks sent later reach
    // live controls.
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
}

void TestPersonal::escribir(const char* edit, const QString& texto) {
    auto* campo = control<QLineEdit>(edit);
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    Teclear(campo, texto);
}

void TestPersonal::elegir(const char* caja, const QString& texto) {
    auto* combo = control<QComboBox>(caja);
    // Lookup boxes resolve the typed text only when they lose the focus.
    // cajasDeListaBuscanPorTexto shows the result: "  viudo(A) " becomes "Viudo(a)", while "viudo"
    // matches nothing and leaves the value null.
    if (auto* lookup = qobject_cast<LookupCombo*>(combo)) {
        lookup->setEditText(QString());
        Teclear(lookup->lineEdit(), texto);
        // A click elsewhere closes the list of suggestions before the box loses the focus.
        if (lookup->completer() != nullptr)
            lookup->completer()->popup()->hide();
        // A FocusOut sent directly, as when the clerk tabs away, so the box commits its text even
        // if the window is not active.
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(lookup, &salida);
        return;
    }
    // findText needs an exact match. QVERIFY2 names the text that was not found.
    const int indice = combo->findText(texto);
    QVERIFY2(indice >= 0, qPrintable(texto));
    combo->setCurrentIndex(indice);
    // setCurrentIndex alone does not emit activated, which is the signal a clerk's pick emits; it
    // is emitted by hand here.
    emit combo->activated(indice);
}

void TestPersonal::teclearFecha(const char* nombre, const QString& texto, bool salir) {
    auto* fecha = control<widgets::DateEdit>(nombre);
    // Selecting first makes the typed text replace the date instead of being added to the date
    // already shown.
    fecha->selectAll();
    QTest::keyClicks(fecha, texto);
    if (salir) {
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(fecha, &salida);
    }
}

// Fills every field the save requires, each with a valid value. Any test can then break exactly
// one field and expect exactly one refusal.
void TestPersonal::llenar(const EmpleadoNuevo& nuevo) {
    escribir("edCodigoInterno", nuevo.codigo);
    escribir("edNombre", QStringLiteral("Sofía"));
    escribir("edPrimerApellido", QStringLiteral("Jiménez"));
    elegir("cbbTipoDocumento", QStringLiteral("pasaporte"));
    escribir("edNumeroDocumento", QStringLiteral("P-123"));
    // Dates typed in one go; saving takes them even while the field still has the focus.
    teclearFecha("edFechaNacido", QStringLiteral("02/03/1995"), true);
    // Set by index with no text lookup. agregaEmpleado reads this choice back as GENERO 2.
    control<QComboBox>("cbbGenero")->setCurrentIndex(1);
    elegir("cbbEstadoCivil", QStringLiteral("Casado(a)"));
    elegir("cbbNacionalidad", QStringLiteral("costarricense"));
    escribir("edNumeroTelefonico", QStringLiteral("2222-3333"));
    Teclear(control<QPlainTextEdit>("memoDireccion"), QStringLiteral("Heredia"));
    // The company must be chosen before the position, since picking it rebuilds the position list.
    elegir("cbbEmpresa", nuevo.empresa);
    elegir("cbbNroCategoria", QStringLiteral("1"));
    // "Puesto:" offers the categories of the company chosen.
    elegir("cbbCategoria",
           nuevo.empresa == QLatin1String("Otra SA") ? QStringLiteral("Ajena") : QStringLiteral("Operario"));
    escribir("edSalarioBasico", QStringLiteral("350000"));
    escribir("edCodRefBanco", QStringLiteral("R9"));
    escribir("edNumeroCuenta", QStringLiteral("CR99"));
    // Digits without separators: "150124" is read as 15/01/2024. agregaEmpleado then types a
    // different date over it.
    teclearFecha("edFechaIngreso", QStringLiteral("150124"), true);
}

// Moves through the grid's rows, making each one current, until the dataset's current row has the
// key. This works even when the grid is sorted or filtered, where row numbers no longer match the
// dataset.
void TestPersonal::irA(int idPersonal) {
    auto* grilla = control<QTableView>("grdPersonal");
    const data::Dataset& personal = *base_->datos->dsPersonal;
    const int columna = personal.columnIndex(QStringLiteral("ID_PERSONAL"));
    for (int fila = 0; fila < grilla->model()->rowCount(); ++fila) {
        const QModelIndex indice = grilla->model()->index(fila, 0);
        grilla->setCurrentIndex(indice);
        // Relies on the grid moving the dataset cursor each time the current index changes. The
        // key is read from the dataset, not from the shown cell.
        if (personal.value(personal.currentRow(), columna).toInt() == idPersonal)
            return;
    }
    // Reached only when no listed row has the key, for example an inactive employee while
    // inactives are hidden.
    QFAIL("El empleado no está en la lista");
}

QStringList TestPersonal::codigosListados() const {
    auto* grilla = ventana_->findChild<QTableView*>(QStringLiteral("grdPersonal"));
    QStringList codigos;
    for (int fila = 0; fila < grilla->model()->rowCount(); ++fila)
        codigos << grilla->model()->index(fila, 0).data().toString();
    codigos.sort();
    return codigos;
}

void TestPersonal::abreConLosActivosDeLaEmpresaActiva() {
    abrir();
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("Gestión de Personal"));
    // Only active employees of the active company are listed. E11 is inactive (desactivaYReactiva
    // shows it once inactives are included) and E20 belongs to "Otra SA".
    QCOMPARE(codigosListados(), (QStringList{QStringLiteral("E10"), QStringLiteral("E13")}));
    // While browsing, the accept button is hidden and the fields cannot be edited.
    QVERIFY(!control<QPushButton>("btnAceptar")->isVisible());
    QVERIFY(control<QLineEdit>("edNombre")->isReadOnly());
    QVERIFY(!control<QComboBox>("cbbEmpresa")->isEnabled());
    // The list shows a full name; the shown employee's pages follow it.
    irA(13);
    QCOMPARE(control<QTableView>("grdPersonal")->currentIndex().siblingAtColumn(1).data().toString(),
             QStringLiteral("Pedro Ramírez Anaya"));
    QCOMPARE(control<QLineEdit>("edNombre")->text(), QStringLiteral("Pedro"));
    QCOMPARE(control<QComboBox>("cbbGenero")->currentText(), QStringLiteral("Femenino"));
    QCOMPARE(control<QComboBox>("cbbEmpresa")->currentText(), QStringLiteral("Activa SA"));
    QCOMPARE(control<QComboBox>("cbbCategoria")->currentText(), QStringLiteral("Operario"));
    // The "Puesto:" list holds the active company's categories only.
    QCOMPARE(control<QComboBox>("cbbCategoria")->count(), 1);

    // Sorted by a column title, the rows still lead to their own employees.
    auto* grilla = control<QTableView>("grdPersonal");
    // Sorted by name, descending: "Pedro Ramírez Anaya" comes before Ana's row.
    grilla->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(grilla->model()->index(0, 1).data().toString(), QStringLiteral("Pedro Ramírez Anaya"));
    grilla->setCurrentIndex(grilla->model()->index(1, 0));
    QCOMPARE(control<QLineEdit>("edNombre")->text(), QStringLiteral("Ana"));
    grilla->setCurrentIndex(grilla->model()->index(0, 0));
    // Making the first sorted row current selects key 13 in the table, not whatever sat first in
    // the dataset.
    QCOMPARE(base_->datos->ibtbPersonal->asInt(QStringLiteral("ID_PERSONAL")), 13);

    // The quick-filter row (Ctrl+Q) narrows the list; the pages show the employee it leaves.
    grilla->setCurrentIndex(grilla->model()->index(1, 0));
    // The Ctrl+Q shortcut only reaches a widget in the active window, so the window is activated
    // first and the test waits for it.
    ventana_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
    grilla->setFocus();
    QTest::keyClick(grilla, Qt::Key_Q, Qt::ControlModifier);
    // Editor 1 filters the name column.
    QLineEdit* filtro = control<widgets::DataGrid>("grdPersonal")->filterHeader()->filterEditor(1);
    QVERIFY(filtro != nullptr);
    // Typed in lower case, it still keeps "Pedro Ramírez Anaya": the filter ignores case.
    Teclear(filtro, QStringLiteral("ramírez"));
    QCOMPARE(codigosListados(), QStringList{QStringLiteral("E13")});
    QCOMPARE(control<QLineEdit>("edNombre")->text(), QStringLiteral("Pedro"));
    // Ctrl+H in the filter editor brings back both listed rows.
    QTest::keyClick(filtro, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(codigosListados().size(), 2);
}

void TestPersonal::abreDesdeLaVentanaPrincipal() {
    base_ = std::make_unique<BasePersonal>();
    principal_ = std::make_unique<TfrmPrincipal>(*base_->datos);
    // Registers the window under "frmPersonal", the name AbrirVentana opens it by.
    RegistrarVentanaPersonal(*principal_);
    principal_->show();
    QPointer<QWidget> abierta = principal_->AbrirVentana(QStringLiteral("frmPersonal"));
    auto* personal = qobject_cast<TfrmPersonal*>(abierta.data());
    QVERIFY(personal != nullptr);
    // The window opens inside the main window's work area and lists the same two active employees
    // as abrir().
    QCOMPARE(personal->parentWidget(), principal_->AreaTrabajo());
    QVERIFY(personal->isVisible());
    QCOMPARE(personal->findChild<QTableView*>(QStringLiteral("grdPersonal"))->model()->rowCount(), 2);
}

void TestPersonal::agregaEmpleado() {
    abrir();
    clic("btnAgregarPersonal");
    // "Agregar" opens a new row in insert mode. The list, the main menu and the garnishment button
    // are locked or hidden until the row is saved or cancelled.
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Insert);
    QVERIFY(control<QPushButton>("btnAceptar")->isVisible());
    QVERIFY(!control<QTableView>("grdPersonal")->isEnabled());
    QVERIFY(!barraPrincipalHabilitada());
    QVERIFY(control<QPushButton>("btnAgregarEmbargo")->isHidden());
    // The default photo is already loaded into the new row before anything is typed.
    QVERIFY(!control<QLabel>("dbimgFotografia")->pixmap().isNull());
    // Empty dates show the text "Vacio" instead of a date.
    QCOMPARE(control<widgets::DateEdit>("edFechaNacido")->text(), QStringLiteral("Vacio"));
    QCOMPARE(control<widgets::DateEdit>("edFechaBaja")->text(), QStringLiteral("Vacio"));

    EmpleadoNuevo nuevo;
    // Surrounding blanks are typed on purpose; the stored code is "N01".
    nuevo.codigo = QStringLiteral("  N01 ");
    llenar(nuevo);
    // Mended as the last thing typed, still in the field when "Aceptar" is pressed.
    teclearFecha("edFechaIngreso", QStringLiteral("16012024"), false);
    clic("btnAceptar");
    // No message box at all: the save took every value without complaint.
    QCOMPARE(cajas_->textos(), QStringList());

    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Browse);
    QVERIFY(control<QTableView>("grdPersonal")->isEnabled());
    QVERIFY(barraPrincipalHabilitada());
    QVERIFY(!control<QPushButton>("btnAgregarEmbargo")->isHidden());
    QVERIFY(!control<QPushButton>("btnAceptar")->isVisible());
    // After one insert the generator reads 101, and the new row's key is 101, so the key comes
    // from GEN_PERSONAL_ID.
    QCOMPARE(base_->leer(QStringLiteral("select gen_id(GEN_PERSONAL_ID, 0) from rdb$database")).toLongLong(),
             101);
    const std::vector<std::pair<QString, QVariant>> clave{{QStringLiteral("id"), 101}};
    QCOMPARE(base_->leer(QStringLiteral("select COD_INTERNO from PERSONAL where ID_PERSONAL = :id"), clave),
             QVariant(QStringLiteral("N01")));
    // A worked example of llenar's choices: company 1, GENERO 2, active "S", nationality 1,
    // document type 3 ("pasaporte"), marital status 2 ("Casado(a)"), category 1, birth date
    // 1995-03-02 (from "02/03/1995", day first), "NN", rank 0, and the date of entry 2024-01-16
    // retyped while the field kept the focus.
    QCOMPARE(base_->leer(
                 QStringLiteral("select ID_EMPRESA || '/' || GENERO || '/' || ACTIVO || '/' || "
                                "ID_NACIONALIDAD || '/' || ID_TIPO_DOCUMENTO || '/' || ID_ESTADO_CIVIL || "
                                "'/' || ID_CATEGORIA || '/' || FECHA_NACIMIENTO || '/' || "
                                "EMPLEADO_CONFIANZA || PERTENECE_ASOCIACION || '/' || ID_ESCALAFON || '/' || "
                                "cast(FECHA_INGRESO as date) from PERSONAL where ID_PERSONAL = :id"),
                 clave),
             QVariant(QStringLiteral("1/2/S/1/3/2/1/1995-03-02/NN/0/2024-01-16")));
    // The stored photo is byte for byte the default picture file.
    QFile foto(base_->rutaFoto());
    QVERIFY(foto.open(QIODevice::ReadOnly));
    QCOMPARE(base_->leer(QStringLiteral("select FOTOGRAFIA from PERSONAL where ID_PERSONAL = :id"), clave)
                 .toByteArray(),
             foto.readAll());
    QVERIFY(codigosListados().contains(QStringLiteral("N01")));
}

void TestPersonal::agregaSinFotoPredeterminada() {
    // The database is built without the default picture.
    abrir(false);
    clic("btnAgregarPersonal");
    // Without the picture the employee is still added, without a photo.
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Insert);
    QVERIFY(control<QLabel>("dbimgFotografia")->pixmap().isNull());
    llenar(EmpleadoNuevo{});
    clic("btnAceptar");
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(base_
                 ->leer(QStringLiteral("select count(*) from PERSONAL where COD_INTERNO = 'N01' and "
                                       "FOTOGRAFIA is null"))
                 .toInt(),
             1);
}

void TestPersonal::rechazaCampoRequeridoVacio_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<QString>("campo"); // as the field's label and page read
    // Each row empties its field and every later one: only the first empty one is named.
    const QVariant vacio;
    // Builds the field's description as the message shows it: the label in quotes and then its
    // page.
    const auto campo = [](const char* etiqueta, const char* pagina) {
        return QStringLiteral("\"%1\" de la página \"%2\"")
            .arg(QString::fromUtf8(etiqueta), QString::fromUtf8(pagina));
    };
    // The code field, left null.
    QTest::newRow("código") << "COD_INTERNO" << vacio << "código interno"
                            << campo("Código Interno", "Datos Personales");
    // The code field holding only blanks, refused with the same message as the null row.
    QTest::newRow("código de blancos") << "COD_INTERNO" << QVariant(QStringLiteral("   ")) << "código interno"
                                       << campo("Código Interno", "Datos Personales");
    QTest::newRow("nombre") << "NOMBRES" << vacio << "nombre empleado"
                            << campo("Nombres", "Datos Personales");
    QTest::newRow("nombre de blancos") << "NOMBRES" << QVariant(QStringLiteral("  ")) << "nombre empleado"
                                       << campo("Nombres", "Datos Personales");
    QTest::newRow("primer apellido") << "PRIMER_APELLIDO" << vacio << "primer apellido"
                                     << campo("Primer Apellido", "Datos Personales");
    QTest::newRow("nacimiento") << "FECHA_NACIMIENTO" << vacio << "fecha de nacimiento"
                                << campo("Fecha de Nacimiento", "Datos Personales");
    QTest::newRow("cuenta") << "NUMERO_CUENTA" << vacio << "número de cuenta"
                            << campo("Nro. de Cuenta", "Datos Financieros");
    QTest::newRow("cédula") << "NUMERO_DOCUMENTO" << vacio << "número de cédula"
                            << campo("Número de Cédula", "Datos Personales");
    // A single blank counts as an empty address.
    QTest::newRow("dirección") << "DIRECCION" << QVariant(QStringLiteral(" ")) << "dirección"
                               << campo("Dirección", "Datos Personales");
    QTest::newRow("categoria") << "NRO_CATEGORIA" << vacio << "categoria"
                               << campo("Categoria", "Datos de Empresa");
    QTest::newRow("puesto") << "ID_CATEGORIA" << vacio << "puesto" << campo("Puesto", "Datos de Empresa");
    QTest::newRow("empresa") << "ID_EMPRESA" << vacio << "empresa" << campo("Empresa", "Datos de Empresa");
    QTest::newRow("estado civil") << "ID_ESTADO_CIVIL" << vacio << "estado civil"
                                  << campo("Estado Civil", "Datos Personales");
    QTest::newRow("nacionalidad") << "ID_NACIONALIDAD" << vacio << "nacionalidad"
                                  << campo("Nacionalidad", "Datos Personales");
    QTest::newRow("tipo de documento") << "ID_TIPO_DOCUMENTO" << vacio << "tipo de documento"
                                       << campo("Tipo de Documento", "Datos Personales");
    QTest::newRow("ingreso") << "FECHA_INGRESO" << vacio << "fecha de ingreso"
                             << campo("Fecha de Ingreso", "Datos de Empresa");
    QTest::newRow("referencia de banco") << "COD_REFERENCIA_BANCO" << vacio << "codigo referencia de banco"
                                         << campo("Cod. Ref. Banco", "Datos Financieros");
    QTest::newRow("salario") << "BASICO" << vacio << "salario basico"
                             << campo("Sueldo Base", "Datos Financieros");
}

// A refusal of the data layer names the field by its label and page, never by its column; a
// refusal that names a field shows its page, whatever page the clerk was on, with the field's
// focus.
void TestPersonal::campoRechazadoSeNombraComoEnPantalla_data() {
    // The control whose text is replaced after llenar.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("pagina");
    // Empty text is refused by the save, with the window's own prefix added to the message.
    QTest::newRow("required, left empty")
        << "edNumeroTelefonico"
        << ""
        << "El campo \"Nro. Telefónico\" de la página \"Datos Personales\" debe tener un valor."
        << "tsDatosPersonales";
    QTest::newRow("required, on another page")
        << "edDiasVacaciones"
        << ""
        << "El campo \"Dias de Vacaciones Naturales\" de la página \"Datos de Empresa\" debe tener un valor."
        << "tsDatosEmpresa";
    QTest::newRow("required by the rules")
        << "edNumeroCuenta"
        << ""
        << "El campo : número de cuenta está vacío. (\"Nro. de Cuenta\" de la "
           "página \"Datos Financieros\")"
        << "tsDatosFinancieros";
    // Values that fit the edit but that no clerk means.
    QTest::newRow("blanks only")
        << "edNumeroTelefonico"
        << "   "
        << "El campo \"Nro. Telefónico\" de la página \"Datos Personales\" debe tener un valor."
        << "tsDatosPersonales";
    // 40000 is over the column's top value of 32767, so the field refuses it as soon as it reads
    // it.
    QTest::newRow("more vacation days than the column holds")
        << "edDiasVacaciones"
        << "40000"
        << "El campo \"Dias de Vacaciones Naturales\" de la página \"Datos de Empresa\" admite valores de 0 "
           "a 32767."
        << "tsDatosEmpresa";
    // A negative salary is refused before any save.
    QTest::newRow("negative salary")
        << "edSalarioBasico"
        << "-100"
        << "El campo \"Sueldo Base\" de la página \"Datos Financieros\" no admite valores "
           "negativos."
        << "tsDatosFinancieros";
}

void TestPersonal::campoRechazadoSeNombraComoEnPantalla() {
    QFETCH(QString, edit);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QFETCH(QString, pagina);
    abrir();
    clic("btnAgregarPersonal");
    llenar(EmpleadoNuevo{});
    // Overwrites one field that llenar filled correctly, so this is the only problem left.
    escribir(qPrintable(edit), texto);
    auto* paginas = control<QTabWidget>("pcDatosPersonales");
    // The clerk stands on another page, so the test can see the refusal bring up the field's own
    // page.
    paginas->setCurrentWidget(control<QWidget>("tsSeguroSocial"));
    clic("btnAceptar");
    // A value typed is refused as the field reads it; an empty one by the save, in the window's words.
    const QString ventana = texto.trimmed().isEmpty()
                                ? QStringLiteral("No fué posible actualizar la información\r\n")
                                : QString();
    QCOMPARE(cajas_->textos(), QStringList{ventana + mensaje});
    QCOMPARE(paginas->currentWidget()->objectName(), pagina);
    // The refused field gets the keyboard focus, ready to be mended.
    QCOMPARE(ventana_->focusWidget(), control<QWidget>(qPrintable(edit)));
    // The label of a required field is bold.
    const auto* formulario = ventana_->findChild<QFormLayout*>(QStringLiteral("flDatosPersonales"));
    QVERIFY(formulario != nullptr);
    auto* etiqueta =
        qobject_cast<QLabel*>(formulario->labelForField(control<QLineEdit>("edNumeroTelefonico")));
    QVERIFY(etiqueta != nullptr);
    QVERIFY(etiqueta->font().bold());
}

void TestPersonal::rechazaCampoRequeridoVacio() {
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, palabra);
    QFETCH(QString, campo);
    // The order in which the save checks required columns. Each row also clears every later
    // column, so the expected message names a field only if it is the first one checked. For
    // "NUMERO_CUENTA", all of NUMERO_DOCUMENTO through BASICO are cleared too, yet only "número de
    // cuenta" is named.
    static const QStringList orden{"COD_INTERNO",
                                   "NOMBRES",
                                   "PRIMER_APELLIDO",
                                   "FECHA_NACIMIENTO",
                                   "NUMERO_CUENTA",
                                   "NUMERO_DOCUMENTO",
                                   "DIRECCION",
                                   "NRO_CATEGORIA",
                                   "ID_CATEGORIA",
                                   "ID_EMPRESA",
                                   "ID_ESTADO_CIVIL",
                                   "ID_NACIONALIDAD",
                                   "ID_TIPO_DOCUMENTO",
                                   "FECHA_INGRESO",
                                   "COD_REFERENCIA_BANCO",
                                   "BASICO"};
    abrir();
    clic("btnAgregarPersonal");
    llenar(EmpleadoNuevo{});
    data::Table& personal = *base_->datos->ibtbPersonal;
    // Set on the table directly, not through a control, so values a control would not produce
    // (null, blanks) reach the save.
    personal.setValue(columna, valor);
    for (qsizetype i = orden.indexOf(columna) + 1; i < orden.size(); ++i)
        personal.clearValue(orden.at(i));

    clic("btnAceptar");
    // The window's prefix, then the rule's own words, then the field's label and page in
    // parentheses.
    QCOMPARE(cajas_->textos(),
             QStringList{QStringLiteral("No fué posible actualizar la información\r\nEl campo : ") + palabra +
                         QStringLiteral(" está vacío. (%1)").arg(campo)});
    QCOMPARE(cajas_->vistas().constFirst().titulo, QStringLiteral("Atención"));
    // Nothing stored; the operator goes on editing the same row.
    QCOMPARE(personal.state(), data::Dataset::State::Insert);
    QVERIFY(control<QPushButton>("btnAceptar")->isVisible());
    QVERIFY(!barraPrincipalHabilitada());
    // Still only the four seeded employees (E10, E11, E13 and E20).
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from PERSONAL")).toInt(), 4);
}

void TestPersonal::codigoLibreEnLaEmpresaDelEmpleado_data() {
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("aceptado");
    // E10 is held by an active employee of "Activa SA".
    QTest::newRow("de una activa") << "Activa SA"
                                   << "E10" << false;
    // An inactive employee (E11) still holds his code.
    QTest::newRow("de una inactiva") << "Activa SA"
                                     << "E11" << false;
    // Trimmed to "E13", it collides with Pedro's code.
    QTest::newRow("entre blancos") << "Activa SA"
                                   << " E13  " << false;
    // E20 belongs to "Otra SA", so it is free in "Activa SA".
    QTest::newRow("de otra empresa") << "Activa SA"
                                     << "E20" << true;
    QTest::newRow("en la otra empresa") << "Otra SA"
                                        << "E20" << false;
    // Codes are unique per company: E10 from "Activa SA" is free in "Otra SA".
    QTest::newRow("de la activa en la otra") << "Otra SA"
                                             << "E10" << true;
}

void TestPersonal::codigoLibreEnLaEmpresaDelEmpleado() {
    QFETCH(QString, empresa);
    QFETCH(QString, codigo);
    QFETCH(bool, aceptado);
    abrir();
    clic("btnAgregarPersonal");
    EmpleadoNuevo nuevo;
    nuevo.codigo = codigo;
    nuevo.empresa = empresa;
    llenar(nuevo);
    clic("btnAceptar");
    // Maps the company name to the ID_EMPRESA values the seeded database uses (1 and 2).
    const int empresaId = empresa == QLatin1String("Activa SA") ? 1 : 2;
    // Counts the trimmed code within that company. It is 1 in both outcomes: the new employee when
    // accepted, the old holder when refused.
    const int guardados =
        base_
            ->leer(QStringLiteral("select count(*) from PERSONAL where ID_EMPRESA = :e and "
                                  "COD_INTERNO = :c"),
                   {{QStringLiteral("e"), empresaId}, {QStringLiteral("c"), codigo.trimmed()}})
            .toInt();
    if (aceptado) {
        QCOMPARE(cajas_->textos(), QStringList());
        QCOMPARE(guardados, 1);
    } else {
        QCOMPARE(cajas_->textos(), QStringList{QStringLiteral(
                                       "No fué posible actualizar la información\r\nCodigo no disponible "
                                       "(\"Código Interno\" de la página \"Datos Personales\")")});
        QCOMPARE(guardados, 1); // only the employee who had it
        // A refused code keeps the row in insert mode, so the clerk can change the code without
        // retyping everything.
        QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Insert);
    }
}

void TestPersonal::cancelarNoDejaFilaPendiente() {
    abrir();
    clic("btnAgregarPersonal");
    llenar(EmpleadoNuevo{});
    // Cancelling drops the new row entirely: the list, the menu and the stored rows are as before
    // "Agregar".
    clic("btnCancelar");
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Browse);
    QVERIFY(control<QTableView>("grdPersonal")->isEnabled());
    QVERIFY(barraPrincipalHabilitada());
    QVERIFY(!control<QPushButton>("btnAgregarEmbargo")->isHidden());
    QCOMPARE(codigosListados(), (QStringList{QStringLiteral("E10"), QStringLiteral("E13")}));
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from PERSONAL")).toInt(), 4);
}

void TestPersonal::sinEmpresaActivaNoAgrega() {
    // Built without abrir() and without a main window; every company is marked inactive before the
    // window loads.
    base_ = std::make_unique<BasePersonal>();
    base_->base.exec(QStringLiteral("update EMPRESAS set EMPRESA_ACTIVA = 'N'"));
    cajas_ = std::make_unique<RespuestaCajas>();
    ventana_ = std::make_unique<TfrmPersonal>(*base_->datos);
    ventana_->show();
    QCOMPARE(codigosListados(), QStringList());
    // With nobody listed the first employee can still be added, and nobody can be reactivated.
    QVERIFY(control<QPushButton>("btnAgregarPersonal")->isVisible());
    QVERIFY(!control<QPushButton>("btnReactivar")->isVisible());

    // Each of the three buttons answers with its own message box and changes nothing, as the three
    // texts below show.
    clic("btnAgregarPersonal");
    clic("btnEditarPersonal");
    clic("btnBorrarPersonal");
    QCOMPARE(
        cajas_->textos(),
        (QStringList{QStringLiteral("No se puede agregar otro empleado porque no hay alguna empresa activa"),
                     QStringLiteral("No hay empleado para modificar"),
                     QStringLiteral("No hay empleados para eliminar")}));
    QCOMPARE(cajas_->vistas().constFirst().titulo, QStringLiteral("Veltrax5"));
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Browse);
    QVERIFY(!control<QPushButton>("btnAceptar")->isVisible());
}

void TestPersonal::modificaConLaListaBloqueada() {
    abrir();
    irA(13);
    // Editing locks the code field, the list and the option to show inactives, which leaves only
    // the shown employee reachable.
    clic("btnEditarPersonal");
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Edit);
    QVERIFY(control<QLineEdit>("edCodigoInterno")->isReadOnly());
    QVERIFY(!control<QLineEdit>("edNombre")->isReadOnly());
    QVERIFY(!barraPrincipalHabilitada());
    // Another row cannot be reached while the employee is edited.
    auto* grilla = control<QTableView>("grdPersonal");
    QVERIFY(!grilla->isEnabled());
    QVERIFY(!control<QCheckBox>("CheckInactivos")->isEnabled());
    // Changing the current index on the disabled grid does not move the dataset: it stays on key
    // 13, in edit mode.
    grilla->setCurrentIndex(grilla->model()->index(0, 0));
    QCOMPARE(base_->datos->ibtbPersonal->asInt(QStringLiteral("ID_PERSONAL")), 13);
    QCOMPARE(base_->datos->ibtbPersonal->state(), data::Dataset::State::Edit);

    // Stored trimmed, as "Pedro José".
    escribir("edNombre", QStringLiteral("  Pedro José "));
    // "Masculino" is stored as GENERO 1. The code stays E13 because its field was read-only.
    elegir("cbbGenero", QStringLiteral("Masculino"));
    clic("btnAceptar");
    QCOMPARE(cajas_->textos(), QStringList());
    QVERIFY(grilla->isEnabled());
    QVERIFY(barraPrincipalHabilitada());
    QCOMPARE(base_->leer(QStringLiteral("select NOMBRES || '/' || GENERO || '/' || COD_INTERNO from PERSONAL "
                                        "where ID_PERSONAL = 13")),
             QVariant(QStringLiteral("Pedro José/1/E13")));
}

void TestPersonal::eligeFotografia() {
    abrir();
    irA(10);
    clic("btnEditarPersonal");
    const QString ruta = testsupport::sourcePath(QStringLiteral("imagenes/unknownperson.jpg"));
    // Queued before the click because the click opens a modal file dialog and does not return
    // until it closes. The dialog's own event loop runs this timer, which picks the file and
    // accepts.
    QTimer::singleShot(0, this, [ruta] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogo != nullptr);
        dialogo->selectFile(ruta);
        static_cast<QDialog*>(dialogo)->accept();
    });
    clic("btnElegirFotografia");
    // The chosen picture is shown before saving.
    QVERIFY(!control<QLabel>("dbimgFotografia")->pixmap().isNull());
    clic("btnAceptar");
    QCOMPARE(cajas_->textos(), QStringList());
    QFile foto(ruta);
    QVERIFY(foto.open(QIODevice::ReadOnly));
    QCOMPARE(
        base_->leer(QStringLiteral("select FOTOGRAFIA from PERSONAL where ID_PERSONAL = 10")).toByteArray(),
        foto.readAll());
}

void TestPersonal::desactivaYReactiva() {
    abrir();
    irA(10);
    // With "No" the employee stays active ("S").
    cajas_->responder(QMessageBox::No);
    clic("btnBorrarPersonal");
    QCOMPARE(base_->leer(QStringLiteral("select ACTIVO from PERSONAL where ID_PERSONAL = 10")),
             QVariant(QStringLiteral("S")));

    cajas_->responder(QMessageBox::Yes);
    clic("btnBorrarPersonal");
    // The question is asked with the title "Atención"; with "Yes" the employee becomes "N" and
    // leaves the list.
    QCOMPARE(cajas_->textos().constLast(), QStringLiteral("¿Desea pasar este empleado a inactivo?"));
    QCOMPARE(cajas_->vistas().constLast().titulo, QStringLiteral("Atención"));
    QCOMPARE(base_->leer(QStringLiteral("select ACTIVO from PERSONAL where ID_PERSONAL = 10")),
             QVariant(QStringLiteral("N")));
    QCOMPARE(codigosListados(), QStringList{QStringLiteral("E13")});

    // With inactives shown, E10 and E11 appear next to E13.
    control<QCheckBox>("CheckInactivos")->setChecked(true);
    QCOMPARE(codigosListados(),
             (QStringList{QStringLiteral("E10"), QStringLiteral("E11"), QStringLiteral("E13")}));
    irA(10);
    // For an inactive employee only reactivating makes sense, so "Agregar" is hidden and
    // "Reactivar" is shown.
    QVERIFY(control<QPushButton>("btnReactivar")->isVisible());
    QVERIFY(!control<QPushButton>("btnAgregarPersonal")->isVisible());
    // The recorder still answers "Yes", so the employee becomes active again and the buttons swap
    // back.
    clic("btnReactivar");
    QCOMPARE(cajas_->textos().constLast(), QStringLiteral("¿Desea pasar este empleado a activo?"));
    QCOMPARE(base_->leer(QStringLiteral("select ACTIVO from PERSONAL where ID_PERSONAL = 10")),
             QVariant(QStringLiteral("S")));
    QVERIFY(!control<QPushButton>("btnReactivar")->isVisible());
    QVERIFY(control<QPushButton>("btnAgregarPersonal")->isVisible());

    // Deactivating while inactive employees are shown still takes the employee off the list.
    irA(13);
    clic("btnBorrarPersonal");
    QVERIFY(control<QCheckBox>("CheckInactivos")->isChecked());
    // E11 and the newly inactive E13 both drop out, although the inactives box is still checked:
    // after deactivating, the list holds the active employees only.
    QCOMPARE(codigosListados(), QStringList{QStringLiteral("E10")});
}

void TestPersonal::cajasDeListaBuscanPorTexto() {
    abrir();
    irA(10);
    clic("btnEditarPersonal");
    data::Table& personal = *base_->datos->ibtbPersonal;
    // Blanks around the text and a different case still find "Viudo(a)", whose key is 6.
    elegir("cbbEstadoCivil", QStringLiteral("  viudo(A) "));
    QCOMPARE(control<QComboBox>("cbbEstadoCivil")->currentText(), QStringLiteral("Viudo(a)"));
    QCOMPARE(personal.asInt(QStringLiteral("ID_ESTADO_CIVIL")), 6);
    // A partial text matches no item; the box empties and the column becomes null.
    elegir("cbbEstadoCivil", QStringLiteral("viudo"));
    QCOMPARE(control<QComboBox>("cbbEstadoCivil")->currentText(), QString());
    QVERIFY(personal.isNull(QStringLiteral("ID_ESTADO_CIVIL")));
    // Cancelling throws away both picks; the stored status is still 1.
    clic("btnCancelar");
    QCOMPARE(
        base_->leer(QStringLiteral("select ID_ESTADO_CIVIL from PERSONAL where ID_PERSONAL = 10")).toInt(),
        1);
}

void TestPersonal::embargosAgregadosModificadosYBorrados() {
    abrir();
    irA(10);
    // Page 2 holds the garnishments. Its editor is read-only until "Agregar" is pressed.
    control<QTabWidget>("pcDatosPersonales")->setCurrentIndex(2);
    auto* descripcion = control<QPlainTextEdit>("memoDescripcionEmbargo");
    QVERIFY(descripcion->isReadOnly());
    QVERIFY(!control<QPushButton>("btnAceptarEmbargo")->isVisible());

    clic("btnAgregarEmbargo");
    QVERIFY(!descripcion->isReadOnly());
    QVERIFY(control<QPushButton>("btnAceptarEmbargo")->isVisible());
    Teclear(descripcion, QStringLiteral("Pensión alimentaria"));
    // Amounts keep their four decimals.
    escribir("spnedMontoEmbargo", QStringLiteral("150000,5"));
    escribir("spnedMontoAbono", QStringLiteral("25000,1234"));
    clic("btnAceptarEmbargo");
    QCOMPARE(cajas_->textos(), QStringList());
    QVERIFY(descripcion->isReadOnly());
    // Checks the garnishment was stored for employee 10 with both amounts exact and a key of its
    // own.
    QCOMPARE(base_
                 ->leer(QStringLiteral("select count(*) from EMBARGOS_EMPLEADOS where ID_EMPLEADO = 10 and "
                                       "DESCRIPCION = 'Pensión alimentaria' and MONTO = 150000.5 and "
                                       "IMPORTE_PAGO = 25000.1234 and ID_EMBARGO is not null"))
                 .toInt(),
             1);
    auto* grilla = control<QTableView>("grdEmbargos");
    QCOMPARE(grilla->model()->rowCount(), 1);
    // The grid shows the amount in the same money format the program uses.
    QCOMPARE(grilla->model()->index(0, 1).data().toString(), data::Money::fromDouble(150000.5).format());

    clic("btnModificarEmbargo");
    // Public flag the window sets while an existing garnishment is being modified, as opposed to a
    // new one.
    QVERIFY(ventana_->ModificandoEmbargo);
    // The stored amount comes back with its four decimals, written with the locale's comma.
    QCOMPARE(control<QLineEdit>("spnedMontoAbono")->text(), QStringLiteral("25000,1234"));
    escribir("spnedMontoAbono", QStringLiteral("30000"));
    clic("btnAceptarEmbargo");
    QCOMPARE(cajas_->textos(), QStringList());
    // Still one row, now with IMPORTE_PAGO 30000: the change updated the garnishment in place and
    // added no new row.
    QCOMPARE(
        base_->leer(QStringLiteral("select count(*) || '/' || max(IMPORTE_PAGO) from EMBARGOS_EMPLEADOS")),
        QVariant(QStringLiteral("1/30000.0000")));

    // Another employee's garnishments are his own.
    irA(13);
    QCOMPARE(grilla->model()->rowCount(), 0);
    QCOMPARE(descripcion->toPlainText(), QString());
    irA(10);
    QCOMPARE(descripcion->toPlainText(), QStringLiteral("Pensión alimentaria"));

    // Deleting asks nothing, removes the row, empties the grid and resets the editor to "0,00".
    clic("btnBorrarEmbargo");
    QCOMPARE(cajas_->textos(), QStringList());
    QCOMPARE(base_->leer(QStringLiteral("select count(*) from EMBARGOS_EMPLEADOS")).toInt(), 0);
    QCOMPARE(grilla->model()->rowCount(), 0);
    QCOMPARE(control<QLineEdit>("spnedMontoEmbargo")->text(), QStringLiteral("0,00"));
}

// The garnishment's amounts as typed on machines set up three ways: the amount typed is stored,
// or the editor refuses it naming the field and stays open; never another amount.
void TestPersonal::montoDeEmbargoTecleadoExactoORechazado_data() {
    // The default locale the window is built under: "C", "en_US" or "es_CR".
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QString>("guardado"); // MONTO as the database gives it; empty when refused
    QTest::addColumn<QString>("mensaje");
    const QString campo = QStringLiteral("\"Monto\" de la página \"Datos Financieros\"");
    const QString noEsNumero = QStringLiteral("El valor \"%1\" no es válido para el campo ") + campo + ".";
    const QString decimales = QStringLiteral("El campo ") + campo + " admite hasta 4 decimales.";
    const QString negativo = QStringLiteral("El campo ") + campo + " no admite valores negativos.";
    // Under "C" and "en_US" the comma only groups thousands. "12,5" is no number, while "1,234.56"
    // is 1234.56. "0.00001" has a fifth decimal and is refused by the decimals rule, not read as
    // zero.
    for (const char* locale : {"C", "en_US"}) {
        QTest::addRow("%s: 12,5", locale)
            << locale << "12,5" << QString() << noEsNumero.arg(QLatin1String("12,5"));
        QTest::addRow("%s: 1.234,56", locale)
            << locale << "1.234,56" << QString() << noEsNumero.arg(QLatin1String("1.234,56"));
        QTest::addRow("%s: 1,234.56", locale) << locale << "1,234.56"
                                              << "1234.5600" << QString();
        QTest::addRow("%s: 0,00001", locale)
            << locale << "0,00001" << QString() << noEsNumero.arg(QLatin1String("0,00001"));
        QTest::addRow("%s: 0.00001", locale) << locale << "0.00001" << QString() << decimales;
        QTest::addRow("%s: -1000", locale) << locale << "-1000" << QString() << negativo;
    }
    // Under es_CR the comma is the decimal mark, so "12,5" is 12.5, and "1 234,56" with a blank
    // grouping is 1234.56. Both dotted forms are refused.
    QTest::newRow("es_CR: 12,5") << "es_CR"
                                 << "12,5"
                                 << "12.5000" << QString();
    QTest::newRow("es_CR: 1.234,56") << "es_CR"
                                     << "1.234,56" << QString() << noEsNumero.arg(QLatin1String("1.234,56"));
    QTest::newRow("es_CR: 1,234.56") << "es_CR"
                                     << "1,234.56" << QString() << noEsNumero.arg(QLatin1String("1,234.56"));
    QTest::newRow("es_CR: 1 234,56") << "es_CR"
                                     << "1 234,56"
                                     << "1234.5600" << QString();
    QTest::newRow("es_CR: 0,00001") << "es_CR"
                                    << "0,00001" << QString() << decimales;
    QTest::newRow("es_CR: -1000") << "es_CR"
                                  << "-1000" << QString() << negativo;
}

void TestPersonal::montoDeEmbargoTecleadoExactoORechazado() {
    QFETCH(QString, locale);
    QFETCH(QString, monto);
    QFETCH(QString, guardado);
    QFETCH(QString, mensaje);
    // Saves the current default, to be restored before any check can fail and return early, which
    // would leave the next tests under this row's locale.
    const QLocale antes;
    // Set before abrir(), so the window and its amount editors are built under this locale.
    QLocale::setDefault(QLocale(locale));
    abrir();
    irA(10);
    control<QTabWidget>("pcDatosPersonales")->setCurrentIndex(2);
    clic("btnAgregarEmbargo");
    Teclear(control<QPlainTextEdit>("memoDescripcionEmbargo"), QStringLiteral("Pensión"));
    escribir("spnedMontoEmbargo", monto);
    escribir("spnedMontoAbono", QStringLiteral("10"));
    clic("btnAceptarEmbargo");
    // max() is null when nothing was stored, which is compared as an empty string.
    const QVariant enBase = base_->leer(QStringLiteral(
        "select cast(max(MONTO) as varchar(30)) from EMBARGOS_EMPLEADOS where ID_EMPLEADO = 10"));
    QLocale::setDefault(antes);
    QCOMPARE(cajas_->textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(enBase.isNull() ? QString() : enBase.toString(), guardado);
    // A refused amount leaves the editor open with what was typed, to be mended.
    QCOMPARE(ventana_->EditandoEmbargo(), !mensaje.isEmpty());
    if (!mensaje.isEmpty())
        QCOMPARE(control<QLineEdit>("spnedMontoEmbargo")->text(), monto);
}

void TestPersonal::modificarEmbargoSinEmbargosSeRechaza() {
    abrir();
    irA(13);
    control<QTabWidget>("pcDatosPersonales")->setCurrentIndex(2);
    // Pedro has no garnishments, so "Modificar" shows a message box and never opens the editor.
    clic("btnModificarEmbargo");
    QCOMPARE(cajas_->textos(), QStringList{QStringLiteral("No hay embargo para modificar")});
    QVERIFY(!ventana_->EditandoEmbargo());
    QVERIFY(!control<QPushButton>("btnAceptarEmbargo")->isVisible());
    // The rule refuses as well: an update that finds no garnishment is no success.
    QVERIFY_THROWS_EXCEPTION(ErrorPersonal, ventana_->Reglas().ActualizarEmbargo(
                                                13, 999, QStringLiteral("x"), data::Money::fromInteger(1),
                                                data::Money::fromInteger(1)));
}

// Starting an edit shows the accept buttons and the notice of required fields; every field stays
// where the clerk saw it.
void TestPersonal::camposQuietosAlEditar() {
    abrir();
    // Field positions recorded while only browsing, to compare with the positions once the add
    // mode has shown its extra buttons and notice.
    const QMap<QString, QRect> consulta = LugaresCampos(ventana_.get());
    clic("btnAgregarPersonal");
    QVERIFY(control<QPushButton>("btnAceptar")->isVisible());
    VERIFICAR_MISMOS_LUGARES(consulta, LugaresCampos(ventana_.get()));
}

// A full QApplication, because these tests show real widgets and send them focus and key events.
QTEST_MAIN(TestPersonal)
#include "tst_personal.moc"
