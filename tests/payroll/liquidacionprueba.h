/*
 * Gives the pay-run tests a fresh test database, a temporary folder with its own conf.cfg, and a
 * TdmSueldos module connected to that database. The constructor writes the configuration and
 * connects. Activar then opens the module's tables, reads the configuration and publishes the
 * module through the global dmSueldos, which the destructor clears again. The row helpers write
 * straight to the database, filling with fixed values every column they take no argument for.
 */
#pragma once

// What the pay-run tests share: a fresh database with a data module attached to it, a
// configuration file of its own, and the few rows a receipt needs (a company, its employees,
// concepts, a run, garnishments and associations).

#include "core/udatos.h"
#include "payroll/formulador.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// An exact amount as the database keeps it: "5000.50".
inline QVariant Numero(const QString& texto) {
    // Splits at the first point: "5000.50" gives entero "5000" and decimales "50", so
    // Numeric{500050, 2}. "5000" has no point, giving Numeric{5000, 0}, and an empty text gives
    // Numeric{0, 0}.
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    const QString decimales = punto < 0 ? QString() : texto.mid(punto + 1);
    const QString entero = punto < 0 ? texto : texto.left(punto);
    return QVariant::fromValue(
        db::Numeric{(entero + decimales).toLongLong(), static_cast<int>(decimales.size())});
}

struct BaseLiquidacion {
    // What an engine of the tests works with: the brackets of the conf.cfg below, a fixed day.
    static TEntornoFormulas Entorno() {
        TEntornoFormulas entorno;
        // These are the last four fields of the conf.cfg row the constructor writes, in the same
        // order: both percentages, then both amounts.
        entorno.Tramos = {10.0, 15.0, 5000.0, 10000.0};
        entorno.Hoy = QDate(2024, 3, 15);
        // A comma as decimal separator, so formulas and their results in these tests are read and
        // written with ",".
        entorno.SeparadorDecimal = QStringLiteral(",");
        return entorno;
    }

    // The salary tax of the tests: 10 % of the gross above 5000 up to 10000, 15 % above 10000.
    BaseLiquidacion() {
        // carpeta is already created here because it is declared before datos and the constructor
        // body runs after all members.
        QFile archivo(carpeta.filePath(QStringLiteral("conf.cfg")));
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("No se pudo escribir conf.cfg");
        // A header row and one data row, CRLF-terminated. The last four values are the tax
        // brackets that Entorno repeats, so a test engine and the module agree.
        archivo.write("MUESTRA_INTRODUCCION,APLICA_TARDIAS,VERIFICA_AUSENCIAS,VERIFICA_VACACIONES,"
                      "VERIFICA_INCAPACIDADES,EXPORTA_PRN_BAC,IMP_SALARIO_PORC_UNO,IMP_SALARIO_PORC_DOS,"
                      "IMP_SALARIO_CANT_UNO,IMP_SALARIO_CANT_DOS\r\n"
                      "N,N,N,N,N,N,10,15,5000,10000\r\n");
        // Closed so the whole file is written before the module, given this folder, can read it.
        archivo.close();
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        // base.options() carries the test database's location and account.
        datos->Conectar(base.options());
    }
    ~BaseLiquidacion() {
        // The global is cleared only when it points at this fixture's module, so a module
        // published by some other owner is left as it is.
        if (dmSueldos == datos.get())
            dmSueldos = nullptr;
        // The module detaches before the database is dropped.
        datos.reset();
    }
    // Each fixture owns one database, folder and module, and the destructor's check of dmSueldos
    // assumes that one-to-one link.
    BaseLiquidacion(const BaseLiquidacion&) = delete;
    BaseLiquidacion& operator=(const BaseLiquidacion&) = delete;

    // Every table object open and the configuration read, as start-up leaves them.
    void Activar() {
        datos->ActivarTablas();
        datos->AbrirConfiguracion();
        // Set last, so the global only points at a module whose tables and configuration are
        // already open.
        dmSueldos = datos.get();
    }

    void Empresa(int id, const QString& activa = QStringLiteral("S")) {
        // The company name is derived from the id, for example "Empresa 3". The address,
        // registration and reference ids are fixed.
        base.exec(
            QStringLiteral(
                "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, "
                "TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) "
                "values (:id, :razon, 'Calle 1', 'San José', '3-101-1', '2222-2222', 1, 1, 1, :activa)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("razon"), QStringLiteral("Empresa %1").arg(id)},
             {QStringLiteral("activa"), activa}});
    }

