// The database a new installation gets: every table, column, key and generator as the program
// expects them, the keys the database gives to rows inserted without one, and the starting data.
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using testsupport::Content;
using testsupport::TestDatabase;

namespace {

// One expected column. type is written exactly as typeText builds it from the system tables, e.g.
// "VARCHAR(40)" or "NUMERIC(18,4)", because the two texts are compared as plain strings.
struct ColumnSpec {
    const char* table;
    const char* column;
    const char* type;
    // true when the column itself or its domain forbids null; columnsAndKeyOfTable takes the first
    // flag that is set.
    bool notNull;
};

// One row per stored column. Amounts are exact (NUMERIC(18,4)); key columns are NOT NULL even
// where a new row may arrive without a value, because a trigger or the program fills them.
const ColumnSpec kColumns[] = {
    {"EMPRESAS", "ID_EMPRESA", "INTEGER", true},
    {"EMPRESAS", "RAZON_SOCIAL", "VARCHAR(40)", true},
    {"EMPRESAS", "DOMICILIO", "VARCHAR(60)", true},
    {"EMPRESAS", "LOCALIDAD", "VARCHAR(40)", true},
    {"EMPRESAS", "CAJA", "VARCHAR(60)", false},
    {"EMPRESAS", "NRO_INSCRIPCION", "VARCHAR(30)", true},
    {"EMPRESAS", "COD_FISCAL", "VARCHAR(20)", false},
    {"EMPRESAS", "TELEFONO", "VARCHAR(20)", true},
    {"EMPRESAS", "ID_PROVINCIA", "SMALLINT", true},
    {"EMPRESAS", "ID_ACTIVIDAD", "SMALLINT", true},
    {"EMPRESAS", "ID_TIPOEMPRESA", "SMALLINT", true},
    {"EMPRESAS", "LOGOTIPO", "BLOB SUB_TYPE 0", false},
    {"EMPRESAS", "IMG_FIRMA", "BLOB SUB_TYPE 0", false},
    {"EMPRESAS", "INICIO_ACTIVIDAD", "DATE", false},
    {"EMPRESAS", "INGRESOS_BRUTOS", "VARCHAR(20)", false},
    {"EMPRESAS", "NRO_ANSES", "VARCHAR(20)", false},
    {"EMPRESAS", "CEDULA_CUIT", "VARCHAR(25)", false},
    {"EMPRESAS", "ACTIVA", "VARCHAR(1)", false},
    {"EMPRESAS", "TIPO_RECIBO", "SMALLINT", false},
    {"EMPRESAS", "LUGARPAGO", "VARCHAR(100)", false},
    {"EMPRESAS", "PERIODO", "VARCHAR(10)", false},
    {"EMPRESAS", "PERIODO_RECIBOS", "VARCHAR(50)", false},
    {"EMPRESAS", "PERIODO_DEPOSITADO", "VARCHAR(50)", false},
    {"EMPRESAS", "BANCO", "VARCHAR(50)", false},
    {"EMPRESAS", "FECHA_PAGO", "DATE", false},
    {"EMPRESAS", "FECHA_DEPOSITO", "DATE", false},
    {"EMPRESAS", "ULTIMO_RECIBO", "INTEGER", false},
    {"EMPRESAS", "USA_FIRMA", "VARCHAR(1)", false},
    {"EMPRESAS", "LEYENPIE", "VARCHAR(200)", false},
    {"EMPRESAS", "RECIBO_CUSTOM", "VARCHAR(255)", false},
    {"EMPRESAS", "EMPRESA_ACTIVA", "VARCHAR(1)", true},
    {"EMPRESAS", "LIQ_ACTIVA", "INTEGER", false},
    {"EMPRESAS", "SEGREGADO_SS", "VARCHAR(20)", false},
    {"EMPRESAS", "SECTOR_SS", "VARCHAR(20)", false},
    {"EMPRESAS", "SUCURSAL_ADSCRITA_SS", "VARCHAR(20)", false},
    {"EMPRESAS", "CONSECUTIVO_BANCARIO", "INTEGER", true},
    {"EMPRESAS", "TELFONO_FAX", "VARCHAR(20)", false},
    {"TIPO_EMPRESAS", "ID_TIPOEMPRESA", "INTEGER", true},
    {"TIPO_EMPRESAS", "DESCRIPCION", "VARCHAR(40)", true},
    {"PROVINCIAS", "ID_PROVINCIA", "INTEGER", true},
    {"PROVINCIAS", "NOMBRE", "VARCHAR(30)", true},
    {"ACTIVIDADES", "ID_ACTIVIDAD", "INTEGER", true},
    {"ACTIVIDADES", "DESCRIPCION", "VARCHAR(150)", true},
    {"ESTADO_CIVIL", "ID_ESTADOCIVIL", "INTEGER", true},
    {"ESTADO_CIVIL", "DESCRIPCION", "VARCHAR(30)", true},
    {"TIPO_DOCUMENTO", "ID_TIPO_DOC", "INTEGER", true},
    {"TIPO_DOCUMENTO", "DOCUMENTO", "VARCHAR(40)", false},
    {"NACIONALIDADES", "ID_NACIONALIDAD", "INTEGER", true},
    {"NACIONALIDADES", "DESCRIPCION", "VARCHAR(100)", true},
    {"NACIONALIDADES", "CODIGO_AREA", "VARCHAR(12)", false},
    {"DEPARTAMENTOS", "ID_DEPARTAMENTOS", "INTEGER", true},
    {"DEPARTAMENTOS", "DESCRIPCION", "VARCHAR(40)", false},
    {"USUARIOS", "ID_USUARIO", "INTEGER", true},
    {"USUARIOS", "NOMBRE", "VARCHAR(40)", false},
    {"USUARIOS", "TELEFONO", "VARCHAR(15)", false},
    {"USUARIOS", "DIRECCION", "VARCHAR(32)", false},
    {"USUARIOS", "EMAIL", "VARCHAR(32)", false},
    {"USUARIOS", "CELULAR", "VARCHAR(16)", false},
    {"USUARIOS", "PERFIL", "INTEGER", false},
    {"USUARIOS", "USUARIO", "VARCHAR(40)", false},
    {"USUARIOS", "CLAVE", "VARCHAR(128)", false},
    {"PERFILES", "ID_PERFIL", "INTEGER", true},
    {"PERFILES", "DESCRIPCION", "VARCHAR(80)", true},
    {"PERFILES", "MOD_PERSONAL", "VARCHAR(1)", true},
    {"PERFILES", "MOD_EMPRESAS", "VARCHAR(1)", true},
    {"PERFILES", "MOD_CONCEPTOS", "VARCHAR(1)", true},
    {"PERFILES", "MOD_LIQUIDACIONES", "VARCHAR(1)", true},
    {"PERFILES", "MOD_IMPRE_RECIBOS", "VARCHAR(1)", true},
    {"PERFILES", "MOD_REPORTES", "VARCHAR(1)", true},
    {"PERFILES", "MOD_CONFIGURACIONES", "VARCHAR(1)", true},
    {"CCOSTOS", "ID_CCOSTOS", "INTEGER", true},
    {"CCOSTOS", "ID_EMPRESA", "INTEGER", false},
    {"CCOSTOS", "NOMBRE", "VARCHAR(40)", true},
    {"CCOSTOS", "CUENTA", "VARCHAR(20)", true},
    {"CATEGORIAS", "ID_CATEGORIA", "INTEGER", true},
    {"CATEGORIAS", "DESCRIPCION", "VARCHAR(40)", false},
    {"CATEGORIAS", "ID_EMPRESA", "INTEGER", true},
    {"CATEGORIAS", "VALOR", "NUMERIC(18,4)", true},
    {"CATEGORIAS_DOS", "DESCRIPCION", "VARCHAR(40)", false},
    {"CATEGORIAS_DOS", "ID_EMPRESA", "INTEGER", true},
    {"CATEGORIAS_DOS", "VALOR", "NUMERIC(18,4)", true},
    {"CATEGORIAS_DOS", "ID_CATEGORIA", "INTEGER", true},
    {"CATEGORIAS_TRES", "DESCRIPCION", "VARCHAR(40)", false},
    {"CATEGORIAS_TRES", "ID_EMPRESA", "INTEGER", true},
    {"CATEGORIAS_TRES", "VALOR", "NUMERIC(18,4)", true},
    {"CATEGORIAS_TRES", "ID_CATEGORIA", "INTEGER", true},
    {"POLIZAS_EMPRESAS", "ID_EMPRESA", "INTEGER", true},
    {"POLIZAS_EMPRESAS", "NRO_POLIZA", "VARCHAR(40)", true},
    {"POLIZAS_EMPRESAS", "DESCRIPCION", "VARCHAR(100)", true},
    {"NUMEROS_PATRONALES", "ID_EMPRESA", "INTEGER", true},
    {"NUMEROS_PATRONALES", "NRO_PATRONAL", "VARCHAR(40)", true},
    {"PERSONAL", "ID_PERSONAL", "INTEGER", true},
    {"PERSONAL", "ID_EMPRESA", "INTEGER", true},
    {"PERSONAL", "NOMBRES", "VARCHAR(50)", true},
    {"PERSONAL", "PRIMER_APELLIDO", "VARCHAR(30)", true},
    {"PERSONAL", "SEGUNDO_APELLIDO", "VARCHAR(30)", false},
    {"PERSONAL", "ID_ESTADO_CIVIL", "INTEGER", true},
    {"PERSONAL", "ID_TIPO_DOCUMENTO", "INTEGER", true},
    {"PERSONAL", "NUMERO_DOCUMENTO", "VARCHAR(40)", true},
    {"PERSONAL", "ID_CATEGORIA", "INTEGER", false},
    {"PERSONAL", "TAREA_ASIGNADA", "VARCHAR(100)", false},
    {"PERSONAL", "FECHA_INGRESO", "TIMESTAMP", true},
    {"PERSONAL", "FECHA_EGRESO", "TIMESTAMP", false},
    {"PERSONAL", "ID_NACIONALIDAD", "INTEGER", true},
    {"PERSONAL", "FECHA_NACIMIENTO", "DATE", true},
    {"PERSONAL", "COD_INTERNO", "VARCHAR(40)", false},
    {"PERSONAL", "NUMERO_CUENTA", "VARCHAR(40)", false},
    {"PERSONAL", "FOTOGRAFIA", "BLOB SUB_TYPE 0", false},
    {"PERSONAL", "DIRECCION", "VARCHAR(255)", true},
    {"PERSONAL", "NUMERO_TELEFONO", "VARCHAR(20)", true},
    {"PERSONAL", "NUMERO_CELULAR", "VARCHAR(20)", false},
    {"PERSONAL", "NUMERO_TELEFONO_EMER", "VARCHAR(20)", false},
    {"PERSONAL", "GENERO", "INTEGER", true},
    {"PERSONAL", "CALIFICACION", "VARCHAR(100)", false},
    {"PERSONAL", "NACIONALIDAD", "VARCHAR(50)", false},
    {"PERSONAL", "ID_ACTIVIDAD", "INTEGER", false},
    {"PERSONAL", "ID_ZONA", "INTEGER", false},
    {"PERSONAL", "ID_OBRASOCIAL", "INTEGER", false},
    {"PERSONAL", "GRUPOFAMILIAR", "SMALLINT", false},
    {"PERSONAL", "ADHERENTES", "SMALLINT", false},
    {"PERSONAL", "PERIODO", "SMALLINT", false},
    {"PERSONAL", "BASICO", "NUMERIC(18,4)", false},
    {"PERSONAL", "SUMAFIJA1", "NUMERIC(18,4)", false},
    {"PERSONAL", "SUMAFIJA2", "NUMERIC(18,4)", false},
    {"PERSONAL", "SUMAFIJA3", "NUMERIC(18,4)", false},
    {"PERSONAL", "SUMAFIJA4", "NUMERIC(18,4)", false},
    {"PERSONAL", "LUGARPAGO", "VARCHAR(200)", false},
    {"PERSONAL", "SECCION", "VARCHAR(50)", false},
    {"PERSONAL", "OBSERVACIONES", "VARCHAR(1000)", false},
    {"PERSONAL", "ID_SITUACION", "INTEGER", false},
    {"PERSONAL", "ID_CONDICION", "INTEGER", false},
    {"PERSONAL", "LOCALIDAD", "VARCHAR(100)", false},
    {"PERSONAL", "DIRECCION_NRO", "VARCHAR(20)", false},
    {"PERSONAL", "DIRECCION_PISO", "VARCHAR(10)", false},
    {"PERSONAL", "DIRECCION_DPTO", "VARCHAR(10)", false},
    {"PERSONAL", "ANTIG_RECONOCIDA", "NUMERIC(18,4)", false},
    {"PERSONAL", "REGIMEN", "SMALLINT", false},
    {"PERSONAL", "NCATEG", "SMALLINT", false},
    {"PERSONAL", "ADELANTOS", "NUMERIC(18,4)", false},
    {"PERSONAL", "LUGAR_TRABAJO", "VARCHAR(100)", false},
    {"PERSONAL", "ID_PROVINCIA", "INTEGER", false},
    {"PERSONAL", "LEGAJO", "VARCHAR(10)", false},
    {"PERSONAL", "CEDULA_CUIT", "VARCHAR(25)", false},
    {"PERSONAL", "ID_MODALIDAD", "INTEGER", false},
    {"PERSONAL", "CUENTA", "VARCHAR(50)", false},
    {"PERSONAL", "NUMREC", "INTEGER", false},
    {"PERSONAL", "CORREO_ELECTRONICO", "VARCHAR(70)", false},
    {"PERSONAL", "DIAS_VACACIONES_HABILES", "SMALLINT", true},
    {"PERSONAL", "EMPLEADO_CONFIANZA", "VARCHAR(1)", true},
    {"PERSONAL", "ID_DEPARTAMENTO", "INTEGER", false},
    {"PERSONAL", "PERTENECE_ASOCIACION", "VARCHAR(1)", true},
    {"PERSONAL", "COD_ASOCIACION_SOLID", "VARCHAR(6)", false},
    {"PERSONAL", "COD_REFERENCIA_BANCO", "VARCHAR(50)", true},
    {"PERSONAL", "TIPO_ID_SEGURO", "VARCHAR(2)", false},
    {"PERSONAL", "NRO_ASEGURADO_SEGURO", "VARCHAR(60)", false},
    {"PERSONAL", "TIPO_JORNADA_SEGURO", "SMALLINT", false},
    {"PERSONAL", "DIAS_TRABAJADOS_SEGURO", "INTEGER", false},
    {"PERSONAL", "COD_OCUPACION_SEGURO", "VARCHAR(6)", false},
    {"PERSONAL", "REGISTRADO_SEGURO", "VARCHAR(1)", false},
    {"PERSONAL", "COD_POLIZA_EMPLEADO", "VARCHAR(40)", false},
    {"PERSONAL", "COD_OCUPACION_SS", "VARCHAR(4)", false},
    {"PERSONAL", "CLASE_SEGURO_SS", "VARCHAR(4)", false},
    {"PERSONAL", "TIPO_JORNADA_SS", "VARCHAR(4)", false},
    {"PERSONAL", "ACTIVO", "VARCHAR(1)", true},
    {"PERSONAL", "ID_ESCALAFON", "SMALLINT", true},
    {"PERSONAL", "NRO_CATEGORIA", "SMALLINT", true},
    {"EMBARGOS_EMPLEADOS", "ID_EMPLEADO", "INTEGER", false},
    {"EMBARGOS_EMPLEADOS", "ID_EMBARGO", "INTEGER", true},
    {"EMBARGOS_EMPLEADOS", "DESCRIPCION", "VARCHAR(200)", true},
    {"EMBARGOS_EMPLEADOS", "MONTO", "NUMERIC(18,4)", true},
    {"EMBARGOS_EMPLEADOS", "IMPORTE_PAGO", "NUMERIC(18,4)", true},
    {"CONCEPTOS", "ID_CONCEPTO", "INTEGER", true},
    {"CONCEPTOS", "CODIGO", "VARCHAR(10)", true},
    {"CONCEPTOS", "DESCRIPCION", "VARCHAR(100)", true},
    {"CONCEPTOS", "FORMULA", "VARCHAR(255)", true},
    {"CONCEPTOS", "TIPO", "INTEGER", false},
    {"CONCEPTOS", "TITULO_IMPRESION", "VARCHAR(150)", false},
    {"CONCEPTOS", "ID_EMPRESA", "INTEGER", false},
    {"CONCEPTOS", "IMPRIMIR", "VARCHAR(1)", false},
    {"CONCEPTOS", "QUINCENA", "SMALLINT", false},
    {"CONCEPTOS", "TIPO_SIJP", "SMALLINT", false},
    {"VARIABLES_CONCEPTOS", "VARIABLE", "VARCHAR(40)", true},
    {"LIQUIDACIONES", "ID_LIQUIDACION", "INTEGER", true},
    {"LIQUIDACIONES", "COD_IDENTIFICADOR", "BIGINT", false},
    {"LIQUIDACIONES", "PERIODO_LIQUIDADO", "VARCHAR(40)", false},
    {"LIQUIDACIONES", "FECHA_DE_PAGO", "DATE", false},
    {"LIQUIDACIONES", "TIPO_LIQUIDACION", "VARCHAR(20)", false},
    {"LIQUIDACIONES", "NRO_RECIBO_INI", "INTEGER", false},
    {"LIQUIDACIONES", "NRO_LEY", "VARCHAR(10)", false},
    {"LIQUIDACIONES", "PERIODO_DEPOSITADO", "VARCHAR(20)", false},
    {"LIQUIDACIONES", "BANCO", "VARCHAR(32)", false},
    {"LIQUIDACIONES", "FECHA_DEPOSITO", "DATE", false},
    {"LIQUIDACIONES", "DEPOSITADO_CUENTA", "SMALLINT", false},
    {"LIQUIDACIONES", "COMENTARIOS", "VARCHAR(120)", false},
    {"LIQUIDACIONES", "ACTIVA", "VARCHAR(1)", true},
    {"LIQUIDACIONES", "ID_EMPRESA", "INTEGER", false},
    {"LIQUIDACIONES", "FECHA_DESDE", "DATE", false},
    {"LIQUIDACIONES", "FECHA_HASTA", "DATE", false},
    {"RECIBOS", "ID_RECIBOS", "INTEGER", true},
    {"RECIBOS", "ID_PERSONAL", "INTEGER", true},
    {"RECIBOS", "ID_LIQUIDACION", "INTEGER", false},
    {"RECIBOS", "CONCEPTO", "VARCHAR(100)", false},
    {"RECIBOS", "FORMULA", "VARCHAR(255)", false},
    {"RECIBOS", "CANTIDAD", "NUMERIC(18,4)", false},
    {"RECIBOS", "IMPPARCIAL", "NUMERIC(18,4)", false},
    {"RECIBOS", "IMPORTE", "NUMERIC(18,4)", false},
    {"RECIBOS", "TIPO", "INTEGER", false},
    {"RECIBOS", "IMPRIMIR", "VARCHAR(1)", false},
    {"RECIBOS", "TIPOSIJP", "INTEGER", false},
    {"RECIBOS", "ID_EMPRESA", "INTEGER", false},
    {"RECIBOS", "ITEM", "VARCHAR(10)", false},
    {"CONCEPTOS_LIQUIDACION", "ID_CONCEPTO", "INTEGER", true},
    {"CONCEPTOS_LIQUIDACION", "ID_LIQUIDACION", "INTEGER", true},
    {"CONCEPTOS_LIQUIDACION", "CODIGO", "VARCHAR(10)", true},
    {"CONCEPTOS_LIQUIDACION", "DESCRIPCION", "VARCHAR(100)", true},
    {"CONCEPTOS_LIQUIDACION", "FORMULA", "VARCHAR(255)", true},
    {"CONCEPTOS_LIQUIDACION", "TIPO", "INTEGER", false},
    {"CONCEPTOS_LIQUIDACION", "TITULO_IMPRESION", "VARCHAR(150)", false},
    {"CONCEPTOS_LIQUIDACION", "ID_EMPRESA", "INTEGER", true},
    {"CONCEPTOS_LIQUIDACION", "IMPRIMIR", "VARCHAR(1)", false},
    {"CONCEPTOS_LIQUIDACION", "QUINCENA", "SMALLINT", false},
    {"CONCEPTOS_LIQUIDACION", "TIPO_SIJP", "SMALLINT", false},
    {"CONCEPTOS_LIQUIDACION", "ID_PERSONAL", "INTEGER", true},
    {"ASOCIACIONES_SOLIDARISTAS", "ID_EMPRESA", "INTEGER", true},
    {"ASOCIACIONES_SOLIDARISTAS", "COD_ASOCIACION", "VARCHAR(6)", true},
    {"ASOCIACIONES_SOLIDARISTAS", "NOMBRE", "VARCHAR(100)", true},
    {"ASOCIACIONES_SOLIDARISTAS", "PORC_APORTE_EMPRE", "INTEGER", true},
    {"ASOCIACIONES_SOLIDARISTAS", "PORC_APORTE_EMP", "INTEGER", true},
    {"HISTORICO_PAGOS_ASO", "ID_PERSONAL", "INTEGER", true},
    {"HISTORICO_PAGOS_ASO", "PORC_APORTE_EMP", "SMALLINT", true},
    {"HISTORICO_PAGOS_ASO", "IMP_APORTE_EMP", "NUMERIC(18,4)", true},
    {"HISTORICO_PAGOS_ASO", "PORC_APORTE_EMPRE", "INTEGER", true},
    {"HISTORICO_PAGOS_ASO", "IMP_APORTE_EMPRE", "NUMERIC(18,4)", true},
    {"HISTORICO_PAGOS_ASO", "COD_ASOCIACION", "VARCHAR(6)", true},
    {"HISTORICO_PAGOS_ASO", "FECHA_HORA", "TIMESTAMP", false},
    {"HISTORICO_PAGOS_ASO", "ID_LIQUIDACION", "INTEGER", true},
    {"HISTORICO_PAGOS_EMBAR", "ID_PERSONAL", "INTEGER", true},
    {"HISTORICO_PAGOS_EMBAR", "ID_LIQUIDACION", "INTEGER", true},
    {"HISTORICO_PAGOS_EMBAR", "MONTO", "NUMERIC(18,4)", true},
    {"HISTORICO_PAGOS_EMBAR", "ID_EMBARGO", "INTEGER", true},
    {"HISTORICO_PAGOS_EMBAR", "SALDO_ACTUAL", "NUMERIC(18,4)", true},
    {"HISTORICO_PAGOS_EMBAR", "FECHA", "DATE", false},
    {"HISTORICO_PAGOS_EMBAR", "HORA", "TIME", false},
    {"ASISTENCIA", "ID_PERSONAL", "INTEGER", true},
    {"ASISTENCIA", "FECHA", "DATE", true},
    {"ASISTENCIA", "TIPO_MARCA", "INTEGER", true},
    {"ASISTENCIA", "HORA_MARCA", "TIME", true},
    {"ASISTENCIA", "ID_ASISTENCIA", "INTEGER", true},
    {"ASISTENCIA", "ESTADO_MARCACION", "SMALLINT", true},
    {"JUSTIFI_ASIS", "ID_JUSTIFI_ASIS", "INTEGER", true},
    {"JUSTIFI_ASIS", "FECHA", "DATE", true},
    {"JUSTIFI_ASIS", "ID_ASISTENCIA", "INTEGER", true},
    {"JUSTIFI_ASIS", "COMENTARIOS", "VARCHAR(255)", false},
    {"JUSTIFI_ASIS", "ID_PERSONAL_JUSTIFI", "INTEGER", true},
    {"AUSENCIAS", "ID_AUSENCIA", "INTEGER", true},
    {"AUSENCIAS", "ID_PERSONAL", "INTEGER", true},
    {"AUSENCIAS", "FECHA", "DATE", true},
    {"AUSENCIAS", "JUSTIFICADA", "VARCHAR(1)", true},
    {"JUSTIFI_AUSEN", "ID_JUSTIFI_AUSEN", "INTEGER", true},
    {"JUSTIFI_AUSEN", "ID_AUSENCIA", "INTEGER", false},
    {"JUSTIFI_AUSEN", "COMENTARIOS", "VARCHAR(255)", false},
    {"JUSTIFI_AUSEN", "ID_PERSONAL_JUSTIFI", "INTEGER", true},
    {"VACACIONES", "ID_VACACION", "INTEGER", true},
    {"VACACIONES", "ID_EMPLEADO", "INTEGER", true},
    {"VACACIONES", "ID_USUARIO", "INTEGER", true},
    {"VACACIONES", "FECHA_INICIO", "DATE", true},
    {"VACACIONES", "DIAS", "INTEGER", true},
    {"VACACIONES", "FECHA_FINAL", "DATE", false},
    {"VACACIONES", "DIAS_RESTANTES", "INTEGER", false},
    {"VACACIONES", "COMENTARIOS", "VARCHAR(255)", false},
    {"INCAPACIDADES", "ID_INCAPACIDAD", "INTEGER", true},
    {"INCAPACIDADES", "ID_PERSONAL", "INTEGER", true},
    {"INCAPACIDADES", "NO_AVISO", "VARCHAR(15)", true},
    {"INCAPACIDADES", "CENTRO_ASISTENCIA", "VARCHAR(50)", true},
    {"INCAPACIDADES", "MEDICO_TRATANTE", "VARCHAR(150)", true},
    {"INCAPACIDADES", "CODIGO_MEDICO", "VARCHAR(10)", true},
    {"INCAPACIDADES", "NUMERO_SEGURO_SOCIAL", "VARCHAR(30)", true},
    {"INCAPACIDADES", "FECHA_DESDE", "DATE", true},
    {"INCAPACIDADES", "FECHA_HASTA", "DATE", true},
    {"INCAPACIDADES", "FECHA_EMISION", "DATE", true},
    {"DIAS_FESTIVOS", "ID_DIA_FESTIVO", "INTEGER", true},
    {"DIAS_FESTIVOS", "ID_EMPRESA", "INTEGER", true},
    {"DIAS_FESTIVOS", "DESCRIPCION", "VARCHAR(255)", true},
    {"DIAS_FESTIVOS", "FECHA", "DATE", true},
    {"PERIODOS", "ID_PERIODO", "INTEGER", true},
    {"PERIODOS", "DESCRIPCION", "VARCHAR(100)", true},
    {"PERIODOS", "HORA_ENTRADA", "TIME", true},
    {"PERIODOS", "HORA_SALIDA", "TIME", true},
    {"PERIODOS", "MINUTOS_TARDE", "INTEGER", true},
    {"PERIODOS", "MINUTOS_TEMPRANO", "INTEGER", true},
    {"HORARIOS", "ID_HORARIO", "INTEGER", true},
    {"HORARIOS", "DESCRIPCION", "VARCHAR(100)", true},
    {"HORARIOS", "FECHA_INICIO", "DATE", true},
    {"HORARIOS", "FECHA_FINALIZA", "DATE", true},
    {"HORARIOS", "NUMEROS_CICLOS", "INTEGER", true},
    {"HORARIOS", "UNIDAD_CICLOS", "SMALLINT", true},
    {"DIAS_HORARIOS", "ID_HORARIO", "INTEGER", true},
    {"DIAS_HORARIOS", "DIA", "SMALLINT", true},
    {"DIAS_HORARIOS", "ID_PERIODO", "INTEGER", true},
    {"HORARIOS_EMPLEADOS", "ID_EMPLEADO", "INTEGER", true},
    {"HORARIOS_EMPLEADOS", "ID_HORARIO", "INTEGER", true},
    {"HORARIOS_EMPLEADOS", "ORDEN", "SMALLINT", true},
    {"HORARIOS_EMPLEADOS", "FECHA_INICIO", "DATE", false},
    {"HORARIOS_EMPLEADOS", "FECHA_FINAL", "DATE", false},
    {"HORARIOS_EMPLEADOS", "FECHA_ACTUAL", "DATE", false},
    {"CONF_CSV", "ID_CONF_CSV", "INTEGER", true},
    {"CONF_CSV", "CANTIDAD_COLUMNAS", "INTEGER", false},
    {"CONF_CSV", "P_COD_EMPLEADO", "INTEGER", false},
    {"CONF_CSV", "P_FECHA_MARCACION", "INTEGER", false},
    {"CONF_CSV", "P_HORA_MARCACION", "INTEGER", false},
    {"CONF_CSV", "P_TIPO_MARCACION", "INTEGER", false},
    {"CONF_CSV", "VALOR_MARC_ENTRADA", "VARCHAR(10)", false},
    {"CONF_CSV", "VALOR_MARC_SALIDA", "VARCHAR(10)", false},
    {"CONF_CSV", "T_COD_EMPLEADO", "INTEGER", false},
    {"CONF_CSV", "T_FECHA_MARCACION", "INTEGER", false},
    {"CONF_CSV", "T_HORA_MARCACION", "INTEGER", false},
    {"CONF_CSV", "T_TIPO_MARCACION", "INTEGER", false},
    {"CONF_CSV", "ENCIERRA_COMILLAS", "VARCHAR(1)", true},
    {"CONF_CSV", "CARACTER_SEPARADOR", "VARCHAR(1)", false},
    {"CONF_CSV", "FORMATO_ARCHIVO", "SMALLINT", false},
    {"ACTUALIZACIONES_DATOS", "NOMBRE", "VARCHAR(60)", true},
    {"ACTUALIZACIONES_DATOS", "FECHA", "TIMESTAMP", false},
    {"CIERRES_EN_CURSO", "ID_LIQUIDACION", "INTEGER", true},
    {"CIERRES_EN_CURSO", "TRANSACCION", "BIGINT", true},
    {"CIERRES_EN_CURSO", "INICIO", "TIMESTAMP", false},
    {"CIERRES_VIGILADOS", "ID_LIQUIDACION", "INTEGER", true},
    {"CIERRES_VIGILADOS", "TRANSACCION", "BIGINT", true},
    {"CIERRES_VIGILADOS", "VISTO_VIVO", "TIMESTAMP", true},
    {"TURNOS_RECIBOS", "ID_PERSONAL", "INTEGER", true},
    {"TURNOS_RECIBOS", "ID_LIQUIDACION", "INTEGER", true},
    {"TURNOS_RECIBOS", "TRANSACCION", "BIGINT", false},
    {"CONF_CSV", "FORMATO_FECHA", "VARCHAR(20)", false},
    {"CONF_CSV", "FORMATO_HORA", "VARCHAR(20)", false},
};

// The primary key one table must have. Every table in kColumns needs an entry here, or
// columnsAndKeyOfTable fails for that table.
struct KeySpec {
    const char* table;
    // The text is compared with the database's key columns joined by a bare comma, so a space
    // after a comma would fail the test.
    const char* columns; // in key order, comma-separated
};

// Composite keys list their columns in index order. For example, HORARIOS_EMPLEADOS is
// (ID_EMPLEADO, ORDEN), so one employee may hold several schedules but only one per order number.
const KeySpec kPrimaryKeys[] = {
    {"EMPRESAS", "ID_EMPRESA"},
    {"TIPO_EMPRESAS", "ID_TIPOEMPRESA"},
    {"PROVINCIAS", "ID_PROVINCIA"},
    {"ACTIVIDADES", "ID_ACTIVIDAD"},
    {"ESTADO_CIVIL", "ID_ESTADOCIVIL"},
    {"TIPO_DOCUMENTO", "ID_TIPO_DOC"},
    {"NACIONALIDADES", "ID_NACIONALIDAD"},
    {"DEPARTAMENTOS", "ID_DEPARTAMENTOS"},
    {"USUARIOS", "ID_USUARIO"},
    {"PERFILES", "ID_PERFIL"},
    {"CCOSTOS", "ID_CCOSTOS"},
    {"CATEGORIAS", "ID_CATEGORIA"},
    {"CATEGORIAS_DOS", "ID_CATEGORIA"},
    {"CATEGORIAS_TRES", "ID_CATEGORIA"},
    {"POLIZAS_EMPRESAS", "ID_EMPRESA,NRO_POLIZA"},
    {"NUMEROS_PATRONALES", "NRO_PATRONAL"},
    {"PERSONAL", "ID_PERSONAL"},
    {"EMBARGOS_EMPLEADOS", "ID_EMBARGO"},
    {"CONCEPTOS", "ID_CONCEPTO"},
    {"VARIABLES_CONCEPTOS", "VARIABLE"},
    {"LIQUIDACIONES", "ID_LIQUIDACION"},
    {"RECIBOS", "ID_RECIBOS"},
    {"CONCEPTOS_LIQUIDACION", "ID_LIQUIDACION,ID_PERSONAL,CODIGO"},
    {"ASOCIACIONES_SOLIDARISTAS", "COD_ASOCIACION"},
    {"HISTORICO_PAGOS_ASO", "ID_LIQUIDACION,ID_PERSONAL,COD_ASOCIACION"},
    {"HISTORICO_PAGOS_EMBAR", "ID_LIQUIDACION,ID_PERSONAL,ID_EMBARGO"},
    {"ASISTENCIA", "ID_ASISTENCIA"},
    {"JUSTIFI_ASIS", "ID_JUSTIFI_ASIS"},
    {"AUSENCIAS", "ID_AUSENCIA"},
    {"JUSTIFI_AUSEN", "ID_JUSTIFI_AUSEN"},
    {"VACACIONES", "ID_VACACION"},
    {"INCAPACIDADES", "ID_INCAPACIDAD"},
    {"DIAS_FESTIVOS", "ID_DIA_FESTIVO"},
    {"PERIODOS", "ID_PERIODO"},
    {"HORARIOS", "ID_HORARIO"},
    {"DIAS_HORARIOS", "ID_HORARIO,DIA,ID_PERIODO"},
    {"HORARIOS_EMPLEADOS", "ID_EMPLEADO,ORDEN"},
    {"CONF_CSV", "ID_CONF_CSV"},
    {"ACTUALIZACIONES_DATOS", "NOMBRE"},
    {"CIERRES_EN_CURSO", "ID_LIQUIDACION"},
    {"CIERRES_VIGILADOS", "ID_LIQUIDACION"},
    {"TURNOS_RECIBOS", "ID_PERSONAL,ID_LIQUIDACION"},
};

// Pairs a generator with the key column it fills. The list drives both the check that no other
// generators exist and the check that each generator stands at or past the keys already stored.
struct GeneratorSpec {
    const char* generator;
    const char* table;
    const char* keyColumn;
};

// The generators and the tables whose keys they draw.
const GeneratorSpec kGenerators[] = {
    {"GEN_EMPRESAS_ID", "EMPRESAS", "ID_EMPRESA"},
    {"GEN_TIPO_EMPRESAS_ID", "TIPO_EMPRESAS", "ID_TIPOEMPRESA"},
    {"GEN_PROVINCIAS_ID", "PROVINCIAS", "ID_PROVINCIA"},
    {"GEN_ACTIVIDADES_ID", "ACTIVIDADES", "ID_ACTIVIDAD"},
    {"GEN_CCOSTOS_ID", "CCOSTOS", "ID_CCOSTOS"},
    {"GEN_ESTADO_CIVIL_ID", "ESTADO_CIVIL", "ID_ESTADOCIVIL"},
    {"GEN_TIPO_DOCUMENTO_ID", "TIPO_DOCUMENTO", "ID_TIPO_DOC"},
    {"GEN_NACIONALIDADES_ID", "NACIONALIDADES", "ID_NACIONALIDAD"},
    {"GEN_CATEGORIAS_ID", "CATEGORIAS", "ID_CATEGORIA"},
    {"GEN_CATEGORIAS_DOS_ID", "CATEGORIAS_DOS", "ID_CATEGORIA"},
    {"GEN_CATEGORIAS_TRES_ID", "CATEGORIAS_TRES", "ID_CATEGORIA"},
    {"GEN_CONCEPTOS_ID", "CONCEPTOS", "ID_CONCEPTO"},
    {"GEN_USUARIOS_ID", "USUARIOS", "ID_USUARIO"},
    {"GEN_PERSONAL_ID", "PERSONAL", "ID_PERSONAL"},
    {"GEN_DIAS_FESTIVOS_ID", "DIAS_FESTIVOS", "ID_DIA_FESTIVO"},
    {"GEN_VACACIONES_ID", "VACACIONES", "ID_VACACION"},
    {"GEN_JUSTIFI_AUSEN_ID", "JUSTIFI_AUSEN", "ID_JUSTIFI_AUSEN"},
    {"GEN_JUSTIFI_ASIS_ID", "JUSTIFI_ASIS", "ID_JUSTIFI_ASIS"},
    {"GEN_RECIBOS_ID", "RECIBOS", "ID_RECIBOS"},
    {"GEN_ID_LIQUIDACION", "LIQUIDACIONES", "ID_LIQUIDACION"},
    {"GEN_INCAPACIDADES_ID", "INCAPACIDADES", "ID_INCAPACIDAD"},
    {"GEN_ASISTENCIA_ID", "ASISTENCIA", "ID_ASISTENCIA"},
    {"GEN_AUSENCIAS_ID", "AUSENCIAS", "ID_AUSENCIA"},
    {"GEN_PERIODOS_ID", "PERIODOS", "ID_PERIODO"},
    {"GEN_HORARIOS_ID", "HORARIOS", "ID_HORARIO"},
    {"GEN_DEPARTAMENTOS_ID", "DEPARTAMENTOS", "ID_DEPARTAMENTOS"},
    {"GEN_EMBARGOS_EMPLEADOS_ID", "EMBARGOS_EMPLEADOS", "ID_EMBARGO"},
    {"GEN_PERFILES_ID", "PERFILES", "ID_PERFIL"},
};

// Collects the distinct table names from kColumns in sorted order. CONF_CSV appears twice in that
// array, and the contains test keeps it to one entry.
QStringList expectedTables() {
    QStringList names;
    for (const ColumnSpec& c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        if (!names.contains(table))
            names.append(table);
    }
    names.sort();
    return names;
}

// The declared type as it would be written in a CREATE TABLE, from the system tables.
QString typeText(int type, int subType, int characterLength, int precision, int scale) {
    // An exact numeric is any field with a negative scale, or one of the three integer types with
    // a sub-type other than 0. For example, type 16, sub-type 1, precision 18 and scale -4 gives
    // "NUMERIC(18,4)", and sub-type 2 would give "DECIMAL(18,4)".
    const bool scaled = scale < 0 || ((type == 7 || type == 8 || type == 16) && subType != 0);
    if (scaled)
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
            .arg(precision)
            .arg(-scale);
    // The remaining codes map to the names kColumns uses; only CHAR, VARCHAR and BLOB carry a
    // length or a sub-type.
    switch (type) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(characterLength);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(characterLength);
    case 261:
        return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    case 23:
        return QStringLiteral("BOOLEAN");
    default:
        // An unmapped code yields "type N", which can never equal an expected entry, so the
        // failure message shows the raw code.
        return QStringLiteral("type %1").arg(type);
    }
}

