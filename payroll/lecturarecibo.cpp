/*
 * Runs one request for a receipt's reading. A single execute block, prepared on first use and kept
 * by the reader, takes the wanted parts as a bit mask together with the keys, dates and closed-run
 * count. It streams rows of one shape that carry their part number in CLASE. Leer binds the
 * request, walks the rows and sorts each one by that number into the pending lines, the stored
 * lines, the identifier triples or the variables' values, turning amounts into ten-thousandths.
 * Finally it records which parts were really read and the range and count that were asked for.
 * Every request reads through the transaction given at construction.
 */
#include "payroll/lecturarecibo.h"

#include "payroll/interpretevariables.h"

namespace {

// The parts come out as rows of one shape, told apart by CLASE (the part's number; 3 for a
// formula-variable name; with every line asked for, a line with its amount is part 128 and one
// to compute part 1). A request for the lines stops when there are none to compute: nothing would
// be computed with the rest.
//
// The latest closed runs are walked newest first through the descending index of the runs' keys,
// from the employee's first run with remunerative lines on, and the walk stops at the last one
// wanted: the plan is written out because the engine would rather read every run since that first
// one and sort them, which costs more with every month closed. The month's earlier run is the
// largest key among the month's runs, found without an order for the same reason.
const char* const TextoLectura = R"(execute block (
    PARTES integer = ?, PERSONAL integer = ?, EMPRESA integer = ?, LIQUIDACION integer = ?,
    DESDE date = ?, HASTA date = ?, INICIO_MES date = ?, CERRADAS integer = ?)
returns (
    CLASE smallint, ENTERO integer, OTRO_ENTERO integer, FECHA date, IMPORTE numeric(18,4),
    OTRO_IMPORTE numeric(18,4), CODIGO type of column VARIABLES_CONCEPTOS."VARIABLE",
    TEXTO type of column RECIBOS.CONCEPTO, FORMULA type of column RECIBOS.FORMULA,
    TERCER_IMPORTE numeric(18,4), MARCA type of column RECIBOS.IMPRIMIR, TERCER_ENTERO integer)
