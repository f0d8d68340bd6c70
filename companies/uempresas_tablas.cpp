// The companies window's sub-tables: one editor each, set up with its table, fields, checks and
// messages; the buttons of each page hand their clicks to it.

#include "companies/editorsubtabla.h"
#include "companies/uempresas.h"
#include "core/mensajes.h"
#include "core/udatos.h"
#include "ui_uempresas.h"

#include <QTabBar>

namespace {

const QString kSinEmpresas =
    QStringLiteral("No existen empresas cargadas no se pueden agregar sin esa asignación");
const QString kPreguntaEliminar = QStringLiteral("¿Desea realmente eliminar el registro?");
const QString kSinRegistros = QStringLiteral("No hay registros que modificar");

// Returns an empty optional when `original` is null, which is how the callers pass "adding a new
// row"; otherwise it builds the row's old key from its saved ID_EMPRESA and its value in
// `columnaNumero`, e.g. company 3 and policy "A-12" give FilaNumero{3, "A-12"}.
std::optional<FilaNumero> filaOriginal(const EditorSubtabla::Valores* original,
                                       const QString& columnaNumero) {
    if (original == nullptr)
        return std::nullopt;
    return FilaNumero{original->value(QStringLiteral("ID_EMPRESA")).toInt(),
                      original->value(columnaNumero).toString()};
}

} // namespace