// Builds one comparable line per column, e.g. "ID_EMPRESA INTEGER NOT NULL". Expected and actual
// columns go through the same function, so any difference is in name, type or nullability.
QString describe(const QString& column, const QString& type, bool notNull) {
    return column + QLatin1Char(' ') + type + (notNull ? QStringLiteral(" NOT NULL") : QString());
}

// Binds each map entry to the parameter of the same name. The SQL must use exactly these names, so
// a key with no matching parameter is the statement's problem, not this loop's.
void bindAll(db::Statement& statement, const QVariantMap& params) {
    for (auto it = params.begin(); it != params.end(); ++it)
        statement.bind(it.key(), it.value());
}

// Runs one query in its own read-committed transaction and returns every row at once. The
// transaction ends with this function, so each call sees data committed before it starts.
std::vector<std::vector<QVariant>> select(db::Connection& connection, const QString& sql,
                                          const QVariantMap& params = {}) {
    db::Transaction transaction(connection, {db::Isolation::ReadCommitted, true, 0});
    db::Statement statement(transaction, sql);
    bindAll(statement, params);
    statement.open();
    return statement.fetchAll();
}

// Keeps only the first value of each row, trimmed. Values stored in fixed-width fields then
// compare equal to the plain expected names.
QStringList firstColumn(db::Connection& connection, const QString& sql, const QVariantMap& params = {}) {
    QStringList values;
    for (const auto& row : select(connection, sql, params))
        values.append(row.at(0).toString().trimmed());
    return values;
}