    // segundoApellido and asociacion are QVariants so a test can pass a null. asociacion defaults
    // to null, while PERTENECE_ASOCIACION is always written as 'N'.
    void Empleado(int id, int empresa, const QString& basico, const QString& nombres,
                  const QVariant& segundoApellido = QStringLiteral("Solís"),
                  const QVariant& asociacion = QVariant(), const QString& activo = QStringLiteral("S")) {
        // COD_INTERNO is "E" plus the id and the document number is the id itself, for example 11
        // gives "E11" and "11". The hire and birth dates are fixed, and basico goes in as an exact
        // amount through Numero.
        base.exec(
            QStringLiteral(
                "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, "
                "SEGUNDO_APELLIDO, ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, "
                "ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, GENERO, "
                "DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, COD_ASOCIACION_SOLID, "
                "COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO) "
                "values (:id, :empresa, :cod, :nombres, 'Mora', :segundo, 1, 1, :documento, :ingreso, 1, "
                ":nacimiento, 'San José', '2222-2222', 2, 12, 'N', 'N', :asociacion, '0', 1, 1, :basico, "
                ":activo)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("empresa"), empresa},
             {QStringLiteral("cod"), QStringLiteral("E%1").arg(id)},
             {QStringLiteral("nombres"), nombres},
             {QStringLiteral("segundo"), segundoApellido},
             {QStringLiteral("documento"), QString::number(id)},
             {QStringLiteral("ingreso"), QDateTime(QDate(2020, 1, 6), QTime(8, 0))},
             {QStringLiteral("nacimiento"), QDate(1990, 5, 17)},
             {QStringLiteral("asociacion"), asociacion},
             {QStringLiteral("basico"), Numero(basico)},
             {QStringLiteral("activo"), activo}});
    }

    void Concepto(int id, const QString& codigo, const QString& formula, int tipo, int empresa,
                  const QString& descripcion = QString()) {
        // Without a description, codigo "20" gives "Concepto 20" and the print title "CONCEPTO
        // 20". The title is always the upper-case form of the description.
        const QString texto = descripcion.isEmpty() ? QStringLiteral("Concepto ") + codigo : descripcion;
        base.exec(
            QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                           "TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR, QUINCENA, TIPO_SIJP) "
                           "values (:id, :codigo, :descripcion, :formula, :tipo, :titulo, :empresa, 'S', "
                           "2, 3)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("codigo"), codigo},
             {QStringLiteral("descripcion"), texto},
             {QStringLiteral("formula"), formula},
             {QStringLiteral("tipo"), tipo},
             {QStringLiteral("titulo"), texto.toUpper()},
             {QStringLiteral("empresa"), empresa}});
    }

    // The default payment date is taken at each call. Whatever pago is, the period text is always
    // "Marzo 2024" and the range is 1 to 31 March 2024.
    void Liquidacion(int id, int empresa, const QString& activa = QStringLiteral("S"),
                     const QDate& pago = QDate::currentDate()) {
        base.exec(
            QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, "
                           "ACTIVA, ID_EMPRESA, BANCO, NRO_LEY, FECHA_DESDE, FECHA_HASTA) values (:id, "
                           ":periodo, :pago, :activa, :empresa, 'Banco Nacional', '7983', :desde, :hasta)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("periodo"), QStringLiteral("Marzo 2024")},
             {QStringLiteral("pago"), pago},
             {QStringLiteral("activa"), activa},
             {QStringLiteral("empresa"), empresa},
             {QStringLiteral("desde"), QDate(2024, 3, 1)},
             {QStringLiteral("hasta"), QDate(2024, 3, 31)}});
    }

    void Embargo(int id, int empleado, const QString& cuota, const QString& descripcion) {
        // The total MONTO is always 100000. Only the instalment, IMPORTE_PAGO, comes from cuota,
        // as an exact amount.
        base.exec(
            QStringLiteral("insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, "
                           "IMPORTE_PAGO) values (:empleado, :id, :descripcion, 100000, :cuota)"),
            {{QStringLiteral("empleado"), empleado},
             {QStringLiteral("id"), id},
             {QStringLiteral("descripcion"), descripcion},
             {QStringLiteral("cuota"), Numero(cuota)}});
    }

    void Asociacion(const QString& codigo, int empresa, int porcentaje, const QString& nombre) {
        // The employer's percentage is always 5. porcentaje sets only the employee's share.
        base.exec(QStringLiteral("insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, "
                                 "PORC_APORTE_EMPRE, PORC_APORTE_EMP) values (:empresa, :codigo, :nombre, 5, "
                                 ":porcentaje)"),
                  {{QStringLiteral("empresa"), empresa},
                   {QStringLiteral("codigo"), codigo},
                   {QStringLiteral("nombre"), nombre},
                   {QStringLiteral("porcentaje"), porcentaje}});
    }

    // IMPORTE of a receipt line as text ("5000.0000"), "null" when it has none, "missing" when
    // there is no such line.
    QString ImporteLinea(int idPersonal, int idLiquidacion, const QString& item) {
        // A read-committed transaction of its own, so it sees what other transactions, such as the
        // module's, have committed.
        db::Transaction lectura(base.connection(),
                                db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
        db::Statement s(lectura, QStringLiteral("select IMPORTE from RECIBOS where ID_PERSONAL = :p and "
                                                "ID_LIQUIDACION = :l and ITEM = :item"));
        s.bind(QStringLiteral("p"), idPersonal);
        s.bind(QStringLiteral("l"), idLiquidacion);
        s.bind(QStringLiteral("item"), item);
        s.open();
        // Only the first matching row is read. If several lines share person, run and item, the
        // value is that of whichever row the database returns first.
        if (!s.next())
            return QStringLiteral("missing");
        return s.isNull(0) ? QStringLiteral("null") : s.value(0).value<db::Numeric>().toString();
    }

    // base is declared first, so it is built before the constructor connects to it.
    testsupport::TestDatabase base;
    QTemporaryDir carpeta;
    // Reset explicitly in the destructor, before base is destroyed.
    std::unique_ptr<TdmSueldos> datos;
};