// Builds the seven sub-table editors and wires every page button to its slot. It must run before
// any Filtrar* method or button handler, because those call through the editor pointers without
// checking them for null.
void TfrmEmpresas::crearEditores() {
    // The lambda reads EmpresaActual() each time an editor calls it, so an editor always sees the
    // company shown at that moment rather than the one shown at setup.
    const auto empresa = [this] { return EmpresaActual(); };

    {
        EditorSubtabla::Definicion d;
        d.tabla = datos_.ibtbCCostos;
        d.lista = ui->grdTipoEmpresas3;
        d.columnasLista = {QStringLiteral("NOMBRE"), QStringLiteral("CUENTA")};
        d.titulosLista = {QStringLiteral("Nombre"), QStringLiteral("Cuenta")};
        d.campos = {{QStringLiteral("NOMBRE"), ui->DBEdit4}, {QStringLiteral("CUENTA"), ui->DBEdit5}};
        d.btnAceptar = ui->btnAceptarCCostos;
        d.btnCancelar = ui->btnCancelarCCostos;
        d.btnEliminar = ui->btnEliminarDeTablaEmpresa;
        // Only the cost-centre editor lists the page's Agregar and Modificar buttons, its grid and
        // its tab selector; Eliminar is handed to it separately through btnEliminar.
        d.bloqueadosEnEdicion = {ui->btnAgregarATablaEmpresa, ui->btnModificarDeTablaEmpresa,
                                 ui->grdTipoEmpresas3, ui->btnSeleccionTabCCostos};
        d.sinEmpresa = kSinEmpresas;
        d.sinFilaModificar = kSinRegistros;
        d.preguntaEliminar = kPreguntaEliminar;
        edCCostos_ = new EditorSubtabla(this, d, empresa, this);
    }

    // All three category editors receive this same list, so a row being edited on any category
    // page blocks every category grid, the shared buttons and all three page selectors.
    const QList<QWidget*> controlesCategorias = {ui->btnAgregarATablaPersonal,
                                                 ui->btnModificarDeTablaPersonal,
                                                 ui->grdTipoEmpresas6,
                                                 ui->grdTipoEmpresas7,
                                                 ui->grdTipoEmpresas8,
                                                 ui->btnSeleccionTabCategorias,
                                                 ui->btnSeleccionTabCategoriasDos,
                                                 ui->btnSeleccionTabCategoriasTres};
    struct Categoria {
        data::Table* tabla;
        QAbstractItemView* lista;
        QLineEdit* descripcion;
        QLineEdit* valor;
        QAbstractButton* aceptar;
        QAbstractButton* cancelar;
        TablaCategoria cual;
    };
    // The order of this array has to match the page order of pcTablasPersonal: entry i becomes
    // edCategorias_[i], and editorCategoria() and pcTablasPersonalChange() choose editors by page
    // index.
    const Categoria categorias[] = {
        {datos_.ibtbCategorias, ui->grdTipoEmpresas6, ui->DBEdit8, ui->DBEdit12, ui->btnAceptarCategorias,
         ui->btnCancelarCategorias, TablaCategoria::Uno},
        {datos_.ibtbCategoriasDos, ui->grdTipoEmpresas7, ui->DBEdit9, ui->DBEdit13, ui->btnAceptarCategorias1,
         ui->btnCancelarCategorias1, TablaCategoria::Dos},
        {datos_.ibtbCategoriasTres, ui->grdTipoEmpresas8, ui->DBEdit10, ui->DBEdit11,
         ui->btnAceptarCategorias2, ui->btnCancelarCategorias2, TablaCategoria::Tres},
    };
    for (int i = 0; i < 3; ++i) {
        const Categoria& c = categorias[i];
        EditorSubtabla::Definicion d;
        d.tabla = c.tabla;
        d.lista = c.lista;
        d.columnasLista = {QStringLiteral("DESCRIPCION"), QStringLiteral("VALOR")};
        d.titulosLista = {QStringLiteral("Categoria"), QStringLiteral("Valor")};
        d.campos = {{QStringLiteral("DESCRIPCION"), c.descripcion}, {QStringLiteral("VALOR"), c.valor}};
        d.btnAceptar = c.aceptar;
        d.btnCancelar = c.cancelar;
        // The three category editors share a single Eliminar button; its click goes through
        // editorCategoria(), so it acts on the page that is shown.
        d.btnEliminar = ui->btnEliminarDeTablaPersonal;
        d.bloqueadosEnEdicion = controlesCategorias;
        d.sinEmpresa = kSinEmpresas;
        d.sinFilaModificar = QStringLiteral("Primero debe agregar categoria");
        d.sinFilaModificarSimple = true;
        d.preguntaEliminar = kPreguntaEliminar;
        d.clave = {QStringLiteral("ID_CATEGORIA")};
        // Copied into its own variable so the lambda captures the enum by value and does not keep
        // a reference into the local `categorias` array.
        const TablaCategoria cual = c.cual;
        d.verificar = [this, cual](const EditorSubtabla::Valores& v,
                                   const EditorSubtabla::Valores* original) {
            // When adding, `original` is null, so `propia` stays empty; when modifying, it carries
            // the row's own ID_CATEGORIA into the check.
            std::optional<int> propia;
            if (original)
                propia = original->value(QStringLiteral("ID_CATEGORIA")).toInt();
            return reglas_.VerificarCategoria(cual, v.value(QStringLiteral("DESCRIPCION")).toString(),
                                              v.value(QStringLiteral("VALOR")), propia);
        };
        edCategorias_[i] = new EditorSubtabla(this, d, empresa, this);
    }

    {
        EditorSubtabla::Definicion d;
        d.tabla = datos_.ibtbAsociacionesSolid;
        d.lista = ui->grdAsociacionSolid;
        d.columnasLista = {QStringLiteral("COD_ASOCIACION"), QStringLiteral("NOMBRE")};
        d.titulosLista = {QStringLiteral("Código"), QStringLiteral("Nombre")};
        // This is the only editor that sets filtrarEnServidor, which is the difference between it
        // and the others.
        d.filtrarEnServidor = true;
        // Employees, receipt lines and the payment history hold the code: it never changes.
        d.campos = {{QStringLiteral("COD_ASOCIACION"), ui->edCodigoAsociacion, true},
                    {QStringLiteral("NOMBRE"), ui->edNombreAsociacion},
                    {QStringLiteral("PORC_APORTE_EMPRE"), ui->spnedPorcAporteEmpresa},
                    {QStringLiteral("PORC_APORTE_EMP"), ui->spnedPorcAporteEmpleado}};
        d.btnAceptar = ui->btnAceptarAsociaciones;
        d.btnCancelar = ui->btnCancelarAsociaciones;
        d.btnEliminar = ui->btnEliminarAsociacion;
        // Here a whole options panel is blocked instead of single buttons, together with the grid.
        d.bloqueadosEnEdicion = {ui->pnlOpcionesAsociaciones, ui->grdAsociacionSolid};
        d.sinEmpresa = kSinEmpresas;
        d.sinFilaModificar = QStringLiteral("No hay asociacion que modificar");
        d.sinFilaEliminar = QStringLiteral("No hay asociacion que eliminar");
        d.preguntaEliminar =
            QStringLiteral("¿Desea realmente aliminar la asociación solidarista del sistema?");
        d.iconoPregunta = QMessageBox::Information;
        d.verificar = [this](const EditorSubtabla::Valores& v, const EditorSubtabla::Valores* original) {
            // The second argument is true only when a new association is being added (no original
            // row) and false when an existing one is modified.
            return reglas_.VerificarAsociacion(v.value(QStringLiteral("COD_ASOCIACION")).toString(),
                                               original == nullptr);
        };
        edAsociaciones_ = new EditorSubtabla(this, d, empresa, this);
    }

    {
        const QString numero = QStringLiteral("NRO_POLIZA");
        const QString descripcion = QStringLiteral("DESCRIPCION");
        EditorSubtabla::Definicion d;
        // Policies are the first editor with its own guardar and borrar lambdas; the rows are
        // handed to reglas_ together with their old key.
        d.tabla = datos_.ibtbPolizasEmpresas;
        d.lista = ui->grdPolizasSeguro;
        d.columnasLista = {numero, descripcion};
        d.titulosLista = {QStringLiteral("Nro. Poliza"), QStringLiteral("Descripción")};
        d.campos = {{numero, ui->edNroPoliza}, {descripcion, ui->edDescripcion}};
        d.btnAceptar = ui->btnAceptarPolizas;
        d.btnCancelar = ui->btnCancelarPolizas;
        d.btnEliminar = ui->btnEliminarPolizaSeguro;
        d.bloqueadosEnEdicion = {ui->btnAgregarPolizaSeguro, ui->btnModificarPolizaSeguro,
                                 ui->grdPolizasSeguro};
        d.sinEmpresa = kSinEmpresas;
        d.sinFilaModificar = kSinRegistros;
        d.sinFilaEliminar = QStringLiteral("No hay poliza que borrar");
        d.preguntaEliminar =
            QStringLiteral("¿Desea realmente borrar el numero de poliza ligado a la empresa?");
        d.iconoPregunta = QMessageBox::Information;
        d.eliminacionCancelada = QStringLiteral("¡Operacion cancelada!");
        // Another company may hold the same number: a row is known by its company and number.
        d.clave = {QStringLiteral("ID_EMPRESA"), numero};
        d.verificar = [this, numero, descripcion](const EditorSubtabla::Valores& v,
                                                  const EditorSubtabla::Valores* original) {
            // The company comes from the values being checked, not from EmpresaActual(), so the
            // key passed is the row's own ID_EMPRESA plus the typed number.
            return reglas_.VerificarPoliza(v.value(QStringLiteral("ID_EMPRESA")).toInt(),
                                           v.value(numero).toString(), v.value(descripcion).toString(),
                                           filaOriginal(original, numero));
        };
        d.guardar = [this, numero, descripcion](const EditorSubtabla::Valores& v,
                                                const EditorSubtabla::Valores* original) {
            // A null `original` gives an empty old key, which marks the row as new; a modified row
            // also passes its old company and number, so the rules get both the new and the old
            // key.
            reglas_.GuardarPoliza(v.value(QStringLiteral("ID_EMPRESA")).toInt(), v.value(numero).toString(),
                                  v.value(descripcion).toString(), filaOriginal(original, numero));
        };
        d.borrar = [this, numero](const EditorSubtabla::Valores& original) {
            // The address of `original` is never null, so filaOriginal always returns a value here
            // and the dereference is always on an engaged optional.
            reglas_.BorrarPoliza(*filaOriginal(&original, numero));
        };
        edPolizas_ = new EditorSubtabla(this, d, empresa, this);
    }

    {
        const QString numero = QStringLiteral("NRO_PATRONAL");
        EditorSubtabla::Definicion d;
        d.tabla = datos_.ibtbNumerosPatronales;
        d.lista = ui->grdNrosPatronal;
        d.columnasLista = {numero};
        d.titulosLista = {QStringLiteral("Número Patronal")};
        d.campos = {{numero, ui->edNumeroPatronal}};
        d.btnAceptar = ui->btnAceptarNrosPatronal;
        d.btnCancelar = ui->btnCancelarNrosPatronal;
        d.btnEliminar = ui->btnEliminarNroPatronal;
        d.bloqueadosEnEdicion = {ui->btnAgregarNroPatronal, ui->btnModificarNroPatronal, ui->grdNrosPatronal};
        d.sinEmpresa = kSinEmpresas;
        d.sinFilaModificar = kSinRegistros;
        d.sinFilaModificarSimple = true;
        d.preguntaEliminar = QStringLiteral("¿Desea borrar este numero patronal?");
        d.iconoPregunta = QMessageBox::Information;
        d.clave = {QStringLiteral("ID_EMPRESA"), numero};
        d.verificar = [this, numero](const EditorSubtabla::Valores& v,
                                     const EditorSubtabla::Valores* original) {
            // Unlike the policy check, this one receives only the number and the old key, and no
            // company.
            return reglas_.VerificarNumeroPatronal(v.value(numero).toString(),
                                                   filaOriginal(original, numero));
        };
        d.guardar = [this, numero](const EditorSubtabla::Valores& v,
                                   const EditorSubtabla::Valores* original) {
            // Saving passes the company the row carries along with the new number and the old key
            // from filaOriginal; the old key is empty when the row is new.
            reglas_.GuardarNumeroPatronal(v.value(QStringLiteral("ID_EMPRESA")).toInt(),
                                          v.value(numero).toString(), filaOriginal(original, numero));
        };
        d.borrar = [this, numero](const EditorSubtabla::Valores& original) {
            reglas_.BorrarNumeroPatronal(*filaOriginal(&original, numero));
        };
        edNumerosPatronales_ = new EditorSubtabla(this, d, empresa, this);
        // Employer numbers are written in capitals, as the social security issues them.
        connect(ui->edNumeroPatronal, &QLineEdit::textEdited, this, [this](const QString& texto) {
            // setText moves the cursor to the end, so the position is read first and put back
            // afterwards; typing "a" between "A" and "B" leaves the cursor after the new "A".
            // textEdited does not fire for setText, so this handler does not call itself again.
            const int cursor = ui->edNumeroPatronal->cursorPosition();
            ui->edNumeroPatronal->setText(texto.toUpper());
            ui->edNumeroPatronal->setCursorPosition(cursor);
        });
    }

    // Any editor starting or ending an edit re-runs bloquearPorSubtabla, which recomputes the lock
    // from every editor.
    for (EditorSubtabla* editor : editores())
        connect(editor, &EditorSubtabla::edicionCambiada, this, &TfrmEmpresas::bloquearPorSubtabla);

    connect(ui->btnSeleccionTabCCostos, &QPushButton::clicked, this, &TfrmEmpresas::CambiarTabTablasEmpresas);
    connect(ui->btnAgregarATablaEmpresa, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAgregarATablaEmpresaClick);
    connect(ui->btnModificarDeTablaEmpresa, &QPushButton::clicked, this,
            &TfrmEmpresas::btnModificarDeTablaEmpresaClick);
    connect(ui->btnEliminarDeTablaEmpresa, &QPushButton::clicked, this,
            &TfrmEmpresas::btnEliminarDeTablaEmpresaClick);
    connect(ui->btnAceptarCCostos, &QPushButton::clicked, this, &TfrmEmpresas::AceptarTablaEmpresa);
    connect(ui->btnCancelarCCostos, &QPushButton::clicked, this, &TfrmEmpresas::CancelarTablaEmpresa);

    // All three selectors share one slot, which uses sender() to tell which page was asked for.
    for (QPushButton* selector :
         {ui->btnSeleccionTabCategorias, ui->btnSeleccionTabCategoriasDos, ui->btnSeleccionTabCategoriasTres})
        connect(selector, &QPushButton::clicked, this, &TfrmEmpresas::CambiarTabTablasPersonal);
    connect(ui->pcTablasPersonal, &QStackedWidget::currentChanged, this,
            &TfrmEmpresas::pcTablasPersonalChange);
    connect(ui->btnAgregarATablaPersonal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAgregarATablaPersonalClick);
    connect(ui->btnModificarDeTablaPersonal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnModificarDeTablaPersonalClick);
    connect(ui->btnEliminarDeTablaPersonal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnEliminarDeTablaPersonalClick);
    // The three Aceptar and the three Cancelar buttons each share one slot, which acts on the
    // editor of the page that is shown, not on the button that was clicked.
    for (QPushButton* aceptar :
         {ui->btnAceptarCategorias, ui->btnAceptarCategorias1, ui->btnAceptarCategorias2})
        connect(aceptar, &QPushButton::clicked, this, &TfrmEmpresas::AceptarTablaPersonal);
    for (QPushButton* cancelar :
         {ui->btnCancelarCategorias, ui->btnCancelarCategorias1, ui->btnCancelarCategorias2})
        connect(cancelar, &QPushButton::clicked, this, &TfrmEmpresas::CancelarTablaPersonal);

    connect(ui->btnAgregarAsociacion, &QPushButton::clicked, this, &TfrmEmpresas::btnAgregarAsociacionClick);
    connect(ui->btnModificarAsociacion, &QPushButton::clicked, this,
            &TfrmEmpresas::btnModificarAsociacionClick);
    connect(ui->btnEliminarAsociacion, &QPushButton::clicked, this,
            &TfrmEmpresas::btnEliminarAsociacionClick);
    connect(ui->btnAceptarAsociaciones, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAceptarAsociacionesClick);
    connect(ui->btnCancelarAsociaciones, &QPushButton::clicked, this,
            &TfrmEmpresas::btnCancelarAsociacionesClick);

    connect(ui->btnAgregarPolizaSeguro, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAgregarPolizaSeguroClick);
    connect(ui->btnModificarPolizaSeguro, &QPushButton::clicked, this,
            &TfrmEmpresas::btnModificarPolizaSeguroClick);
    connect(ui->btnEliminarPolizaSeguro, &QPushButton::clicked, this,
            &TfrmEmpresas::btnEliminarPolizaSeguroClick);
    connect(ui->btnAceptarPolizas, &QPushButton::clicked, this, &TfrmEmpresas::btnAceptarPolizasClick);
    connect(ui->btnCancelarPolizas, &QPushButton::clicked, this, &TfrmEmpresas::btnCancelarPolizasClick);

    connect(ui->btnAgregarNroPatronal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAgregarNroPatronalClick);
    connect(ui->btnModificarNroPatronal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnModificarNroPatronalClick);
    connect(ui->btnEliminarNroPatronal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnEliminarNroPatronalClick);
    connect(ui->btnAceptarNrosPatronal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnAceptarNrosPatronalClick);
    connect(ui->btnCancelarNrosPatronal, &QPushButton::clicked, this,
            &TfrmEmpresas::btnCancelarNrosPatronalClick);
}