// Reads a single number, such as a count or a maximum, in its own short transaction.
qlonglong scalar(db::Connection& connection, const QString& sql) {
    db::Transaction transaction(connection, {db::Isolation::ReadCommitted, true, 0});
    return db::queryValue(transaction, sql).toLongLong();
}

// gen_id with a step of 0 reads the generator's current value without advancing it, and
// rdb$database supplies the single row to select from.
qlonglong generatorValue(db::Connection& connection, const QString& generator) {
    return scalar(connection, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator));
}

// Inserts one row whose columns are the keys of `values`, each bound as the parameter of the
// same name, and returns the value of `returning` in the stored row when asked for.
QVariant insertRow(db::Connection& connection, const QString& table, const QVariantMap& values,
                   const QString& returning = {}) {
    // Columns and parameters are built from one pass over the same map, so they line up position
    // by position. For example, {ID: 1, NAME: "x"} becomes "insert into T (ID,NAME) values
    // (:ID,:NAME)".
    QStringList columns;
    QStringList parameters;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns.append(it.key());
        parameters.append(QLatin1Char(':') + it.key());
    }
    QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
    // With a returning column the stored row's value comes back as the statement's first value.
    // This includes a key that a trigger filled in.
    if (!returning.isEmpty())
        sql += QStringLiteral(" returning ") + returning;
    // A writing transaction of its own; the commit is reached only when execute returns without
    // throwing. The STORE macro and the uniqueness tests depend on that throw.
    db::Transaction transaction(connection);
    db::Statement statement(transaction, sql);
    bindAll(statement, values);
    statement.execute();
    // The returned value is read before the commit.
    const QVariant result = returning.isEmpty() ? QVariant() : statement.value(0);
    transaction.commit();
    return result;
}