as
declare variable HAY integer;
declare variable OTRA integer;
begin
    if (bin_and(PARTES, 1) <> 0) then
    begin
        HAY = 0;
        for select ID_RECIBOS, TIPO, CANTIDAD, IMPPARCIAL, ITEM, CONCEPTO, FORMULA, IMPORTE, IMPRIMIR,
            TIPOSIJP from RECIBOS
            where ID_PERSONAL = :PERSONAL and ID_LIQUIDACION = :LIQUIDACION and ID_EMPRESA = :EMPRESA
            and (bin_and(:PARTES, 128) <> 0 or IMPORTE is null and (TIPO is null or TIPO not in (5, 6, 7)))
            order by case when TIPO = 1 then 0 else 1 end, ID_RECIBOS
            into :ENTERO, :OTRO_ENTERO, :IMPORTE, :OTRO_IMPORTE, :CODIGO, :TEXTO, :FORMULA,
                :TERCER_IMPORTE, :MARCA, :TERCER_ENTERO do
        begin
            CLASE = 128;
            if (TERCER_IMPORTE is null and (OTRO_ENTERO is null or OTRO_ENTERO not in (5, 6, 7))) then
            begin
                CLASE = 1;
                HAY = 1;
            end
            suspend;
        end
        if (HAY = 0) then
            exit;
        ENTERO = null; OTRO_ENTERO = null; IMPORTE = null; OTRO_IMPORTE = null;
        CODIGO = null; TEXTO = null; FORMULA = null; TERCER_IMPORTE = null; MARCA = null;
        TERCER_ENTERO = null;
    end
    if (bin_and(PARTES, 2) <> 0) then
    begin
        CLASE = 2;
        for select CODIGO, FORMULA from CONCEPTOS where ID_EMPRESA = :EMPRESA into :CODIGO, :FORMULA do
            suspend;
        CLASE = 3;
        FORMULA = null;
        for select "VARIABLE" from VARIABLES_CONCEPTOS into :CODIGO do
            suspend;
        CODIGO = null;
    end
    if (bin_and(PARTES, 4) <> 0) then
    begin
        CLASE = 4;
        select BASICO, NRO_CATEGORIA, ID_CATEGORIA from PERSONAL where ID_PERSONAL = :PERSONAL
            into :IMPORTE, :ENTERO, :OTRO_ENTERO;
        if (row_count > 0) then
        begin
            if (ENTERO = 1) then
                select VALOR from CATEGORIAS where ID_CATEGORIA = :OTRO_ENTERO into :OTRO_IMPORTE;
            else if (ENTERO = 2) then
                select VALOR from CATEGORIAS_DOS where ID_CATEGORIA = :OTRO_ENTERO into :OTRO_IMPORTE;
            else if (ENTERO = 3) then
                select VALOR from CATEGORIAS_TRES where ID_CATEGORIA = :OTRO_ENTERO into :OTRO_IMPORTE;
            suspend;
        end
        ENTERO = null; OTRO_ENTERO = null; IMPORTE = null; OTRO_IMPORTE = null;
    end
    if (bin_and(PARTES, 8) <> 0) then
    begin
        CLASE = 8;
        select sum(IMPORTE), sum(case when ID_EMPRESA = :EMPRESA then IMPORTE end) from RECIBOS
            where ID_PERSONAL = :PERSONAL and ID_LIQUIDACION = :LIQUIDACION and TIPO = 1
            into :IMPORTE, :OTRO_IMPORTE;
        select FECHA_DE_PAGO from LIQUIDACIONES where ID_LIQUIDACION = :LIQUIDACION into :FECHA;
        suspend;
        IMPORTE = null; OTRO_IMPORTE = null; FECHA = null;
    end
    if (bin_and(PARTES, 16) <> 0) then
    begin
        CLASE = 16;
        for select ID_LIQUIDACION, FECHA_DE_PAGO from LIQUIDACIONES
            where FECHA_DE_PAGO between :DESDE and :HASTA and ID_LIQUIDACION <> :LIQUIDACION
            into :ENTERO, :FECHA do
        begin
            select sum(IMPORTE) from RECIBOS
                where ID_PERSONAL = :PERSONAL and TIPO = 1 and ID_LIQUIDACION = :ENTERO into :IMPORTE;
            if (IMPORTE is not null) then
                suspend;
        end
        ENTERO = null; FECHA = null; IMPORTE = null;
    end
    if (bin_and(PARTES, 32) <> 0) then
    begin
        CLASE = 32;
        for select ID_LIQUIDACION from LIQUIDACIONES
            where FECHA_DE_PAGO between :INICIO_MES and :HASTA and ID_LIQUIDACION <> :LIQUIDACION
            into :OTRA do
            if ((ENTERO is null or OTRA > ENTERO) and exists (select 1 from RECIBOS
                where ID_LIQUIDACION = :OTRA and ID_PERSONAL = :PERSONAL)) then
                ENTERO = OTRA;
        if (ENTERO is not null) then
            select sum(IMPORTE) from RECIBOS where ID_PERSONAL = :PERSONAL and ID_LIQUIDACION = :ENTERO
                and ID_EMPRESA = :EMPRESA and TIPO = 1 into :IMPORTE;
        suspend;
        ENTERO = null; IMPORTE = null;
    end
    if (bin_and(PARTES, 64) <> 0 and CERRADAS > 0) then
    begin
        CLASE = 64;
        select min(ID_LIQUIDACION) from RECIBOS where ID_PERSONAL = :PERSONAL and TIPO = 1 into :OTRA;
        if (OTRA is not null) then
            for select ID_LIQUIDACION from LIQUIDACIONES
                where ID_LIQUIDACION >= :OTRA and ACTIVA = 'N' and ID_LIQUIDACION <> :LIQUIDACION
                plan (LIQUIDACIONES order IX_LIQUIDACIONES_ID_DESC)
                order by ID_LIQUIDACION desc
                into :ENTERO do
            begin
                select count(*), sum(IMPORTE) from RECIBOS
                    where ID_PERSONAL = :PERSONAL and TIPO = 1 and ID_LIQUIDACION = :ENTERO into :HAY, :IMPORTE;
                if (HAY > 0) then
                begin
                    suspend;
                    CERRADAS = CERRADAS - 1;
                    if (CERRADAS = 0) then
                        leave;
                end
            end
    end
