#pragma once

// The rules of an employee's receipt in the active pay run that need no window: which lines it
// may take, how a line is added, computed and excluded, the recalculation of the whole receipt,
// its four totals and its blanking, and the lists the pay-run window offers (employees,
// garnishments, solidarity associations).
//
// Every operation writes in one transaction of its own and commits before it returns; a failure
// rolls it back, so the database keeps what it held before. The formula engine of a computation
// reads through that same transaction: a line computed earlier in a recalculation is already
// part of BRUTO and of the salary tax when a later line asks for them.
//
// One formula engine, with its prepared statements, serves every receipt these rules compute, one
// after the other: a run recalculated receipt by receipt prepares its statements once. Each
// computation reads the concepts again, so one edited in between is seen by the next.
//
//     TReglasRecibo reglas(*dmSueldos, EntornoDesdeConfiguracion());
//     const TClaveRecibo recibo{idPersonal, idLiquidacion, idEmpresa};
//     if (!reglas.ExisteConcepto(recibo, concepto.Codigo))
//         reglas.AgregarConcepto(recibo, concepto, cantidad, importe);
//     const TResultadoCalculo calculo = reglas.RecalcularRecibo(recibo);
//     const TTotalesRecibo totales = reglas.CalcularTotales(recibo);

#include "core/consultageneral.h"
#include "payroll/formulador.h"
#include "platform/data/money.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TdmSueldos;

// RECIBOS.TIPO: the concept kinds 1 to 5, and the two kinds of lines that come from elsewhere.
namespace tipolinea {
inline constexpr int Remunerativo = 1;
inline constexpr int NoRemunerativo = 2;
inline constexpr int Descuento = 3;
inline constexpr int Asignacion = 4;
inline constexpr int ParaCalculos = 5;
inline constexpr int Embargo = 6;
inline constexpr int Asociacion = 7;
} // namespace tipolinea

// One employee's receipt in one run of one company.
struct TClaveRecibo {
    int IdPersonal = 0;
    int IdLiquidacion = 0;
    int IdEmpresa = 0;
};

// Takes the receipt's turn for the rest of `transaccion`: another writer that replaces or adds to
// the same receipt waits until this transaction ends (db/schema.sql, TURNOS_RECIBOS), so what it
// reads of the receipt is what this one left. A writer that replaces the receipt takes it before
// it deletes the old lines; a line added alone takes it in the database.
void TomarTurnoRecibo(db::Transaction& transaccion, const TClaveRecibo& recibo);

// A concept as a receipt line copies it.
struct TConceptoRecibo {
    int IdConcepto = 0;
    QString Codigo;
    QString Descripcion;
    QString TituloImpresion;
    QString Formula;
    int Tipo = 0;
    QString Imprimir;

    // The formula uses the line's quantity (CAN) or its typed amount (IMP): adding it asks for them.
    bool TieneCantidad() const;
    bool TieneImporte() const;
};

// An employee's garnishment: its instalment goes into the receipt as a deduction.
struct TEmbargoRecibo {
    int IdPersonal = 0;
    int IdEmbargo = 0;
    data::Money Importe;
    QString Descripcion;
};

// An employee's contribution to his solidarity association.
struct TAsociacionRecibo {
    int IdPersonal = 0;
    QString CodAsociacion;
    int PorcAporte = 0;
    data::Money ImpAporte;
    QString Descripcion;
};

struct TEmpleadoRecibo {
    int IdPersonal = 0;
    QString Texto; // what the employee combo shows
};

struct TDatosLiquidacion {
    QString PeriodoLiquidado;
    QString Banco;
    QString NroLey;
    QDate FechaPago;
    QDate FechaDesde;
    QDate FechaHasta;
};

struct TTotalesRecibo {
    data::Money Remuneracion; // kinds 1 and 2
    data::Money Descuentos;   // kinds 3, 6 and 7
    data::Money Asignaciones; // kind 4
    data::Money Neto;         // remuneration - deductions + allowances
};