// Returns a changed copy and leaves the caller's map untouched, so one base row can produce
// several variants. Passing an empty QVariant keeps the column in the statement and binds it as
// null.
QVariantMap with(QVariantMap values, const QString& column, const QVariant& value) {
    values.insert(column, value);
    return values;
}

// A company with only the NOT NULL columns that lack a default. CONSECUTIVO_BANCARIO is left out
// on purpose: newRowsGetTheirDefaults expects the database to fill it with 1.
QVariantMap aCompany() {
    return {{QStringLiteral("ID_EMPRESA"), 1},
            {QStringLiteral("RAZON_SOCIAL"), QStringLiteral("Café del Valle S.A.")},
            {QStringLiteral("DOMICILIO"), QStringLiteral("Avenida Central")},
            {QStringLiteral("LOCALIDAD"), QStringLiteral("San José")},
            {QStringLiteral("NRO_INSCRIPCION"), QStringLiteral("3-101-123456")},
            {QStringLiteral("TELEFONO"), QStringLiteral("2222-3333")},
            {QStringLiteral("ID_PROVINCIA"), 1},
            {QStringLiteral("ID_ACTIVIDAD"), 1},
            {QStringLiteral("ID_TIPOEMPRESA"), 2},
            {QStringLiteral("EMPRESA_ACTIVA"), QStringLiteral("S")}};
}