end)";

// The columns of the block's rows, in the order of its returns clause. Each enumerator is the
// index Leer passes to value(), so adding or moving a returned column needs the same change here.
enum Columna {
    Clase,
    Entero,
    OtroEntero,
    Fecha,
    Importe,
    OtroImporte,
    Codigo,
    Texto,
    Formula,
    TercerImporte,
    Marca,
    TercerEntero
};

// A NULL date column gives an invalid QDate. That is how FechaPagoActual and the runs mark a run
// without a pay date.
QDate FechaDe(const QVariant& valor) {
    return valor.isNull() ? QDate() : valor.toDate();
}

} // namespace

// Each name is the RECIBOS column that the block's line select puts into the row column Leer
// copies at that position. For example, ID_RECIBOS travels in ENTERO, TIPO in OTRO_ENTERO and
// IMPORTE in TERCER_IMPORTE.
const QStringList& TLecturaRecibo::ColumnasLineas() {
    static const QStringList columnas{QStringLiteral("ID_RECIBOS"), QStringLiteral("ITEM"),
                                      QStringLiteral("CONCEPTO"),   QStringLiteral("FORMULA"),
                                      QStringLiteral("CANTIDAD"),   QStringLiteral("IMPPARCIAL"),
                                      QStringLiteral("IMPORTE"),    QStringLiteral("TIPO"),
                                      QStringLiteral("IMPRIMIR"),   QStringLiteral("TIPOSIJP")};
    return columnas;
}

// Only a reference is kept, so the transaction must outlive the reader. No statement is prepared
// until the first Leer.
TLecturaRecibo::TLecturaRecibo(db::Transaction& transaccion) : transaccion_(transaccion) {}

TLecturaRecibo::~TLecturaRecibo() = default;

