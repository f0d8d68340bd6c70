#pragma once

// The data module: the one way the program reaches its database. It owns the connection, the read
// and write transactions, the three general queries, one table object per table (two on RECIBOS)
// with its data source, and the configuration file "conf.cfg".
//
// Every write is committed before control returns to whoever posted, deleted or executed it; a
// commit that fails is rolled back, the table object reads its rows again, and the server's
// message goes to the caller (db::Error), so nothing looks saved that is not.
//
// A window reaches a table object and its data source by name:
//     dmSueldos->ibtbEmpresas->locate(...);              // data::Table*
//     new data::TableModel(dmSueldos->dsEmpresas, this); // data::Dataset*, the same object
// a general query:
//     dmSueldos->ibsqlLee.close();
//     dmSueldos->ibsqlLee.setSql("select ... where ID_EMPRESA = :empresa");
//     dmSueldos->ibsqlLee.bind("empresa", id);
//     dmSueldos->ibsqlLee.open();   // or ibsqlEscribe.execute(): committed at once
// and the configuration record:
//     dmSueldos->sdfConfiguracion.asString("MUESTRA_INTRODUCCION");
//     dmSueldos->sdfConfiguracion.edit(); ...setValue(...); ...post(); // "conf.cfg" rewritten

#include "core/configuracion.h"
#include "core/consultageneral.h"
#include "core/cuenta.h"
#include "platform/data/memtable.h"
#include "platform/data/table.h"
#include "platform/db/database.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "platform/report/tabledataset.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class TdmSueldos : public QObject {
    Q_OBJECT