// A line the formula engine could not compute; it stays without amount.
struct TFalloCalculo {
    int IdRecibo = 0;
    QString Item;
    QString Concepto;
    QString Mensaje; // the engine's own message
};

struct TResultadoCalculo {
    int Calculadas = 0;
    std::vector<TFalloCalculo> Fallos;
    // When asked for: every line of the receipt as the computation left it stored, its columns as
    // TReglasRecibo::ColumnasLineas() names them.
    std::optional<std::vector<QVariantList>> Lineas;
};

class TReglasRecibo {
public:
    // ---- the window's own texts
    static QString MensajeYaExiste();  // "El concepto ya existe dentro del recibo"
    static QString MensajeCancelado(); // "Operación cancelada por el usuario"
    static QString MensajeValorIncorrecto(const QString& texto);
    static QString TituloPregunta(); // "Se necesita"
    // "Ingrese cantidad para el concepto : Horas extra"; `que` is "cantidad" or "importe".
    static QString TextoPregunta(const QString& que, const QString& descripcion);
    // What the operator reads when lines could not be computed: which ones and why.
    static QString MensajeFallos(const std::vector<TFalloCalculo>& fallos);

    // A typed quantity (a whole number) or amount (the machine's decimal separator); empty when
    // the text does not convert.
    static std::optional<int> LeerCantidad(const QString& texto);
    static std::optional<data::Money> LeerImporte(const QString& texto);
    // The engine's result text as an amount; empty when the text is a message.
    static std::optional<data::Money> ImporteDeResultado(const QString& texto,
                                                         const QString& separadorDecimal);
    // COD_INTERNO, NOMBRES, PRIMER_APELLIDO and SEGUNDO_APELLIDO joined by one blank; an empty
    // part is left out.
    static QString TextoEmpleado(const QStringList& partes);

    // `entorno` is what every formula engine of these rules is made with.
    TReglasRecibo(TdmSueldos& datos, const TEntornoFormulas& entorno);
    ~TReglasRecibo();
    TReglasRecibo(const TReglasRecibo&) = delete;
    TReglasRecibo& operator=(const TReglasRecibo&) = delete;

    const TEntornoFormulas& Entorno() const { return entorno_; }

    // ---- what the window lists
    // The active employees of the company, in the database's order.
    std::vector<TEmpleadoRecibo> EmpleadosActivos(int idEmpresa) const;
    // Every garnishment of every employee.
    std::vector<TEmbargoRecibo> Embargos() const;
    // Every employee paired with his solidarity association, contribution = percentage of BASICO.
    std::vector<TAsociacionRecibo> Asociaciones() const;
    std::optional<TConceptoRecibo> Concepto(int idConcepto) const;
    // The run with that key; with `idEmpresa` other than 0, only when it belongs to that company.
    std::optional<TDatosLiquidacion> DatosLiquidacion(int idLiquidacion, int idEmpresa = 0) const;
    // QUINCENA and TIPO_SIJP of a concept; 0 when there is none.
    int TraerQuincenaConcepto(int idConcepto) const;
    int TraerTipoSijpConcepto(int idConcepto) const;

    // ---- the lines of a receipt
    // A line of that concept code, of that garnishment, of that association.
    bool ExisteConcepto(const TClaveRecibo& recibo, const QString& codigo) const;
    bool ExisteEmbargo(const TClaveRecibo& recibo, int idEmbargo) const;
    bool ExisteAsociacion(const TClaveRecibo& recibo, const QString& codAsociacion) const;
    int CantidadLineas(const TClaveRecibo& recibo) const;