TEntradasRecibo TLecturaRecibo::Leer(const TPedidoRecibo& pedido) {
    // Prepared once and kept. Later requests only bind new values to the same statement.
    if (!sentencia_)
        sentencia_ = std::make_unique<db::Statement>(transaccion_, QString::fromLatin1(TextoLectura), false);
    db::Statement& leer = *sentencia_;
    // An invalid date is bound as NULL. A request can therefore leave unset the dates of the parts
    // it does not name.
    const auto fecha = [](const QDate& dia) { return dia.isValid() ? QVariant(dia) : QVariant(); };
    // The parts go in as an integer mask, which the block tests bit by bit with bin_and.
    leer.bind(0, static_cast<int>(pedido.Partes));
    leer.bind(1, pedido.IdPersonal);
    leer.bind(2, pedido.IdEmpresa);
    leer.bind(3, pedido.IdLiquidacion);
    leer.bind(4, fecha(pedido.Desde));
    leer.bind(5, fecha(pedido.Hasta));
    leer.bind(6, fecha(pedido.InicioMes));
    // With a count of 0 the block skips the closed runs even when their bit is set, because it
    // also requires CERRADAS > 0.
    leer.bind(7, pedido.Cerradas);
    leer.open();

    TEntradasRecibo leidas;
    TVariablesLeidas& v = leidas.Variables;
    while (leer.next()) {
        // Every row carries its part number. Rows of parts that were not asked for never come, so
        // only the number decides where a row goes.
        const int clase = leer.value(Clase).toInt();
        // A line to compute comes once, as such, and counts among every line too.
        if ((clase == partesrecibo::Pendientes || clase == partesrecibo::Lineas) &&
            (pedido.Partes & partesrecibo::Lineas) != 0)
            leidas.Lineas.push_back({leer.value(Entero), leer.value(Codigo), leer.value(Texto),
                                     leer.value(Formula), leer.value(Importe), leer.value(OtroImporte),
                                     leer.value(TercerImporte), leer.value(OtroEntero), leer.value(Marca),
                                     leer.value(TercerEntero)});
        // A pending line may also have been copied into Lineas above. The switch then files it a
        // second time as a TLineaLeida.
        switch (clase) {
        case partesrecibo::Pendientes:
            // Same column mapping as the stored lines, minus the stored amount and the print
            // columns: Importe holds CANTIDAD and OtroImporte holds IMPPARCIAL.
            leidas.Pendientes.push_back({leer.value(Entero).toInt(), leer.value(Codigo).toString(),
                                         leer.value(Texto).toString(), leer.value(Formula).toString(),
                                         leer.value(Importe), leer.value(OtroImporte),
                                         leer.value(OtroEntero)});
            break;
        case partesrecibo::Conceptos:
            // Concept rows come first, one triple per concept, in the order the CONCEPTOS select
            // returns them.
            leidas.Identificadores << QStringLiteral("1") << leer.value(Codigo).toString()
                                   << leer.value(Formula).toString();
            break;
        // CLASE 3 rows come only from the Conceptos part. 3 is not a part bit, so the names join
        // the concepts in Identificadores, marked "2" and with an empty formula.
        case 3:
            leidas.Identificadores << QStringLiteral("2") << leer.value(Codigo).toString() << QString();
            break;
        // The employee part comes as one row, and only when the employee exists. Without a row,
        // Basico stays 0 and the three category values stay null. ValorCategoria is also null when
        // NRO_CATEGORIA is not 1, 2 or 3.
        case partesrecibo::Empleado:
            v.Basico = importes::DesdeColumna(leer.value(Importe));
            v.NroCategoria = leer.value(Entero);
            v.IdCategoria = leer.value(OtroEntero);
            v.ValorCategoria = leer.value(OtroImporte);
            break;
        case partesrecibo::Actual:
            // Both sums are NULL when the run has no remunerative lines for the employee, and
            // DesdeColumna turns that into 0.
            v.ActualTodas = importes::DesdeColumna(leer.value(Importe));
            v.ActualEmpresa = importes::DesdeColumna(leer.value(OtroImporte));
            v.FechaPagoActual = FechaDe(leer.value(Fecha));
            break;
        case partesrecibo::Pagadas:
            // Only runs in which the employee has remunerative lines arrive, because the block
            // suspends a run only when its sum is not NULL.
            v.Pagadas.push_back({leer.value(Entero).toInt(), FechaDe(leer.value(Fecha)),
                                 importes::DesdeColumna(leer.value(Importe))});
            break;
        case partesrecibo::Anterior:
            // When asked, this part always yields one row. BrutoAnterior is 0 when no other run of
            // the month has lines of his or that run has none in this company.
            v.BrutoAnterior = importes::DesdeColumna(leer.value(Importe));
            break;
        case partesrecibo::Cerradas:
            // Closed runs arrive newest first and without their pay date, so FechaPago stays
            // invalid.
            v.Cerradas.push_back(
                {leer.value(Entero).toInt(), QDate(), importes::DesdeColumna(leer.value(Importe))});
            break;
        // Any other CLASE is ignored.
        default:
            break;
        }
    }
    // When pending lines were asked for and none came, the block exited right after the lines and
    // read nothing else. Partes then keeps only the line bits of the request: a request of 1|4|8
    // with no pending line reports 1.
    const bool sinPendientes = (pedido.Partes & partesrecibo::Pendientes) != 0 && leidas.Pendientes.empty();
    leidas.Partes =
        sinPendientes ? pedido.Partes & (partesrecibo::Pendientes | partesrecibo::Lineas) : pedido.Partes;
    // Only the variable bits are kept here. For example, 1|2|4|8 read in full gives 4|8 = 12.
    v.Partes = leidas.Partes & partesrecibo::Variables;
    // The range and count are recorded as asked, not as found. Cerradas may hold fewer runs than
    // CerradasPedidas when the employee has no more closed runs, and the caller tells the two
    // cases apart by this count.
    v.PagadasDesde = pedido.Desde;
    v.PagadasHasta = pedido.Hasta;
    v.CerradasPedidas = pedido.Cerradas;
    return leidas;
}
