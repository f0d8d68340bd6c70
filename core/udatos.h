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
#include "platform/data/table.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <memory>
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
    // Read committed with a short lock wait: every write, committed after each one.
    db::Transaction ibtrEscribe;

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