// Collects the editors in a fixed order and leaves out any that are still null, so it can be
// called before crearEditores has finished.
QList<EditorSubtabla*> TfrmEmpresas::editores() const {
    QList<EditorSubtabla*> todos;
    for (EditorSubtabla* editor : {edCCostos_, edCategorias_[0], edCategorias_[1], edCategorias_[2],
                                   edAsociaciones_, edPolizas_, edNumerosPatronales_})
        if (editor)
            todos.append(editor);
    return todos;
}

EditorSubtabla* TfrmEmpresas::editorCategoria() const {
    // currentIndex() is -1 when the stack has no current page; the clamp turns that into 0, so the
    // first category editor is used, and it also keeps any index above 2 inside the three-entry
    // array.
    const int pagina = std::clamp(ui->pcTablasPersonal->currentIndex(), 0, 2);
    return edCategorias_[pagina];
}

void TfrmEmpresas::bloquearPorSubtabla() {
    // A sub-table row half typed must be accepted or cancelled before the company or another
    // page is left.
    bool editando = false;
    for (EditorSubtabla* editor : editores())
        editando = editando || editor->Editando();
    // Each call re-enables these controls when no editor is editing, so they are only ever off
    // while some sub-table row is open.
    ui->btnAceptar->setEnabled(!editando);
    ui->btnCancelar->setEnabled(!editando);
    ui->pcDatos->tabBar()->setEnabled(!editando);
}

