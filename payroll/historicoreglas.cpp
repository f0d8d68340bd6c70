/*
 * Holds the run-history rules over the payroll database. Each list swaps a table object's
 * statement through Abrir, which reopens it and moves to the first row. Each action opens one
 * write transaction and checks the run with Comprobar, taking the company's row. It then deletes
 * or updates rows, commits, and has Refrescar reread the table objects that other windows show.
 * The question functions run the same checks without taking the row and without writing, so a
 * refusal appears before the clerk is asked, and the action checks everything again.
 */
#include "payroll/historicoreglas.h"

#include "core/liquidacioncerrada.h"
#include "core/udatos.h"
#include "payroll/interpretevariables.h"
#include "payroll/liquidacionesempresa.h"
#include "payroll/refrescotablas.h"

namespace {

// The values of the ACTIVA flag, always bound as parameters. Closed runs are those with kNo, and
// reactivating sets kSi.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

// What closing a run records about it, besides the run itself.
const QStringList kTablasCierre = {QStringLiteral("CONCEPTOS_LIQUIDACION"),
                                   QStringLiteral("HISTORICO_PAGOS_EMBAR"),
                                   QStringLiteral("HISTORICO_PAGOS_ASO")};

// Chooses only the wording of Comprobar's refusals; the checks are the same for all three actions.
enum class Accion { Reactivar, EliminarLiquidacion, EliminarRecibo };

// The run an action of the history works on: it exists, it is closed and it is its company's
// latest closed run. Reactivating or deleting an earlier one would change the payment history that
// the balances of the later runs were computed from. With `tomar`, the company's row is taken
// first, so no new run, reactivation or deletion of the same company can change the answer before
// the action is committed.
TLiquidacionEmpresa Comprobar(db::Transaction& t, int idLiquidacion, Accion accion, bool tomar) {
    // Read first, before any lock, to learn which company's row to take.
    std::optional<TLiquidacionEmpresa> liquidacion = liquidaciones::Leer(t, idLiquidacion);
    if (liquidacion && tomar) {
        liquidaciones::TomarEmpresa(t, liquidacion->IdEmpresa);
        // Read again after taking the row, since while waiting another user may have deleted,
        // reactivated or closed this run.
        liquidacion = liquidaciones::Leer(t, idLiquidacion);
    }
    if (!liquidacion)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya no existe."));
    // An active run is refused before the latest-closed check, with a message that fits the
    // action.
    if (liquidacion->Activa) {
        switch (accion) {
        case Accion::Reactivar:
            throw EHistorico(QStringLiteral("La liquidación seleccionada ya es la liquidación activa."));
        case Accion::EliminarLiquidacion:
            throw EHistorico(QStringLiteral("La liquidación seleccionada está activa: solo se eliminan "
                                            "liquidaciones cerradas."));
        case Accion::EliminarRecibo:
            throw EHistorico(QStringLiteral("La liquidación seleccionada está activa: sus recibos se "
                                            "modifican en los recibos de pago."));
        }
    }
    // Example: company 1 has closed runs 10 and 12. Asking for run 10 finds run 12 as the latest
    // and is refused with run 12's name; asking for run 12 passes.
    const std::optional<TLiquidacionEmpresa> ultima = liquidaciones::UltimaCerrada(t, liquidacion->IdEmpresa);
    if (ultima && ultima->IdLiquidacion != idLiquidacion) {
        const QString motivo =
            QStringLiteral(": los saldos de los embargos pagados después se calcularon con sus pagos.");
        switch (accion) {
        case Accion::Reactivar:
            throw EHistorico(
                QStringLiteral("Solo se puede reactivar la última liquidación cerrada de la empresa (%1)")
                    .arg(ultima->Nombre()) +
                motivo);
        case Accion::EliminarLiquidacion:
            throw EHistorico(QStringLiteral("Solo se puede eliminar la última liquidación cerrada de la "
                                            "empresa") +
                             motivo);
        case Accion::EliminarRecibo:
            throw EHistorico(QStringLiteral("Solo se pueden eliminar recibos de la última liquidación "
                                            "cerrada de la empresa") +
                             motivo);
        }
    }
    return *liquidacion;
}

// The company's active runs that a reactivation removes: a run with receipt lines would be left
// closed without what a closing records, so its lines refuse the reactivation.
std::vector<TLiquidacionEmpresa> ActivasVacias(db::Transaction& t, const TLiquidacionEmpresa& reactivada) {
    // Returns all of the company's active runs, but throws at the first one that has lines. So a
    // returned list holds only runs without lines, and it may be empty.
    std::vector<TLiquidacionEmpresa> activas = liquidaciones::Activas(t, reactivada.IdEmpresa);
    for (const TLiquidacionEmpresa& activa : activas) {
        if (liquidaciones::CantidadLineas(t, activa.IdLiquidacion) > 0)
            throw EHistorico(
                QStringLiteral("No se puede reactivar la liquidación %1 mientras la liquidación activa %2 "
                               "tenga recibos: quedaría cerrada sin el registro de sus pagos.")
                    .arg(reactivada.Nombre(), activa.Nombre()));
    }
    return activas;
}

// Comma-separated names for the clerk's messages; callers use it only when the list is not empty.
QString NombresDe(const std::vector<TLiquidacionEmpresa>& liquidaciones) {
    QStringList nombres;
    for (const TLiquidacionEmpresa& l : liquidaciones)
        nombres << l.Nombre();
    return nombres.join(QStringLiteral(", "));
}

// Deletes the rows of `tabla` that satisfy `condicion`; returns how many went.
qint64 Borrar(db::Transaction& t, const QString& tabla, const QString& condicion, int idLiquidacion,
              int idPersonal = 0) {
    // The table name and condition are written into the SQL text, and only the values are bound.
    // The condition must name :idliq, and also :idp exactly when a non-zero idPersonal is passed.
    db::Statement borrar(t, QStringLiteral("delete from %1 where %2").arg(tabla, condicion));
    borrar.bind(QStringLiteral("idliq"), idLiquidacion);
    if (idPersonal != 0)
        borrar.bind(QStringLiteral("idp"), idPersonal);
    borrar.execute();
    // Callers compare this count: 1 for the run's own row, 0 for an employee without a receipt.
    return borrar.affectedRows();
}

void Abrir(data::Table& tabla, const QString& sql, const data::Parameters& parametros = {}) {
    // The table object is closed before its statement is replaced, then reopened at its first row.
    tabla.close();
    tabla.setStatement(sql, parametros);
    tabla.open();
    tabla.first();
}

} // namespace