// An employee with the required columns only. ACTIVO is left out so that its default, 'S', can be
// checked.
QVariantMap anEmployee() {
    return {{QStringLiteral("ID_PERSONAL"), 1},
            {QStringLiteral("ID_EMPRESA"), 1},
            {QStringLiteral("NOMBRES"), QStringLiteral("María José")},
            {QStringLiteral("PRIMER_APELLIDO"), QStringLiteral("Solís")},
            {QStringLiteral("ID_ESTADO_CIVIL"), 1},
            {QStringLiteral("ID_TIPO_DOCUMENTO"), 1},
            {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("1-1234-0567")},
            {QStringLiteral("FECHA_INGRESO"), QDateTime(QDate(2020, 1, 6), QTime(8, 0))},
            {QStringLiteral("ID_NACIONALIDAD"), 1},
            {QStringLiteral("FECHA_NACIMIENTO"), QDate(1990, 5, 17)},
            {QStringLiteral("DIRECCION"), QStringLiteral("Heredia centro")},
            {QStringLiteral("NUMERO_TELEFONO"), QStringLiteral("8888-0000")},
            {QStringLiteral("GENERO"), 2},
            {QStringLiteral("DIAS_VACACIONES_HABILES"), 12},
            {QStringLiteral("EMPLEADO_CONFIANZA"), QStringLiteral("N")},
            {QStringLiteral("PERTENECE_ASOCIACION"), QStringLiteral("N")},
            {QStringLiteral("COD_REFERENCIA_BANCO"), QStringLiteral("CR0001")},
            {QStringLiteral("ID_ESCALAFON"), 1},
            {QStringLiteral("NRO_CATEGORIA"), 1}};
}

} // namespace