// ---- filters

void TfrmEmpresas::FiltrarSubtablas(int empresa) {
    // All seven filters run in a single try: if one throws, the ones after it are skipped and only
    // one error is shown. They run in this order, not in the order the editors were created.
    try {
        FiltrarCategorias(empresa);
        FiltrarCuentaCostos(empresa);
        FiltrarAsociaciones(empresa);
        FiltrarCategoriasDos(empresa);
        FiltrarCategoriasTres(empresa);
        FiltrarPolizas(empresa);
        FiltrarNumerosPatronales(empresa);
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::FiltrarCuentaCostos(int empresa) {
    edCCostos_->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarCategorias(int empresa) {
    edCategorias_[0]->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarCategoriasDos(int empresa) {
    edCategorias_[1]->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarCategoriasTres(int empresa) {
    edCategorias_[2]->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarAsociaciones(int empresa) {
    edAsociaciones_->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarPolizas(int empresa) {
    edPolizas_->Filtrar(empresa);
}
void TfrmEmpresas::FiltrarNumerosPatronales(int empresa) {
    edNumerosPatronales_->Filtrar(empresa);
}

// ---- cost centres

void TfrmEmpresas::CambiarTabTablasEmpresas() {
    // Brings the cost-centre page forward and then re-filters it for the company currently shown.
    ui->pcTablasEmpresa->setCurrentWidget(ui->tsCCostos);
    try {
        FiltrarCuentaCostos(EmpresaActual());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::btnAgregarATablaEmpresaClick() {
    edCCostos_->Agregar();
}
void TfrmEmpresas::btnModificarDeTablaEmpresaClick() {
    edCCostos_->Modificar();
}
void TfrmEmpresas::btnEliminarDeTablaEmpresaClick() {
    edCCostos_->Eliminar();
}
void TfrmEmpresas::AceptarTablaEmpresa() {
    edCCostos_->Aceptar();
}
void TfrmEmpresas::CancelarTablaEmpresa() {
    edCCostos_->Cancelar();
}

// ---- categories

void TfrmEmpresas::CambiarTabTablasPersonal() {
    // When this is called directly instead of from a button, sender() is null; it then matches
    // neither selector and page 0 is used.
    QObject* selector = sender();
    int pagina = 0;
    if (selector == ui->btnSeleccionTabCategoriasDos)
        pagina = 1;
    else if (selector == ui->btnSeleccionTabCategoriasTres)
        pagina = 2;
    // If the page is already shown, setCurrentIndex would not emit currentChanged, so the handler
    // is called directly so the page is still filtered for the current company.
    if (ui->pcTablasPersonal->currentIndex() != pagina)
        ui->pcTablasPersonal->setCurrentIndex(pagina); // filtered by the page change
    else
        pcTablasPersonalChange(pagina);
}

void TfrmEmpresas::pcTablasPersonalChange(int pagina) {
    try {
        // The clamp guards against the -1 that currentChanged sends when the stack has no current
        // page.
        edCategorias_[std::clamp(pagina, 0, 2)]->Filtrar(EmpresaActual());
    } catch (const std::exception& e) {
        MostrarError(this, e);
    }
}

void TfrmEmpresas::btnAgregarATablaPersonalClick() {
    editorCategoria()->Agregar();
}
void TfrmEmpresas::btnModificarDeTablaPersonalClick() {
    editorCategoria()->Modificar();
}
void TfrmEmpresas::btnEliminarDeTablaPersonalClick() {
    editorCategoria()->Eliminar();
}
void TfrmEmpresas::AceptarTablaPersonal() {
    editorCategoria()->Aceptar();
}
void TfrmEmpresas::CancelarTablaPersonal() {
    editorCategoria()->Cancelar();
}

// ---- associations

void TfrmEmpresas::btnAgregarAsociacionClick() {
    edAsociaciones_->Agregar();
}
void TfrmEmpresas::btnModificarAsociacionClick() {
    edAsociaciones_->Modificar();
}
void TfrmEmpresas::btnEliminarAsociacionClick() {
    edAsociaciones_->Eliminar();
}
void TfrmEmpresas::btnAceptarAsociacionesClick() {
    edAsociaciones_->Aceptar();
}
void TfrmEmpresas::btnCancelarAsociacionesClick() {
    edAsociaciones_->Cancelar();
}

// ---- policies

void TfrmEmpresas::btnAgregarPolizaSeguroClick() {
    edPolizas_->Agregar();
}
void TfrmEmpresas::btnModificarPolizaSeguroClick() {
    edPolizas_->Modificar();
}
void TfrmEmpresas::btnEliminarPolizaSeguroClick() {
    edPolizas_->Eliminar();
}
void TfrmEmpresas::btnAceptarPolizasClick() {
    edPolizas_->Aceptar();
}
void TfrmEmpresas::btnCancelarPolizasClick() {
    edPolizas_->Cancelar();
}

// ---- employer numbers

void TfrmEmpresas::btnAgregarNroPatronalClick() {
    edNumerosPatronales_->Agregar();
}
void TfrmEmpresas::btnModificarNroPatronalClick() {
    edNumerosPatronales_->Modificar();
}
void TfrmEmpresas::btnEliminarNroPatronalClick() {
    edNumerosPatronales_->Eliminar();
}
void TfrmEmpresas::btnAceptarNrosPatronalClick() {
    edNumerosPatronales_->Aceptar();
}
void TfrmEmpresas::btnCancelarNrosPatronalClick() {
    edNumerosPatronales_->Cancelar();
}