EHistorico::EHistorico(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString EHistorico::Mensaje() const {
    // Gives back the text passed to the constructor, after its round trip through the std::string
    // that runtime_error keeps.
    return QString::fromStdString(what());
}

THistoricoReglas::THistoricoReglas(TdmSueldos& datos) : datos_(datos) {}

// ---- lists

void THistoricoReglas::MostrarLiquidacionesCerradas(int idEmpresa) {
    // Runs that share a payment date keep a stable order by their key.
    Abrir(*datos_.ibtbLiquidaciones,
          QStringLiteral("select * from LIQUIDACIONES where ACTIVA = :no and ID_EMPRESA = :idem "
                         "order by FECHA_DE_PAGO, ID_LIQUIDACION"),
          {{QStringLiteral("no"), kNo}, {QStringLiteral("idem"), idEmpresa}});
}

void THistoricoReglas::FiltrarLiquidaciones(int idEmpresa, const QDate& desde, const QDate& hasta) {
    // BETWEEN includes both bounds, so runs paid on `desde` or `hasta` are listed.
    Abrir(
        *datos_.ibtbLiquidaciones,
        QStringLiteral("select * from LIQUIDACIONES where ACTIVA = :no and ID_EMPRESA = :idem "
                       "and FECHA_DE_PAGO between :desde and :hasta order by FECHA_DE_PAGO, ID_LIQUIDACION"),
        {{QStringLiteral("no"), kNo},
         {QStringLiteral("idem"), idEmpresa},
         {QStringLiteral("desde"), desde},
         {QStringLiteral("hasta"), hasta}});
}

void THistoricoReglas::FiltrarPersonal(int idLiquidacion, const TFiltroPersonalHistorico& filtro) {
    // The EXISTS subquery lists each employee once, however many receipt lines they have in the
    // run.
    QString sql =
        QStringLiteral("select * from PERSONAL where exists (select 1 from RECIBOS R where R.ID_PERSONAL = "
                       "PERSONAL.ID_PERSONAL and R.ID_LIQUIDACION = :idliq)");
    data::Parameters parametros{{QStringLiteral("idliq"), idLiquidacion}};
    // With only one of the two dates set, no entry-date condition is added.
    if (filtro.IngresoDesde.isValid() && filtro.IngresoHasta.isValid()) {
        // The entry date may carry a time of day; the day is what counts.
        sql += QStringLiteral(" and cast(FECHA_INGRESO as date) between :ingdesde and :inghasta");
        parametros.emplace_back(QStringLiteral("ingdesde"), filtro.IngresoDesde);
        parametros.emplace_back(QStringLiteral("inghasta"), filtro.IngresoHasta);
    }
    if (!filtro.Nombres.isEmpty()) {
        // CONTAINING matches the typed text anywhere in the column, not only at its start.
        sql += QStringLiteral(" and NOMBRES containing :nombres");
        parametros.emplace_back(QStringLiteral("nombres"), filtro.Nombres);
    }
    if (!filtro.Apellidos.isEmpty()) {
        // The one :apellidos value is tested against both surnames; a match in either keeps the
        // employee.
        sql += QStringLiteral(" and (PRIMER_APELLIDO containing :apellidos or SEGUNDO_APELLIDO containing "
                              ":apellidos)");
        parametros.emplace_back(QStringLiteral("apellidos"), filtro.Apellidos);
    }
    if (!filtro.Codigo.isEmpty()) {
        sql += QStringLiteral(" and COD_INTERNO containing :codigo");
        parametros.emplace_back(QStringLiteral("codigo"), filtro.Codigo);
    }
    sql += QStringLiteral(" order by NOMBRES");
    // Active employees only, whatever filter another window left on the table.
    datos_.RestaurarFiltroPersonal();
    Abrir(*datos_.ibtbPersonal, sql, parametros);
}

void THistoricoReglas::MostrarTodoPersonal(int idEmpresa) {
    // Resets whatever filter another window left on the table, as FiltrarPersonal does.
    datos_.RestaurarFiltroPersonal();
    Abrir(*datos_.ibtbPersonal, QStringLiteral("select * from PERSONAL where ID_EMPRESA = :idem"),
          {{QStringLiteral("idem"), idEmpresa}});
}

void THistoricoReglas::MostrarRecibo(int idPersonal, int idLiquidacion) {
    Abrir(*datos_.ibtbHistoricoRecibos,
          QStringLiteral("select * from RECIBOS where ID_PERSONAL = :idp and ID_LIQUIDACION = :idliq "
                         "order by ID_RECIBOS"),
          {{QStringLiteral("idp"), idPersonal}, {QStringLiteral("idliq"), idLiquidacion}});
}

void THistoricoReglas::VaciarRecibo() {
    // The condition is never true, so the table stays open with its columns and no rows.
    Abrir(*datos_.ibtbHistoricoRecibos, QStringLiteral("select * from RECIBOS where 1 = 0"));
}

TTotalesPorTipo THistoricoReglas::CalcularTotalesRecibo(data::Dataset& lineas) {
    TTotalesPorTipo totales;
    // A closed dataset gives empty totals instead of failing on missing columns.
    if (!lineas.isOpen())
        return totales;
    const int importe = lineas.columnIndex(QStringLiteral("IMPORTE"));
    const int tipo = lineas.columnIndex(QStringLiteral("TIPO"));
    const int filas = lineas.rowCount();
    for (int fila = 0; fila < filas; ++fila) {
        const QVariant valor = lineas.value(fila, importe);
        if (valor.isNull())
            continue;
        // Example: lines of TIPO 1 with amounts 100 and 50 and one of TIPO 2 with 30 add to 150
        // under type 1 and 30 under type 2.
        totales.Sumar(lineas.value(fila, tipo).toInt(), data::Money::fromRaw(importes::DesdeColumna(valor)));
    }
    return totales;
}

// ---- actions

QString THistoricoReglas::PreguntaReactivar(int idLiquidacion) {
    // The transaction is never committed and takes no lock (tomar false), so the answer may be
    // stale by the time the action runs.
    db::Transaction t(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
    const TLiquidacionEmpresa liquidacion = Comprobar(t, idLiquidacion, Accion::Reactivar, false);
    const std::vector<TLiquidacionEmpresa> vacias = ActivasVacias(t, liquidacion);
    const QString pregunta = QStringLiteral("¿Esta seguro que desea reactivar la liquidación seleccionada?");
    if (vacias.empty())
        return pregunta;
    // The removal of the empty active run is named ahead of the question, so the clerk agrees to
    // both.
    return QStringLiteral("La liquidación activa %1 no tiene recibos y se eliminará.\n\n")
               .arg(NombresDe(vacias)) +
           pregunta;
}

QString THistoricoReglas::PreguntaEliminarLiquidacion(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
    Comprobar(t, idLiquidacion, Accion::EliminarLiquidacion, false);
    return QStringLiteral("¿Esta seguro que desea eliminar la laquidacion seleccionada?");
}

QString THistoricoReglas::PreguntaEliminarRecibo(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, {db::Isolation::ReadCommitted, true, 0});
    Comprobar(t, idLiquidacion, Accion::EliminarRecibo, false);
    return QStringLiteral("¿Esta seguro que desea eliminar el recibo del empleado seleccionado?");
}

TResultadoHistorico THistoricoReglas::ReactivarLiquidacion(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    // Taking the company's row here holds off other reactivations, deletions and new runs of the
    // same company until the commit.
    const TLiquidacionEmpresa liquidacion = Comprobar(t, idLiquidacion, Accion::Reactivar, true);
    const std::vector<TLiquidacionEmpresa> vacias = ActivasVacias(t, liquidacion);

    // An empty active run goes. Its row goes first: a clerk adding its first line at this moment
    // is waited for and counted below, and one who comes later finds the run gone.
    const QString condicion = QStringLiteral("ID_LIQUIDACION = :idliq");
    for (const TLiquidacionEmpresa& vacia : vacias) {
        Borrar(t, QStringLiteral("LIQUIDACIONES"), condicion, vacia.IdLiquidacion);
        if (liquidaciones::CantidadLineas(t, vacia.IdLiquidacion) > 0)
            throw EHistorico(
                QStringLiteral("Otro usuario acaba de agregar recibos a la liquidación activa %1: "
                               "no se reactivó la liquidación %2.")
                    .arg(vacia.Nombre(), liquidacion.Nombre()));
        // Removes whatever the closing tables hold under the removed run's key, so nothing stays
        // behind for a run that no longer exists.
        for (const QString& tabla : kTablasCierre)
            Borrar(t, tabla, condicion, vacia.IdLiquidacion);
    }

    // The ACTIVA = :no guard lets the update change a row only while the run is still closed. A
    // count other than 1 means another user reactivated or deleted it, and throwing leaves every
    // deletion above unstored.
    db::Statement activar(t, QStringLiteral("update LIQUIDACIONES set ACTIVA = :si where ID_LIQUIDACION = "
                                            ":idliq and ACTIVA = :no"));
    activar.bind(QStringLiteral("si"), kSi);
    activar.bind(QStringLiteral("no"), kNo);
    activar.bind(QStringLiteral("idliq"), idLiquidacion);
    activar.execute();
    if (activar.affectedRows() != 1)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya fue reactivada por otro usuario."));

    // The company's pointer to its active run now names the reactivated run.
    db::Statement empresa(t,
                          QStringLiteral("update EMPRESAS set LIQ_ACTIVA = :idliq where ID_EMPRESA = :idem"));
    empresa.bind(QStringLiteral("idliq"), idLiquidacion);
    empresa.bind(QStringLiteral("idem"), liquidacion.IdEmpresa);
    empresa.execute();

    // The run will be closed again, and its closing records all of this anew.
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, condicion, idLiquidacion);
    // The commit comes before the reread, so a failed reread is reported in ErrorRefresco and
    // never undoes the stored action.
    t.commit();
    TResultadoHistorico resultado;
    if (!vacias.empty())
        resultado.Aviso = QStringLiteral("Se eliminó la liquidación activa %1, que no tenía recibos.")
                              .arg(NombresDe(vacias));
    resultado.ErrorRefresco = Refrescar();
    return resultado;
}