public:
    // `carpetaPrograma` is the folder of "conf.cfg"; empty means the program's own folder.
    explicit TdmSueldos(const QString& carpetaPrograma = QString(), QObject* parent = nullptr);
    ~TdmSueldos() override;
    TdmSueldos(const TdmSueldos&) = delete;
    TdmSueldos& operator=(const TdmSueldos&) = delete;

    QString CarpetaPrograma() const { return carpeta_; }

    // ---- connection and transactions
    db::Connection ibDbSueldos;
    // Read committed, read only: every table object and every read query reads through it.
    db::Transaction ibtrLee;
    // Read committed, waiting a short while for rows other clerks are changing: every write,
    // committed after each one.
    db::Transaction ibtrEscribe;
    // The settings of ibtrEscribe, for the few operations that write several rows in one
    // transaction of their own (closing a run, recalculating or replacing a receipt).
    static db::TransactionOptions OpcionesEscritura();

    // ---- what a clerk can mean
    // Attendance marks, leave, holidays and an employee's birth and entry are dated within these
    // days; a date outside them is a slip of the keyboard or of a file, not a record (a year-1
    // entry would pay two thousand years of seniority).
    static QDate PrimeraFechaRegistro() { return QDate(1900, 1, 1); }
    static QDate UltimaFechaRegistro() { return QDate(2100, 12, 31); }
    // Throws data::ValidationError naming `campo` (the caption the clerk reads) for a date
    // outside them.
    static void ComprobarFechaRegistro(const QDate& fecha, const QString& campo);

    // ---- general queries
    ConsultaGeneral ibsqlLee;
    ConsultaGeneral ibsqlLee2;
    ConsultaGeneral ibsqlEscribe;

    // ---- configuration file
    TConfiguracion sdfConfiguracion;
    data::Dataset* const dsConfiguracion = &sdfConfiguracion;

    // ---- table objects (data::Table*) and their data sources (data::Dataset*, the same object)
    data::Table* ibtbEmpresas = nullptr;
    data::Table* ibtbTiposEmpresa = nullptr;
    data::Table* ibtbProvincias = nullptr;
    data::Table* ibtbActividades = nullptr;
    data::Table* ibtbEstadoCivil = nullptr;
    data::Table* ibtbTipoDocumento = nullptr;
    data::Table* ibtbNacionalidades = nullptr;
    data::Table* ibtbDepartamentos = nullptr;
    data::Table* ibtbUsuarios = nullptr;
    data::Table* ibtbPefiles = nullptr;
    data::Table* ibtbCCostos = nullptr;
    data::Table* ibtbCategorias = nullptr;
    data::Table* ibtbCategoriasDos = nullptr;
    data::Table* ibtbCategoriasTres = nullptr;
    data::Table* ibtbPolizasEmpresas = nullptr;
    data::Table* ibtbNumerosPatronales = nullptr;
    data::Table* ibtbPersonal = nullptr;
    data::Table* ibtbEmbargoEmpleado = nullptr;
    data::Table* ibtbConceptos = nullptr;
    data::Table* ibtbLiquidaciones = nullptr;
    data::Table* ibtbRecibos = nullptr;
    data::Table* ibtbHistoricoRecibos = nullptr;
    data::Table* ibtbConceptosLiquidacion = nullptr;
    data::Table* ibtbAsociacionesSolid = nullptr;
    data::Table* ibtbHistoricoAporteAsiciacion = nullptr;
    data::Table* ibtbHistoricoAporteEmbago = nullptr;
    data::Table* ibtbAsistencia = nullptr;
    data::Table* ibtbJustifiAsis = nullptr;
    data::Table* ibtbAusencias = nullptr;
    data::Table* ibtbJustifiAusencias = nullptr;
    data::Table* ibtbVacaciones = nullptr;
    data::Table* ibtbIncapacidades = nullptr;
    data::Table* ibtbDiasFestivos = nullptr;
    data::Table* ibtbPeriodos = nullptr;
    data::Table* ibtbHorarios = nullptr;
    data::Table* ibtbDiasHorario = nullptr;
    data::Table* ibtbHorariosEmpleados = nullptr;
    data::Table* ibtbConfCSV = nullptr;

    data::Dataset* dsEmpresas = nullptr;
    data::Dataset* dsTipoEmpresa = nullptr;
    data::Dataset* dsProvincias = nullptr;
    data::Dataset* dsActividades = nullptr;
    data::Dataset* dsEstadoCivil = nullptr;
    data::Dataset* dsTipoDocumento = nullptr;
    data::Dataset* dsNacionalidades = nullptr;
    data::Dataset* dsDepartamentos = nullptr;
    data::Dataset* dsUsuarios = nullptr;
    data::Dataset* dsPerfiles = nullptr;
    data::Dataset* dsCCostos = nullptr;
    data::Dataset* dsCategorias = nullptr;
    data::Dataset* dsCategoriasDos = nullptr;
    data::Dataset* dsCategoriasTres = nullptr;
    data::Dataset* dsPolizasEmpresas = nullptr;
    data::Dataset* dsNumerosPatronales = nullptr;
    data::Dataset* dsPersonal = nullptr;
    data::Dataset* dsEmbargosEmpleado = nullptr;
    data::Dataset* dsConceptos = nullptr;
    data::Dataset* dsLiquidaciones = nullptr;
    data::Dataset* dsRecibos = nullptr;
    data::Dataset* dsHistoricoRecibos = nullptr;
    data::Dataset* dsConceptosLiquidacion = nullptr;
    data::Dataset* dsAsociacionesSolid = nullptr;
    data::Dataset* dsHistoricoAporteAsociacion = nullptr;
    data::Dataset* dsHistoricoAporteEmbargo = nullptr;
    data::Dataset* dsAsistencia = nullptr;
    data::Dataset* dsJustifiAsis = nullptr;
    data::Dataset* dsAusencias = nullptr;
    data::Dataset* dsJustifiAusencias = nullptr;
    data::Dataset* dsVacaciones = nullptr;
    data::Dataset* dsIncapacidades = nullptr;
    data::Dataset* dsDiasFestivos = nullptr;
    data::Dataset* dsPeriodos = nullptr;
    data::Dataset* dsHorarios = nullptr;
    data::Dataset* dsDiasHorarios = nullptr;
    data::Dataset* dsHorariosEmpleados = nullptr;
    data::Dataset* dsConfCsv = nullptr;

    // Every table object in the order ActivarTablas opens them (CONF_CSV last, not opened there).
    const std::vector<data::Table*>& Tablas() const { return orden_; }

    // ---- start-up
    // Attaches `ibDbSueldos` to `ubicacion` ("host:path", or a bare path for the embedded engine)
    // with the installation's account. Disconnects first when connected.
    void Conectar(const QString& ubicacion, const CuentaBaseDatos& cuenta);
    void Conectar(const db::ConnectOptions& opciones);
    // Closes every table object and the configuration, rolls back what is open and detaches.
    void Desconectar();
    // True when the engine's version is `minima` or later, compared number by number
    // ("10.0" passes "2.5"; "2.1.5" does not).
    bool VerificarVersionServidor(const QString& minima);
    static bool VersionAlMenos(const QString& version, const QString& minima);
    // Brings each of the eight catalogue generators up to the largest key of its table (an
    // empty table counts as 0), never down. A generator that fails is skipped and the others
    // go on; false when any failed, so start-up can say so once.
    bool ResetearGeneradores();
    void ActivarTablas();
    void AbrirConfiguracion();

    // ---- the commit rule
    // After-post and after-delete handler of every table object.
    void CometerTransaccion(data::Dataset& tabla);
    // After-execute handler of ibsqlEscribe: commits, nothing to re-read.
    void ibsqlEscribeAfterExecute();

    // A query of its own for one computation (the formula engine, a counter), reading in
    // ibtrLee, or writing in ibtrEscribe and committed after each execute.
    std::unique_ptr<ConsultaGeneral> NuevaConsultaLectura();
    std::unique_ptr<ConsultaGeneral> NuevaConsultaEscritura();

    // ==== Services of the data module: the questions that cross subsystems, the filters and
    // counters of the reports, the report tables, the report objects and their value handler.
    // Implemented in udatos_servicios.cpp (questions, filters, counters) and udatos_reportes.cpp
    // (report tables and objects). Database errors are not caught here: they reach the caller.

    // ---- questions; none moves or narrows a table object
    // ID_EMPRESA of the company whose EMPRESA_ACTIVA is "S" (the first the server returns); 0 when
    // none is. A query of its own, so no general query changes.
    int TraerEmpresaActiva();
    // ID_LIQUIDACION of the active run (ACTIVA "S") of the active company; 0 when there is none or
    // no company is active. A query of its own.
    int TraerLiquidacionActiva();
    // FECHA_DE_PAGO of that run in the machine's short date format; empty when there is none.
    // Runs on ibsqlLee2 and leaves the result open there.
    QString TraerFechaLiquidacionActual();
    // RAZON_SOCIAL of the active company; empty when none is active. Runs on ibsqlLee2.
    QString TraerRazonSocialEmpresaActiva();
    // ID_CONCEPTO of the active company's concept whose CODIGO is exactly `codigo` (letter case
    // and blanks count); 0 when it has none or no company is active. Runs on ibsqlLee.
    int TraerIdConcepto(const QString& codigo);

    // ---- the employee table object ibtbPersonal
    // Client-side filter ACTIVO='S', switched on.
    void FiltrarPersonalActivo();
    // The start-up state: no server-side condition, client-side filter ACTIVO='S' switched on.
    void RestaurarFiltroPersonal();
    // That employee alone, whatever its ACTIVO, as the current row.
    void FiltrarPersonalPorId(int idPersonal);
    // ID_PERSONAL of every row ibtbPersonal shows now, in its order; leaves it on its first row.
    QList<int> ListaIdsPersonal();

    // ---- report filters: a server-side condition on the shared table object, which reads its
    // rows again; both ends of a range count, and an end before the start leaves no rows.
    // Marks and absences dated in the range; disability leaves that overlap the range.
    void FiltrarAsistenciaPorFechas(const QDate& desde, const QDate& hasta);
    void AplicarFiltroAsistencia(const QDate& desde, const QDate& hasta);
    void FiltrarAsistenciaEmpleado(int idPersonal, const QDate& desde, const QDate& hasta);
    void FiltrarAusenciasPorFechas(const QDate& desde, const QDate& hasta);
    void FiltrarAusenciasEmpleado(int idPersonal, const QDate& desde, const QDate& hasta);
    void FiltrarIncapacidadesPorFechas(const QDate& desde, const QDate& hasta);
    void FiltrarIncapacidadesEmpleado(int idPersonal, const QDate& desde, const QDate& hasta);
    // No condition and the client-side filter off.
    void QuitarFiltroAsistencia();
    void QuitarFiltroAusencias();
    void QuitarFiltroIncapacidades();
    void QuitarFiltroVacaciones();

    // ---- counters over a range, both ends included (an end before the start counts nothing).
    // Without an employee they count for the current row of ibtbPersonal. Each counts with a
    // query of its own: no table object a window shows is narrowed or moved.
    // Marks of late entry (ESTADO_MARCACION 1) dated in the range.
    int CantidadTardias(const QDate& desde, const QDate& hasta);
    int CantidadTardias(int idPersonal, const QDate& desde, const QDate& hasta);
    // Absences dated in the range with JUSTIFICADA "N" / "S".
    int CantidadAusenciasInjustificadas(const QDate& desde, const QDate& hasta);
    int CantidadAusenciasInjustificadas(int idPersonal, const QDate& desde, const QDate& hasta);
    int CantidadAusenciasJustificadas(const QDate& desde, const QDate& hasta);
    int CantidadAusenciasJustificadas(int idPersonal, const QDate& desde, const QDate& hasta);
    // Disability certificates (not days) whose leave overlaps the range.
    int CantidadIncapacidades(const QDate& desde, const QDate& hasta);
    int CantidadIncapacidades(int idPersonal, const QDate& desde, const QDate& hasta);
    // Vacation days that fall in the range: a vacation of DIAS days from FECHA_INICIO takes the
    // calendar days FECHA_INICIO to FECHA_INICIO + DIAS - 1.
    int TotalDiasVacaciones(const QDate& desde, const QDate& hasta);
    int TotalDiasVacaciones(int idPersonal, const QDate& desde, const QDate& hasta);

    // ---- report variables
    // The value handler of the report objects: `valor` becomes the current list's value of
    // `nombre` (trimmed, exact case); it is left as it came when there is no list or no value.
    void reporteAsistenciaGetValue(const QString& nombre, QVariant& valor) const;

    // ---- report tables: empty until a report window fills them; all open from the start but
    // vtDetallePagosAsociacion. The links of detail to master are the report datasets' (below),
    // so a window that fills a detail table sees every row it put there.
    // One row per employee: the master of every report.
    data::MemTable vTabla1;
    // Attendance, absence, disability and vacation lines; detail of vTabla1 by ID = ID_PERSONAL.
    data::MemTable vTablaDetalles;
    // Garnishment payments; detail of vTabla1 by ID = idPersonal. DESCRIPCION is the garnishment's.
    data::MemTable vtDetallePagosEmbargos;
    // Solidarity-association payments; listed by employee under frDSReportes by ID = idPersonal.
    data::MemTable vtDetallePagosAsociacion;
    // The payments report's lines; detail of vTabla1 by ID = idEmpleado.
    data::MemTable vtDetalleReporteGeneralPagos;
    data::Dataset* const dsVTabla1 = &vTabla1;
    data::Dataset* const dsVTablaDetalles = &vTablaDetalles;
    data::Dataset* const dsDetallePagosAsociacion = &vtDetallePagosAsociacion;
    data::Dataset* const dsDetalleReporteGeneralPagos = &vtDetalleReporteGeneralPagos;

    // The report datasets, by the names a layout lists them with ({{#frDSReportes}}...).
    // Inside a row of frDSReportes, frDSDetalles, fsDSDetallePagosEmbargo,
    // frDSDetallePagosAsociacion and frDetalleReporteGeneralPagos list only that employee's rows.
    report::TableDataset frDSReportes{vTabla1};
    report::TableDataset frDSDetalles{vTablaDetalles};
    report::TableDataset fsDSDetallePagosEmbargo{vtDetallePagosEmbargos};
    report::TableDataset frDSDetallePagosAsociacion{vtDetallePagosAsociacion};
    report::TableDataset frDetalleReporteGeneralPagos{vtDetalleReporteGeneralPagos};

    // A report of the program: a layout file of the folder "reportes" beside the program, filled
    // with every report dataset above and, when it has the value handler, the report variables;
    // every report also has EMPRESA, the active company's RAZON_SOCIAL, for its header.
    class TObjetoReporte {
    public:
        TObjetoReporte(TdmSueldos& datos, bool conVariables) : datos_(datos), conVariables_(conVariables) {}

        // Loads `archivo`, a file name of the folder "reportes" (or a full path). A missing file
        // throws report::Error with `mensajeFalta` (the report layer's own text when empty); a
        // layout with a mistake throws report::Error naming the file and the line. After a
        // failure no layout is loaded.
        void CargarDesdeArchivo(const QString& archivo, const QString& mensajeFalta = QString());
        bool Cargado() const { return formato_.has_value(); }

        // Each fills the loaded layout with the report tables as they are now; report::Error
        // when no layout is loaded or the output fails.
        // The modal preview (zoom, page setup, print); returns when it is closed.
        void MostrarReporte(QWidget* padre = nullptr);
        // The same; a failure of the preview's own buttons (save, open) goes to `avisar`.
        void MostrarReporte(QWidget* padre, report::MessageHandler avisar);
        // Pages written.
        int ExportarPdf(const QString& ruta);
        int Imprimir(QPrinter& impresora);
        // The filled body before it is laid out on pages.
        QString PrepararReporte();

    private:
        report::Renderer armar();

        TdmSueldos& datos_;
        bool conVariables_;
        std::optional<report::Layout> formato_;
    };
    TObjetoReporte reporteAsistencia{*this, true};
    TObjetoReporte frReportePagosEmbargo{*this, true};
    TObjetoReporte frReport1{*this, false};
    TObjetoReporte frRReporteGeneralPagos{*this, true};