// A statement the database refuses fails the test with the server's message instead of ending
// the whole run.
#define STORE(statement)                                                                                     \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
        } catch (const db::Error& e) {                                                                       \
            QFAIL(qPrintable(e.message()));                                                                  \
        }                                                                                                    \
    } while (false)

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void tablesAreExactlyTheExpectedOnes();
    void generatorsAreExactlyTheExpectedOnes();
    void columnsAndKeyOfTable_data();
    void columnsAndKeyOfTable();

    void rowInsertedWithoutKeyGetsNextGeneratorValue_data();
    void rowInsertedWithoutKeyGetsNextGeneratorValue();
    void repeatedTableObjectKeyIsKeptButWholeKeyIsUnique_data();
    void repeatedTableObjectKeyIsKeptButWholeKeyIsUnique();
    void loginNameIsUnique();
    void newRowsGetTheirDefaults();
    void consecutivoBancarioBelowOneIsRefused();

    void catalogueHoldsWhatAClerkPicksFrom_data();
    void catalogueHoldsWhatAClerkPicksFrom();
    void provincesAreTheSevenOfCostaRica();
    void formulaVariablesAreThePayrollVariables();
    void administratorsProfileAllowsEveryModule();
    void clockImportLayoutIsReady();
    void newDatabaseHasNoUsers();
    void generatorStandsAtOrPastLargestKey_data();
    void generatorStandsAtOrPastLargestKey();

private:
    // A new installation's database, only read by the tests; tests that write make their own.
    std::unique_ptr<TestDatabase> installed_;
};

// Built once for the whole class with the installation's starting data. Every test that reads it
// relies on nothing writing to it.
void TestSchema::initTestCase() {
    installed_ = std::make_unique<TestDatabase>(Content::InitialData);
}

void TestSchema::cleanupTestCase() {
    installed_.reset();
}

void TestSchema::tablesAreExactlyTheExpectedOnes() {
    // System flag 0 keeps only user tables, and a null view definition leaves out views.
    QStringList tables = firstColumn(installed_->connection(),
                                     QStringLiteral("select rdb$relation_name from rdb$relations"
                                                    " where rdb$system_flag = 0 and rdb$view_blr is null"));
    tables.sort();
    // The fixed count also catches a table missing from both the database and kColumns, which the
    // list comparison alone would accept.
    QCOMPARE(tables.size(), 42);
    QCOMPARE(tables, expectedTables());
}

void TestSchema::generatorsAreExactlyTheExpectedOnes() {
    QStringList generators = firstColumn(
        installed_->connection(),
        QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag = 0"));
    generators.sort();
    QStringList expected;
    for (const GeneratorSpec& g : kGenerators)
        expected.append(QString::fromLatin1(g.generator));
    expected.sort();
    // As with tables, the count guards against a generator missing from both the database and
    // kGenerators.
    QCOMPARE(generators.size(), 28);
    QCOMPARE(generators, expected);
}

// One data row per table, named after the table, so a failure names the table at fault.
void TestSchema::columnsAndKeyOfTable_data() {
    QTest::addColumn<QString>("table");
    for (const QString& table : expectedTables())
        QTest::newRow(qPrintable(table)) << table;
}

void TestSchema::columnsAndKeyOfTable() {
    QFETCH(QString, table);

    // Only this table's entries from kColumns. Both lists are sorted, so column order in the table
    // is not checked; names, types and nullability are.
    QStringList expected;
    for (const ColumnSpec& c : kColumns)
        if (table == QLatin1String(c.table))
            expected.append(describe(QString::fromLatin1(c.column), QString::fromLatin1(c.type), c.notNull));
    expected.sort();

    // Type details live on the field's domain, not on the column. A NOT NULL may sit on either
    // one, and the coalesce takes the column's flag first, then the domain's, and treats neither
    // as nullable.
    const auto rows =
        select(installed_->connection(),
               QStringLiteral(
                   "select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type,"
                   " f.rdb$character_length, f.rdb$field_precision, f.rdb$field_scale,"
                   " coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0)"
                   " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                   " where rf.rdb$relation_name = :tabla"),
               {{QStringLiteral("tabla"), table}});
    QStringList actual;
    for (const auto& row : rows)
        actual.append(describe(row.at(0).toString().trimmed(),
                               typeText(row.at(1).toInt(), row.at(2).toInt(), row.at(3).toInt(),
                                        row.at(4).toInt(), row.at(5).toInt()),
                               row.at(6).toInt() == 1));
    actual.sort();
    QCOMPARE(actual, expected);

    const auto key = std::find_if(std::begin(kPrimaryKeys), std::end(kPrimaryKeys),
                                  [&](const KeySpec& k) { return table == QLatin1String(k.table); });
    QVERIFY2(key != std::end(kPrimaryKeys), "every table has a primary key");
    // Unlike the columns, the key columns are read in index position order, so a key with the
    // right columns in another order fails.
    const QStringList keyColumns = firstColumn(
        installed_->connection(),
        QStringLiteral("select s.rdb$field_name from rdb$relation_constraints rc"
                       " join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name"
                       " where rc.rdb$relation_name = :tabla and rc.rdb$constraint_type = 'PRIMARY KEY'"
                       " order by s.rdb$field_position"),
        {{QStringLiteral("tabla"), table}});
    QCOMPARE(keyColumns.join(QLatin1Char(',')), QString::fromLatin1(key->columns));
}

// Each row is a table whose key a trigger fills from a generator, with the smallest set of values
// the table's NOT NULL columns accept.
void TestSchema::rowInsertedWithoutKeyGetsNextGeneratorValue_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QVariantMap>("values");

    QTest::newRow("marca") << "ASISTENCIA"
                           << "ID_ASISTENCIA"
                           << "GEN_ASISTENCIA_ID"
                           << QVariantMap{{QStringLiteral("ID_PERSONAL"), 1},
                                          {QStringLiteral("FECHA"), QDate(2024, 3, 4)},
                                          {QStringLiteral("HORA_MARCA"), QTime(8, 15)},
                                          {QStringLiteral("TIPO_MARCA"), 1},
                                          {QStringLiteral("ESTADO_MARCACION"), 1}};
    QTest::newRow("ausencia") << "AUSENCIAS"
                              << "ID_AUSENCIA"
                              << "GEN_AUSENCIAS_ID"
                              << QVariantMap{{QStringLiteral("ID_PERSONAL"), 1},
                                             {QStringLiteral("FECHA"), QDate(2024, 3, 5)},
                                             {QStringLiteral("JUSTIFICADA"), QStringLiteral("N")}};
    QTest::newRow("vacacion") << "VACACIONES"
                              << "ID_VACACION"
                              << "GEN_VACACIONES_ID"
                              << QVariantMap{{QStringLiteral("ID_EMPLEADO"), 1},
                                             {QStringLiteral("ID_USUARIO"), 1},
                                             {QStringLiteral("FECHA_INICIO"), QDate(2024, 4, 1)},
                                             {QStringLiteral("DIAS"), 5}};
    QTest::newRow("embargo") << "EMBARGOS_EMPLEADOS"
                             << "ID_EMBARGO"
                             << "GEN_EMBARGOS_EMPLEADOS_ID"
                             << QVariantMap{
                                    {QStringLiteral("ID_EMPLEADO"), 1},
                                    {QStringLiteral("DESCRIPCION"), QStringLiteral("Pensión alimentaria")},
                                    {QStringLiteral("MONTO"), 100000.0},
                                    {QStringLiteral("IMPORTE_PAGO"), 25000.0}};
    QTest::newRow("incapacidad")
        << "INCAPACIDADES"
        << "ID_INCAPACIDAD"
        << "GEN_INCAPACIDADES_ID"
        << QVariantMap{{QStringLiteral("ID_PERSONAL"), 1},
                       {QStringLiteral("NO_AVISO"), QStringLiteral("A-0001")},
                       {QStringLiteral("CENTRO_ASISTENCIA"), QStringLiteral("Clínica Central")},
                       {QStringLiteral("MEDICO_TRATANTE"), QStringLiteral("Dra. Núñez")},
                       {QStringLiteral("CODIGO_MEDICO"), QStringLiteral("MED-123")},
                       {QStringLiteral("NUMERO_SEGURO_SOCIAL"), QStringLiteral("1-1234-0567")},
                       {QStringLiteral("FECHA_DESDE"), QDate(2024, 5, 1)},
                       {QStringLiteral("FECHA_HASTA"), QDate(2024, 5, 3)},
                       {QStringLiteral("FECHA_EMISION"), QDate(2024, 5, 1)}};
}

// Imports and dialogs write these rows by statements that leave the key out, or name it with
// no value; the database has to give the key, and must not draw one for a row that has it.
void TestSchema::rowInsertedWithoutKeyGetsNextGeneratorValue() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, generator);
    QFETCH(QVariantMap, values);
    TestDatabase db;
    db::Connection& c = db.connection();
    // A separate database, so moving the generator to 41 and inserting rows leave the shared
    // installed database alone.
    STORE(db.exec(QStringLiteral("set generator %1 to 41").arg(generator)));

    // The order matters. Leaving the key out draws 42, binding it as null draws 43, and a given
    // 500 is stored as it is without drawing, so the generator stays at 43.
    QVariant keyLeftOut, keyNull, keyGiven;
    STORE(keyLeftOut = insertRow(c, table, values, key));
    STORE(keyNull = insertRow(c, table, with(values, key, QVariant()), key));
    STORE(keyGiven = insertRow(c, table, with(values, key, 500), key));
    QCOMPARE(keyLeftOut.toLongLong(), 42LL);
    QCOMPARE(keyNull.toLongLong(), 43LL);
    QCOMPARE(keyGiven.toLongLong(), 500LL);
    QCOMPARE(generatorValue(c, generator), 43LL);
    // The rows hold exactly these three keys, so a drawn value never overwrote the given one.
    QCOMPARE(firstColumn(c, QStringLiteral("select %1 from %2 order by 1").arg(key, table)),
             QStringList({QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("500")}));
}

