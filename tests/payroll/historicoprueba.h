#pragma once

// The history the run-history and payments-report tests share: two runs of company 1 closed by
// the program's own closing (so their run copies and payment history are what a closing writes),
// its third run active, and company 2 with an active run and a closed one of its own. Company 2
// has a concept of code "10" too, with the lowest key.
//
//   run 5   (company 1) closed, paid 29/02/2024   Ana: 10 5000, 30 500, EMB 250, ASO 250
//                                                 Luis: 10 4000, 20 75
//   run 101 (company 1) closed, paid 31/03/2024   Ana: 10 5000, 40 50, EMB 250
//                                                 Luis: 10 4500, 30 450
//   run 102 (company 1) active, paid 01/04/2024   Ana: 10 1000
//   run 30  (company 2) active; run 31 (company 2) closed, paid 31/03/2024   Otro: 10 7

#include "payroll/cierreliquidacion.h"
#include "payroll/recibos.h"
#include "tests/payroll/cierreprueba.h"

namespace historico {

inline constexpr int Empresa = 1;
inline constexpr int OtraEmpresa = 2;
inline constexpr int Febrero = 5;
inline constexpr int Marzo = 101;
inline constexpr int Abril = 102;
inline constexpr int ActivaOtra = 30;
inline constexpr int CerradaOtra = 31;
inline constexpr int Ana = 10;
inline constexpr int Luis = 11;
inline constexpr int Otro = 13;

inline void Preparar(BaseLiquidacion& b) {
    b.Empresa(Empresa);
    b.Empresa(OtraEmpresa, QStringLiteral("N"));
    b.base.exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 100"));
    b.Liquidacion(Febrero, Empresa, QStringLiteral("S"), QDate(2024, 2, 1));
    b.Liquidacion(ActivaOtra, OtraEmpresa, QStringLiteral("S"), QDate(2024, 4, 1));
    // Closed below, once its line is in: the database takes no line into a closed run.
    b.Liquidacion(CerradaOtra, OtraEmpresa, QStringLiteral("S"), QDate(2024, 3, 31));
    b.Empleado(Ana, Empresa, QStringLiteral("10000"), QStringLiteral("Ana"), QStringLiteral("Pérez"));
    b.Empleado(Luis, Empresa, QStringLiteral("9000"), QStringLiteral("Luis"), QStringLiteral("Solís"));
    b.Empleado(Otro, OtraEmpresa, QStringLiteral("1"), QStringLiteral("Otro"));
    b.Concepto(1, QStringLiteral("10"), QStringLiteral("1"), tipolinea::Remunerativo, OtraEmpresa,
               QStringLiteral("Salario de la otra"));
    b.Concepto(2, QStringLiteral("10"), QStringLiteral("BASICO / 2"), tipolinea::Remunerativo, Empresa,
               QStringLiteral("Salario"));
    b.Concepto(3, QStringLiteral("20"), QStringLiteral("75"), tipolinea::Asignacion, Empresa,
               QStringLiteral("Bono"));
    b.Concepto(5, QStringLiteral("30"), QStringLiteral("10# / 10"), tipolinea::Descuento, Empresa,
               QStringLiteral("Seguro"));
    b.Concepto(6, QStringLiteral("40"), QStringLiteral("50"), tipolinea::NoRemunerativo, Empresa,
               QStringLiteral("Viáticos"));
    EmbargoConMonto(b, 100, Ana, QStringLiteral("1000"), QStringLiteral("Pensión"));
    AsociacionConPorcentajes(b, QStringLiteral("ASO1"), Empresa, 5, 3);

    int id = 500;
    const auto linea = [&b, &id](int liquidacion, int empresa, int personal, const char* item, int tipo,
                                 const char* formula, const char* importe, const char* concepto) {
        Linea(b, {++id, personal, liquidacion, empresa, QString::fromUtf8(item), tipo,
                  QString::fromUtf8(formula), Numero(QString::fromLatin1(importe)),
                  QString::fromUtf8(concepto)});
    };
    linea(Febrero, Empresa, Ana, "10", tipolinea::Remunerativo, "BASICO / 2", "5000", "Salario");
    linea(Febrero, Empresa, Ana, "30", tipolinea::Descuento, "10# / 10", "500", "Seguro");
    linea(Febrero, Empresa, Ana, "EMB", tipolinea::Embargo, "100", "250", "Pensión");
    linea(Febrero, Empresa, Ana, "ASO", tipolinea::Asociacion, "ASO1", "250", "ASO1");
    linea(Febrero, Empresa, Luis, "10", tipolinea::Remunerativo, "BASICO / 2", "4000", "Salario");
    linea(Febrero, Empresa, Luis, "20", tipolinea::Asignacion, "75", "75", "Bono");
    linea(CerradaOtra, OtraEmpresa, Otro, "10", tipolinea::Remunerativo, "1", "7", "Salario de la otra");
    b.base.exec(QStringLiteral(
        "insert into CONCEPTOS_LIQUIDACION (ID_CONCEPTO, ID_LIQUIDACION, CODIGO, DESCRIPCION, FORMULA, TIPO, "
        "ID_EMPRESA, ID_PERSONAL) values (1, 31, '10', 'Salario de la otra', '1', 1, 2, 13)"));
    b.base.exec(QStringLiteral("update LIQUIDACIONES set ACTIVA = 'N' where ID_LIQUIDACION = 31"));

    b.Activar();
    TCierreLiquidacion cierre(*b.datos);
    cierre.NuevaLiquidacion(
        Febrero, {QStringLiteral("Pago Mensual MARZO 2024"), QDate(2024, 3, 1), QDate(2024, 3, 31)},
        QDateTime(QDate(2024, 2, 29), QTime(17, 0)));
    linea(Marzo, Empresa, Ana, "10", tipolinea::Remunerativo, "BASICO / 2", "5000", "Salario");
    linea(Marzo, Empresa, Ana, "40", tipolinea::NoRemunerativo, "50", "50", "Viáticos");
    linea(Marzo, Empresa, Ana, "EMB", tipolinea::Embargo, "100", "250", "Pensión");
    linea(Marzo, Empresa, Luis, "10", tipolinea::Remunerativo, "BASICO / 2", "4500", "Salario");
    linea(Marzo, Empresa, Luis, "30", tipolinea::Descuento, "10# / 10", "450", "Seguro");
    cierre.NuevaLiquidacion(
        Marzo, {QStringLiteral("Pago Mensual ABRIL 2024"), QDate(2024, 4, 1), QDate(2024, 4, 30)},
        QDateTime(QDate(2024, 3, 31), QTime(17, 0)));
    linea(Abril, Empresa, Ana, "10", tipolinea::Remunerativo, "BASICO / 2", "1000", "Salario");
}

// The rows of a table that belong to a run, as text.
inline QStringList FilasDe(BaseLiquidacion& b, const QString& tabla, int idLiquidacion) {
    static const QHash<QString, QString> orden = {
        {QStringLiteral("RECIBOS"), QStringLiteral("ID_RECIBOS")},
        {QStringLiteral("CONCEPTOS_LIQUIDACION"), QStringLiteral("ID_PERSONAL, CODIGO")},
        {QStringLiteral("HISTORICO_PAGOS_EMBAR"), QStringLiteral("ID_PERSONAL, ID_EMBARGO")},
        {QStringLiteral("HISTORICO_PAGOS_ASO"), QStringLiteral("ID_PERSONAL, COD_ASOCIACION")}};
    return Volcado(b.base, QStringLiteral("select * from %1 where ID_LIQUIDACION = %2 order by %3")
                               .arg(tabla)
                               .arg(idLiquidacion)
                               .arg(orden.value(tabla)));
}

} // namespace historico