private:
    int idPersonalActual() const;
    void aplicarCondicion(data::Table& tabla, const QString& condicion, const data::Parameters& parametros);
    void quitarCondicion(data::Table& tabla);
    int contar(const QString& sql, const data::Parameters& parametros);
    void definirTablasReporte();
    void vtDetallePagosEmbargosCalcFields(data::CalcRow& fila);

    // Descriptions of garnishments read for the garnishment payments report, by ID_EMBARGO;
    // forgotten whenever that table is emptied, so each report reads them afresh.
    QHash<int, QString> descripcionesEmbargo_;
    // Declares the report tables and opens them as the module is made, after every member above.
    struct DefinicionTablasReporte {
        explicit DefinicionTablasReporte(TdmSueldos& datos) { datos.definirTablasReporte(); }
    } definicionTablasReporte_{*this};
    // ==== end of the services

private:
    data::Table* crearTabla(const QString& nombre, const QString& tabla, const QStringList& claves,
                            const QString& generador = QString(), bool conAfterDelete = true);
    void definirCampos();
    void confirmarEscritura();
    void descartarEscritura();
    void ibtbPersonalCalcFields(data::CalcRow& fila);
    void ibtbAsistenciaCalcFields(data::CalcRow& fila);
    void ibtbAusenciasCalcFields(data::CalcRow& fila);
    void ibtbVacacionesCalcFields(data::CalcRow& fila);
    void ibtbIncapacidadesCalcFields(data::CalcRow& fila);
    void ibtbConceptosCalcFields(data::CalcRow& fila);
    void ibtbRecibosCalcFields(data::CalcRow& fila);
    void ibtbHistoricoRecibosCalcFields(data::CalcRow& fila);
    void ibtbLiquiacionesCalcFields(data::CalcRow& fila);
    void ibtbHorariosCalcFields(data::CalcRow& fila);
    void ibtbDiasHorarioCalcFields(data::CalcRow& fila);

    QString carpeta_;
    // Owns the table objects; declared after the transactions so they go first.
    std::vector<std::unique_ptr<data::Table>> tablas_;
    std::vector<data::Table*> orden_;
    // The period times of schedule days come from here, so no window's filter or position on
    // ibtbPeriodos changes them and computing them moves nothing a window shows.
    std::unique_ptr<data::Table> horasPeriodos_;
};

// The program's one data module, made at start-up before any window.
extern TdmSueldos* dmSueldos;