// Per table there are three rows. The first is stored. The second shares the column that used to
// tell rows apart but differs in the whole key, and must be stored. The third differs only outside
// the key and must be refused.
void TestSchema::repeatedTableObjectKeyIsKeptButWholeKeyIsUnique_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("first");
    QTest::addColumn<QVariantMap>("sharingOldKey");
    QTest::addColumn<QVariantMap>("sameWholeKey");

    // Run copies of one concept for two employees share ID_CONCEPTO.
    const QVariantMap copy{{QStringLiteral("ID_CONCEPTO"), 5},
                           {QStringLiteral("ID_LIQUIDACION"), 1},
                           {QStringLiteral("ID_PERSONAL"), 1},
                           {QStringLiteral("CODIGO"), QStringLiteral("101")},
                           {QStringLiteral("DESCRIPCION"), QStringLiteral("Salario ordinario")},
                           {QStringLiteral("FORMULA"), QStringLiteral("BASICO")},
                           {QStringLiteral("ID_EMPRESA"), 1}};
    // The second row changes ID_PERSONAL to 2, so its key (1, 2, '101') is new. The third only
    // changes ID_CONCEPTO, so its key (1, 1, '101') repeats the first row's.
    QTest::newRow("CONCEPTOS_LIQUIDACION")
        << "CONCEPTOS_LIQUIDACION" << copy << with(copy, QStringLiteral("ID_PERSONAL"), 2)
        << with(copy, QStringLiteral("ID_CONCEPTO"), 0);

    // An employee contributes to the association in every run.
    const QVariantMap contribution{{QStringLiteral("ID_PERSONAL"), 1},
                                   {QStringLiteral("ID_LIQUIDACION"), 1},
                                   {QStringLiteral("COD_ASOCIACION"), QStringLiteral("ASO01")},
                                   {QStringLiteral("PORC_APORTE_EMP"), 5},
                                   {QStringLiteral("IMP_APORTE_EMP"), 5000.0},
                                   {QStringLiteral("PORC_APORTE_EMPRE"), 3},
                                   {QStringLiteral("IMP_APORTE_EMPRE"), 3000.0}};
    // Another run (ID_LIQUIDACION 2) is a new key. A different amount for the same run, employee
    // and association is refused.
    QTest::newRow("HISTORICO_PAGOS_ASO")
        << "HISTORICO_PAGOS_ASO" << contribution << with(contribution, QStringLiteral("ID_LIQUIDACION"), 2)
        << with(contribution, QStringLiteral("IMP_APORTE_EMP"), 10.0);

    // A garnishment key beyond the small-integer range is a key like any other.
    const QVariantMap payment{{QStringLiteral("ID_PERSONAL"), 1},
                              {QStringLiteral("ID_LIQUIDACION"), 1},
                              {QStringLiteral("ID_EMBARGO"), 70000},
                              {QStringLiteral("MONTO"), 100.0},
                              {QStringLiteral("SALDO_ACTUAL"), 900.0}};
    QTest::newRow("HISTORICO_PAGOS_EMBAR")
        << "HISTORICO_PAGOS_EMBAR" << payment
        << with(with(payment, QStringLiteral("ID_LIQUIDACION"), 2), QStringLiteral("SALDO_ACTUAL"), 800.0)
        << with(payment, QStringLiteral("SALDO_ACTUAL"), 800.0);

    // A weekday of a schedule may hold several periods (a split shift), each once.
    const QVariantMap day{
        {QStringLiteral("ID_HORARIO"), 1}, {QStringLiteral("DIA"), 0}, {QStringLiteral("ID_PERIODO"), 1}};
    // The third row is the first one unchanged, a plain duplicate of the whole three-column key.
    QTest::newRow("DIAS_HORARIOS") << "DIAS_HORARIOS" << day << with(day, QStringLiteral("ID_PERIODO"), 2)
                                   << day;

    // A schedule is given to many employees, and an employee holds each order number once.
    const QVariantMap assignment{{QStringLiteral("ID_EMPLEADO"), 1},
                                 {QStringLiteral("ID_HORARIO"), 1},
                                 {QStringLiteral("ORDEN"), 1},
                                 {QStringLiteral("FECHA_INICIO"), QDate(2024, 1, 8)}};
    // The third row moves employee 1's order 1 to another schedule; (ID_EMPLEADO, ORDEN) repeats,
    // so it is refused.
    QTest::newRow("HORARIOS_EMPLEADOS")
        << "HORARIOS_EMPLEADOS" << assignment << with(assignment, QStringLiteral("ID_EMPLEADO"), 2)
        << with(assignment, QStringLiteral("ID_HORARIO"), 2);
}

// These tables used to be reached by a column that repeats; their keys now tell rows apart.
void TestSchema::repeatedTableObjectKeyIsKeptButWholeKeyIsUnique() {
    QFETCH(QString, table);
    QFETCH(QVariantMap, first);
    QFETCH(QVariantMap, sharingOldKey);
    QFETCH(QVariantMap, sameWholeKey);
    TestDatabase db;
    db::Connection& c = db.connection();

    // STORE turns a refusal of the first two rows into a test failure with the server's message.
    STORE(insertRow(c, table, first));
    STORE(insertRow(c, table, sharingOldKey));
    try {
        insertRow(c, table, sameWholeKey);
        QFAIL("a second row with the same key was stored");
    } catch (const db::Error& e) {
        // Any other database error, such as a missing NOT NULL value, also fails here, so only a
        // real key clash passes.
        QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
    }
    // The refused insert left nothing behind; exactly the first two rows remain.
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from %1").arg(table)), 2LL);
}

void TestSchema::loginNameIsUnique() {
    TestDatabase db;
    db::Connection& c = db.connection();
    const QVariantMap user{{QStringLiteral("ID_USUARIO"), 1},
                           {QStringLiteral("USUARIO"), QStringLiteral("mrodriguez")},
                           {QStringLiteral("NOMBRE"), QStringLiteral("Marta Rodríguez")}};
    STORE(insertRow(c, QStringLiteral("USUARIOS"), user));
    try {
        // The ID differs, so the primary key is not what refuses this row. Only a uniqueness rule
        // on the login name can.
        insertRow(c, QStringLiteral("USUARIOS"), with(user, QStringLiteral("ID_USUARIO"), 2));
        QFAIL("two users with the same login name were stored");
    } catch (const db::Error& e) {
        QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
    }
    // A different login name is accepted, so the rule concerns USUARIO and not the rest of the
    // row.
    STORE(insertRow(c, QStringLiteral("USUARIOS"),
                    with(with(user, QStringLiteral("ID_USUARIO"), 3), QStringLiteral("USUARIO"),
                         QStringLiteral("jmora"))));
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from usuarios")), 2LL);
}