    // Each adds one line and returns its ID_RECIBOS; 0 when nothing was added (no employee,
    // the line is already in the receipt). A concept line starts without amount: the
    // recalculation that follows every add computes it. A line for calculations only is stored
    // with 0 and not printed; garnishment and association lines carry their amounts.
    int AgregarConcepto(const TClaveRecibo& recibo, const TConceptoRecibo& concepto, int cantidad,
                        data::Money importe);
    int AgregarParaCalculo(const TClaveRecibo& recibo, const TConceptoRecibo& concepto);
    int AgregarEmbargo(const TClaveRecibo& recibo, const TEmbargoRecibo& embargo);
    int AgregarAsociacion(const TClaveRecibo& recibo, const TAsociacionRecibo& asociacion);

    // Computes every line without amount, other than lines for calculations, garnishments and
    // associations: the remunerative lines first, then the others, each group by key, so the
    // gross and the salary tax see the same lines whatever order the database keeps. A line
    // the engine cannot compute stays without amount and the others go on.
    // With `conLineas` the result brings every line of the receipt, read in the same request as
    // those computed: a window that shows the receipt need not read it again.
    TResultadoCalculo RecalcularRecibo(const TClaveRecibo& recibo, bool conLineas = false);
    // The columns of TResultadoCalculo::Lineas, in their order: every column of RECIBOS.
    static const QStringList& ColumnasLineas();
    // The same computation inside a transaction of the caller's, which commits it together with
    // what else it wrote (a copied receipt is computed before the copy is committed).
    TResultadoCalculo CalcularPendientes(db::Transaction& transaccion, const TClaveRecibo& recibo,
                                         bool conLineas = false);
    // Computes one line again from its formula ("Calcular Concepto"); garnishment and
    // association lines keep their amounts. Empty when it was computed or left alone.
    std::optional<TFalloCalculo> CalcularLinea(int idRecibo);
    void ExcluirLinea(int idRecibo);
    // Deletes every line of the receipt.
    void BlanquearRecibo(const TClaveRecibo& recibo);
    // From the stored lines, each rounded to cents as the receipt shows it (TTotalesPorTipo).
    TTotalesRecibo CalcularTotales(const TClaveRecibo& recibo) const;
    // The same from lines the caller has just read: TIPO and IMPORTE as the database gives them.
    static TTotalesRecibo TotalesDeLineas(const std::vector<std::pair<QVariant, QVariant>>& lineas);

private:
    struct LineaPendiente {
        int IdRecibo = 0;
        TClaveRecibo Recibo;
        QString Item;
        QString Concepto;
        QString Formula;
        int Cantidad = 0;
        data::Money ImpParcial;
        int Tipo = 0;
    };
    // A formula engine and the statements of a computation, on one transaction.
    struct Calculo;
    struct LineaNueva {
        QString Item;
        QString Concepto;
        QString Formula;
        int Cantidad = 0;
        data::Money ImpParcial;
        std::optional<data::Money> Importe;
        int Tipo = 0;
        QString Imprimir;
    };

    int Agregar(const TClaveRecibo& recibo, const LineaNueva& linea);
    bool Existe(const TClaveRecibo& recibo, const QString& item, const QString* formula) const;
    // A whole-number column of a concept (a name of this class, never the operator's); 0 when
    // there is no such concept.
    int EnteroDeConcepto(const QString& columna, int idConcepto) const;
    // What the computations made in escritura_ keep from one to the next.
    Calculo& CalculoPropio();
    // The amount of one line, computed by `motor` (pointed at the line here) and kept in
    // `importes` to be written with the others; the message when it fails.
    std::optional<TFalloCalculo> Calcular(TFormulador& motor, const LineaPendiente& linea,
                                          std::vector<std::pair<int, data::Money>>& importes);

    TdmSueldos& datos_;
    TEntornoFormulas entorno_;
    // The transaction of every computation: started by each, committed or rolled back before it
    // returns. The kept engine's statements run in it.
    db::Transaction escritura_;
    std::unique_ptr<Calculo> calculo_;
    mutable std::unique_ptr<ConsultaGeneral> totales_;
};