TResultadoHistorico THistoricoReglas::EliminarLiquidacion(int idLiquidacion) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Comprobar(t, idLiquidacion, Accion::EliminarLiquidacion, true);
    // The database freezes a closed run's lines, so the deletion is declared before RECIBOS rows
    // are removed.
    PermitirEscrituraLiquidacionCerrada(t, EscrituraLiquidacionCerrada::Borrar);
    const QString condicion = QStringLiteral("ID_LIQUIDACION = :idliq");
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, condicion, idLiquidacion);
    Borrar(t, QStringLiteral("RECIBOS"), condicion, idLiquidacion);
    // The run's own row goes last. A count other than 1 means another user deleted it first, and
    // the throw keeps the earlier deletions from being stored.
    if (Borrar(t, QStringLiteral("LIQUIDACIONES"), condicion, idLiquidacion) != 1)
        throw EHistorico(QStringLiteral("La liquidación seleccionada ya no existe."));
    t.commit();
    TResultadoHistorico resultado;
    resultado.ErrorRefresco = Refrescar();
    return resultado;
}

TResultadoHistorico THistoricoReglas::EliminarReciboEmpleado(int idLiquidacion, int idPersonal) {
    db::Transaction t(datos_.ibDbSueldos, TdmSueldos::OpcionesEscritura());
    Comprobar(t, idLiquidacion, Accion::EliminarRecibo, true);
    PermitirEscrituraLiquidacionCerrada(t, EscrituraLiquidacionCerrada::Borrar);
    // This condition names :idp, so idPersonal is passed and bound in each deletion.
    const QString condicion = QStringLiteral("ID_LIQUIDACION = :idliq and ID_PERSONAL = :idp");
    for (const QString& tabla : kTablasCierre)
        Borrar(t, tabla, condicion, idLiquidacion, idPersonal);
    // No deleted receipt lines means the employee had no receipt in this run. The closing-table
    // deletions above are then left unstored as well.
    if (Borrar(t, QStringLiteral("RECIBOS"), condicion, idLiquidacion, idPersonal) == 0)
        throw EHistorico(
            QStringLiteral("El empleado seleccionado no tiene recibo en la liquidación seleccionada."));
    t.commit();
    TResultadoHistorico resultado;
    resultado.ErrorRefresco = Refrescar();
    return resultado;
}

QString THistoricoReglas::Refrescar() {
    // What the history window shows it reloads itself; these are the tables other windows show.
    return refresco::RefrescarTablas(
        {datos_.ibtbEmpresas, datos_.ibtbRecibos, datos_.ibtbConceptosLiquidacion,
         datos_.ibtbHistoricoAporteEmbago, datos_.ibtbHistoricoAporteAsiciacion},
        QStringLiteral("El cambio quedó guardado, pero no se pudo volver a leer la tabla %1: %2"));
}