void TestSchema::newRowsGetTheirDefaults() {
    TestDatabase db;
    db::Connection& c = db.connection();
    const QVariantMap profileRow{{QStringLiteral("ID_PERFIL"), 1},
                                 {QStringLiteral("DESCRIPCION"), QStringLiteral("Consulta")}};
    // The profile row names none of its seven NOT NULL module flags. The insert succeeds only if
    // each one gets a default, and the check below expects 'N', denying every module.
    STORE(insertRow(c, QStringLiteral("PERFILES"), profileRow));
    STORE(insertRow(c, QStringLiteral("EMPRESAS"), aCompany()));
    STORE(insertRow(c, QStringLiteral("PERSONAL"), anEmployee()));

    const auto profile =
        select(c, QStringLiteral("select mod_personal, mod_empresas, mod_conceptos, mod_liquidaciones,"
                                 " mod_impre_recibos, mod_reportes, mod_configuraciones from perfiles"));
    QCOMPARE(profile.size(), std::size_t(1));
    for (const QVariant& flag : profile.front())
        QCOMPARE(flag.toString(), QStringLiteral("N"));
    // The company row omitted CONSECUTIVO_BANCARIO; its default is 1.
    QCOMPARE(scalar(c, QStringLiteral("select consecutivo_bancario from empresas")), 1LL);
    QCOMPARE(firstColumn(c, QStringLiteral("select activo from personal")), QStringList{QStringLiteral("S")});
}

// Value 0 goes against the rule that the consecutive must be at least 1. Any database error counts
// as the refusal, and the count afterwards proves nothing was stored.
void TestSchema::consecutivoBancarioBelowOneIsRefused() {
    TestDatabase db;
    db::Connection& c = db.connection();
    try {
        insertRow(c, QStringLiteral("EMPRESAS"), with(aCompany(), QStringLiteral("CONSECUTIVO_BANCARIO"), 0));
        QFAIL("a company with bank consecutive 0 was stored");
    } catch (const db::Error&) {
    }
    QCOMPARE(scalar(c, QStringLiteral("select count(*) from empresas")), 0LL);
}

// One entry per catalogue that a clerk must be able to pick, checked by presence and not by the
// full list.
void TestSchema::catalogueHoldsWhatAClerkPicksFrom_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("oneEntry");
    QTest::newRow("ESTADO_CIVIL") << "ESTADO_CIVIL"
                                  << "DESCRIPCION"
                                  << "Casado(a)";
    QTest::newRow("TIPO_DOCUMENTO") << "TIPO_DOCUMENTO"
                                    << "DOCUMENTO"
                                    << "Cédula de identidad";
    QTest::newRow("TIPO_EMPRESAS") << "TIPO_EMPRESAS"
                                   << "DESCRIPCION"
                                   << "Sociedad Anónima";
    QTest::newRow("ACTIVIDADES") << "ACTIVIDADES"
                                 << "DESCRIPCION"
                                 << "Construcción";
    QTest::newRow("NACIONALIDADES") << "NACIONALIDADES"
                                    << "DESCRIPCION"
                                    << "Nicaragüense";
    QTest::newRow("DEPARTAMENTOS") << "DEPARTAMENTOS"
                                   << "DESCRIPCION"
                                   << "Recursos Humanos";
}

void TestSchema::catalogueHoldsWhatAClerkPicksFrom() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, oneEntry);
    const QStringList entries =
        firstColumn(installed_->connection(), QStringLiteral("select %1 from %2").arg(column, table));
    // On failure the message lists everything the table holds, joined by " | ".
    QVERIFY2(entries.contains(oneEntry), qPrintable(entries.join(QStringLiteral(" | "))));
    // Every entry must have text once trimmed: a blank or null description would show as an empty
    // choice.
    QVERIFY(!entries.contains(QString()));
}

void TestSchema::provincesAreTheSevenOfCostaRica() {
    // The order of ID_PROVINCIA is checked too, so rows stored in another order fail even with the
    // same names.
    QCOMPARE(firstColumn(installed_->connection(),
                         QStringLiteral("select nombre from provincias order by id_provincia")),
             QStringList({QStringLiteral("San José"), QStringLiteral("Alajuela"), QStringLiteral("Cartago"),
                          QStringLiteral("Heredia"), QStringLiteral("Guanacaste"),
                          QStringLiteral("Puntarenas"), QStringLiteral("Limón")}));
}

// The formula engine reads the names in the order the table returns them and replaces them in
// that order, so SUMAREM(CAN) has to come before the CAN it contains.
void TestSchema::formulaVariablesAreThePayrollVariables() {
    // The table has a single column, so select * reads the names in the order the database returns
    // them, and that order is what the engine sees.
    const QStringList names =
        firstColumn(installed_->connection(), QStringLiteral("select * from variables_conceptos"));
    QStringList sorted = names;
    sorted.sort();
    QStringList expected{
        QStringLiteral("SUMAREM(CAN)"), QStringLiteral("BASICO"),     QStringLiteral("BRUTO"),
        QStringLiteral("AGUINALDO"),    QStringLiteral("VACACIONES"), QStringLiteral("IMPUESTO_SALARIO"),
        QStringLiteral("%CATEG%"),      QStringLiteral("%CATEG2%"),   QStringLiteral("%CATEG3%"),
        QStringLiteral("IMP"),          QStringLiteral("CAN"),        QStringLiteral("AUSENCIAS")};
    expected.sort();
    // The sorted comparison proves the set is exact first. The index check then cannot pass by
    // chance on a missing name, which would give -1.
    QCOMPARE(sorted, expected);
    QVERIFY(names.indexOf(QStringLiteral("SUMAREM(CAN)")) < names.indexOf(QStringLiteral("CAN")));
}

void TestSchema::administratorsProfileAllowsEveryModule() {
    const auto profiles =
        select(installed_->connection(),
               QStringLiteral(
                   "select id_perfil, descripcion, mod_personal, mod_empresas, mod_conceptos,"
                   " mod_liquidaciones, mod_impre_recibos, mod_reportes, mod_configuraciones from perfiles"));
    QCOMPARE(profiles.size(), std::size_t(1));
    const auto& profile = profiles.front();
    QCOMPARE(profile.at(0).toInt(), 1);
    QCOMPARE(profile.at(1).toString(), QStringLiteral("Administradores"));
    // Columns from index 2 on are the seven module flags, and each must be 'S'.
    for (std::size_t i = 2; i < profile.size(); ++i)
        QCOMPARE(profile.at(i).toString(), QStringLiteral("S"));
}

void TestSchema::clockImportLayoutIsReady() {
    const auto layout = select(installed_->connection(),
                               QStringLiteral("select id_conf_csv, formato_archivo, caracter_separador,"
                                              " encierra_comillas, p_cod_empleado, p_fecha_marcacion,"
                                              " p_hora_marcacion, p_tipo_marcacion, valor_marc_entrada,"
                                              " valor_marc_salida from conf_csv"));
    QCOMPARE(layout.size(), std::size_t(1));
    const auto& row = layout.front();
    QCOMPARE(row.at(0).toInt(), 1);
    QCOMPARE(row.at(1).toInt(), 0); // format A
    QCOMPARE(row.at(2).toString(), QStringLiteral(";"));
    QCOMPARE(row.at(3).toString(), QStringLiteral("N"));
    // The employee code, date, time and mark type are read from positions 1, 2, 3 and 4 of each
    // line.
    QCOMPARE((QList<int>{row.at(4).toInt(), row.at(5).toInt(), row.at(6).toInt(), row.at(7).toInt()}),
             (QList<int>{1, 2, 3, 4}));
    // 'E' in the mark-type field means an entry and 'S' an exit.
    QCOMPARE(row.at(8).toString(), QStringLiteral("E"));
    QCOMPARE(row.at(9).toString(), QStringLiteral("S"));
}

// The installation holds a profile but no user; the first user is created by the program.
void TestSchema::newDatabaseHasNoUsers() {
    QCOMPARE(scalar(installed_->connection(), QStringLiteral("select count(*) from usuarios")), 0LL);
}

void TestSchema::generatorStandsAtOrPastLargestKey_data() {
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    // One data row per generator, named after the generator, from the same list that
    // generatorsAreExactlyTheExpectedOnes checks.
    for (const GeneratorSpec& g : kGenerators)
        QTest::newRow(g.generator) << QString::fromLatin1(g.generator) << QString::fromLatin1(g.table)
                                   << QString::fromLatin1(g.keyColumn);
}

// The first row a clerk adds draws the next value: it must not collide with a row that came
// with the installation.
void TestSchema::generatorStandsAtOrPastLargestKey() {
    QFETCH(QString, generator);
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    db::Connection& c = installed_->connection();
    // An empty table gives 0 through coalesce, so a generator at its starting value passes. A
    // table delivered with keys up to 7 needs the generator at 7 or more, so the next draw gives
    // at least 8.
    const qlonglong largest =
        scalar(c, QStringLiteral("select coalesce(max(%1), 0) from %2").arg(keyColumn, table));
    // The failure message reads the generator a second time. Both reads use a step of 0, so they
    // return the same value.
    QVERIFY2(generatorValue(c, generator) >= largest,
             qPrintable(QStringLiteral("%1 stands at %2, %3 holds key %4")
                            .arg(generator)
                            .arg(generatorValue(c, generator))
                            .arg(table)
                            .arg(largest)));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
