-- Veltrax5 database: tables, generators, keys, key triggers and the rule that keeps the receipt
-- lines of closed runs as their closing recorded them.
--
-- The program creates the database (character set WIN1252, SQL dialect 3) and runs this
-- script on it, then the data a new installation starts with (datos_iniciales.sql).
--
-- Column types:
--   whole numbers        INTEGER, SMALLINT or BIGINT as wide as the program reads them
--   text                 VARCHAR(n), n in characters (one byte each in WIN1252)
--   amounts, quantities  NUMERIC(18,4). The program sums money as fixed point with four
--                        decimals, so no amount is stored in floating point: an exact column
--                        keeps what was computed, to the last ten-thousandth.
--   date and time        DATE, TIME or TIMESTAMP
--   pictures             BLOB SUB_TYPE 0
--
-- Every table has a primary key. Most keys are drawn by the program from the generator of
-- the table when a row is added (CONCEPTOS_LIQUIDACION names GEN_CONCEPTOS_ID but keeps the
-- key of the copied concept). Policy numbers, employer numbers and association codes are typed
-- keys. The run copies, the payment histories, the schedule days and the schedules of employees
-- are keyed by the columns that tell one row from another.
-- Five tables also get rows from statements that leave the key out: their BEFORE INSERT
-- triggers draw it from the generator when it arrives NULL, and keep a key that was given.
-- Foreign keys only where a window must know that a row is in use (see the end of the file).

-- Generators

CREATE GENERATOR GEN_EMPRESAS_ID;
CREATE GENERATOR GEN_TIPO_EMPRESAS_ID;
CREATE GENERATOR GEN_PROVINCIAS_ID;
CREATE GENERATOR GEN_ACTIVIDADES_ID;
CREATE GENERATOR GEN_CCOSTOS_ID;
CREATE GENERATOR GEN_ESTADO_CIVIL_ID;
CREATE GENERATOR GEN_TIPO_DOCUMENTO_ID;
CREATE GENERATOR GEN_NACIONALIDADES_ID;
CREATE GENERATOR GEN_CATEGORIAS_ID;
CREATE GENERATOR GEN_CATEGORIAS_DOS_ID;
CREATE GENERATOR GEN_CATEGORIAS_TRES_ID;
CREATE GENERATOR GEN_CONCEPTOS_ID;
CREATE GENERATOR GEN_USUARIOS_ID;
CREATE GENERATOR GEN_PERSONAL_ID;
CREATE GENERATOR GEN_DIAS_FESTIVOS_ID;
CREATE GENERATOR GEN_VACACIONES_ID;
CREATE GENERATOR GEN_JUSTIFI_AUSEN_ID;
CREATE GENERATOR GEN_JUSTIFI_ASIS_ID;
CREATE GENERATOR GEN_RECIBOS_ID;
CREATE GENERATOR GEN_ID_LIQUIDACION;
CREATE GENERATOR GEN_INCAPACIDADES_ID;
CREATE GENERATOR GEN_ASISTENCIA_ID;
CREATE GENERATOR GEN_AUSENCIAS_ID;
CREATE GENERATOR GEN_PERIODOS_ID;
CREATE GENERATOR GEN_HORARIOS_ID;
CREATE GENERATOR GEN_DEPARTAMENTOS_ID;
CREATE GENERATOR GEN_EMBARGOS_EMPLEADOS_ID;
CREATE GENERATOR GEN_PERFILES_ID;

-- Companies, their catalogues, users and access profiles, company sub-tables

CREATE TABLE EMPRESAS (
    ID_EMPRESA             INTEGER NOT NULL,
    RAZON_SOCIAL           VARCHAR(40) NOT NULL,
    DOMICILIO              VARCHAR(60) NOT NULL,
    LOCALIDAD              VARCHAR(40) NOT NULL,
    CAJA                   VARCHAR(60),
    NRO_INSCRIPCION        VARCHAR(30) NOT NULL,
    COD_FISCAL             VARCHAR(20),
    TELEFONO               VARCHAR(20) NOT NULL,
    ID_PROVINCIA           SMALLINT NOT NULL,
    ID_ACTIVIDAD           SMALLINT NOT NULL,
    ID_TIPOEMPRESA         SMALLINT NOT NULL,
    LOGOTIPO               BLOB SUB_TYPE 0,
    IMG_FIRMA              BLOB SUB_TYPE 0,
    INICIO_ACTIVIDAD       DATE,
    INGRESOS_BRUTOS        VARCHAR(20),
    NRO_ANSES              VARCHAR(20),
    CEDULA_CUIT            VARCHAR(25),
    ACTIVA                 VARCHAR(1),
    TIPO_RECIBO            SMALLINT,
    LUGARPAGO              VARCHAR(100),
    PERIODO                VARCHAR(10),
    PERIODO_RECIBOS        VARCHAR(50),
    PERIODO_DEPOSITADO     VARCHAR(50),
    BANCO                  VARCHAR(50),
    FECHA_PAGO             DATE,
    FECHA_DEPOSITO         DATE,
    ULTIMO_RECIBO          INTEGER,
    USA_FIRMA              VARCHAR(1),
    LEYENPIE               VARCHAR(200),
    RECIBO_CUSTOM          VARCHAR(255),
    EMPRESA_ACTIVA         VARCHAR(1) NOT NULL,
    LIQ_ACTIVA             INTEGER,
    SEGREGADO_SS           VARCHAR(20),
    SECTOR_SS              VARCHAR(20),
    SUCURSAL_ADSCRITA_SS   VARCHAR(20),
    CONSECUTIVO_BANCARIO   INTEGER DEFAULT 1 NOT NULL,
    TELFONO_FAX            VARCHAR(20),
    CONSTRAINT PK_EMPRESAS PRIMARY KEY (ID_EMPRESA),
    CONSTRAINT CK_EMPRESAS_CONSECUTIVO CHECK (CONSECUTIVO_BANCARIO >= 1)
);

CREATE TABLE TIPO_EMPRESAS (
    ID_TIPOEMPRESA   INTEGER NOT NULL,
    DESCRIPCION      VARCHAR(40) NOT NULL,
    CONSTRAINT PK_TIPO_EMPRESAS PRIMARY KEY (ID_TIPOEMPRESA)
);

CREATE TABLE PROVINCIAS (
    ID_PROVINCIA   INTEGER NOT NULL,
    NOMBRE         VARCHAR(30) NOT NULL,
    CONSTRAINT PK_PROVINCIAS PRIMARY KEY (ID_PROVINCIA)
);

CREATE TABLE ACTIVIDADES (
    ID_ACTIVIDAD   INTEGER NOT NULL,
    DESCRIPCION    VARCHAR(150) NOT NULL,
    CONSTRAINT PK_ACTIVIDADES PRIMARY KEY (ID_ACTIVIDAD)
);

CREATE TABLE ESTADO_CIVIL (
    ID_ESTADOCIVIL   INTEGER NOT NULL,
    DESCRIPCION      VARCHAR(30) NOT NULL,
    CONSTRAINT PK_ESTADO_CIVIL PRIMARY KEY (ID_ESTADOCIVIL)
);

CREATE TABLE TIPO_DOCUMENTO (
    ID_TIPO_DOC   INTEGER NOT NULL,
    DOCUMENTO     VARCHAR(40),
    CONSTRAINT PK_TIPO_DOCUMENTO PRIMARY KEY (ID_TIPO_DOC)
);

CREATE TABLE NACIONALIDADES (
    ID_NACIONALIDAD   INTEGER NOT NULL,
    DESCRIPCION       VARCHAR(100) NOT NULL,
    CODIGO_AREA       VARCHAR(12),
    CONSTRAINT PK_NACIONALIDADES PRIMARY KEY (ID_NACIONALIDAD)
);

CREATE TABLE DEPARTAMENTOS (
    ID_DEPARTAMENTOS   INTEGER NOT NULL,
    DESCRIPCION        VARCHAR(40),
    CONSTRAINT PK_DEPARTAMENTOS PRIMARY KEY (ID_DEPARTAMENTOS)
);

-- CLAVE holds an Argon2id hash string (up to 128 bytes) or, in rows written before
-- passwords were hashed, the password as typed. Login names are unique.
CREATE TABLE USUARIOS (
    ID_USUARIO   INTEGER NOT NULL,
    NOMBRE       VARCHAR(40),
    TELEFONO     VARCHAR(15),
    DIRECCION    VARCHAR(32),
    EMAIL        VARCHAR(32),
    CELULAR      VARCHAR(16),
    PERFIL       INTEGER,
    USUARIO      VARCHAR(40),
    CLAVE        VARCHAR(128),
    CONSTRAINT PK_USUARIOS PRIMARY KEY (ID_USUARIO),
    CONSTRAINT UQ_USUARIOS_USUARIO UNIQUE (USUARIO)
);

CREATE TABLE PERFILES (
    ID_PERFIL             INTEGER NOT NULL,
    DESCRIPCION           VARCHAR(80) NOT NULL,
    MOD_PERSONAL          VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_EMPRESAS          VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_CONCEPTOS         VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_LIQUIDACIONES     VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_IMPRE_RECIBOS     VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_REPORTES          VARCHAR(1) DEFAULT 'N' NOT NULL,
    MOD_CONFIGURACIONES   VARCHAR(1) DEFAULT 'N' NOT NULL,
    CONSTRAINT PK_PERFILES PRIMARY KEY (ID_PERFIL)
);

CREATE TABLE CCOSTOS (
    ID_CCOSTOS   INTEGER NOT NULL,
    ID_EMPRESA   INTEGER,
    NOMBRE       VARCHAR(40) NOT NULL,
    CUENTA       VARCHAR(20) NOT NULL,
    CONSTRAINT PK_CCOSTOS PRIMARY KEY (ID_CCOSTOS)
);

CREATE TABLE CATEGORIAS (
    ID_CATEGORIA   INTEGER NOT NULL,
    DESCRIPCION    VARCHAR(40),
    ID_EMPRESA     INTEGER NOT NULL,
    VALOR          NUMERIC(18,4) NOT NULL,
    CONSTRAINT PK_CATEGORIAS PRIMARY KEY (ID_CATEGORIA)
);

CREATE TABLE CATEGORIAS_DOS (
    DESCRIPCION    VARCHAR(40),
    ID_EMPRESA     INTEGER NOT NULL,
    VALOR          NUMERIC(18,4) NOT NULL,
    ID_CATEGORIA   INTEGER NOT NULL,
    CONSTRAINT PK_CATEGORIAS_DOS PRIMARY KEY (ID_CATEGORIA)
);

CREATE TABLE CATEGORIAS_TRES (
    DESCRIPCION    VARCHAR(40),
    ID_EMPRESA     INTEGER NOT NULL,
    VALOR          NUMERIC(18,4) NOT NULL,
    ID_CATEGORIA   INTEGER NOT NULL,
    CONSTRAINT PK_CATEGORIAS_TRES PRIMARY KEY (ID_CATEGORIA)
);

CREATE TABLE POLIZAS_EMPRESAS (
    ID_EMPRESA    INTEGER NOT NULL,
    NRO_POLIZA    VARCHAR(40) NOT NULL,
    DESCRIPCION   VARCHAR(100) NOT NULL,
    CONSTRAINT PK_POLIZAS_EMPRESAS PRIMARY KEY (ID_EMPRESA, NRO_POLIZA)
);

CREATE TABLE NUMEROS_PATRONALES (
    ID_EMPRESA     INTEGER NOT NULL,
    NRO_PATRONAL   VARCHAR(40) NOT NULL,
    CONSTRAINT PK_NUMEROS_PATRONALES PRIMARY KEY (NRO_PATRONAL)
);

-- Employees, garnishments, pay concepts, pay runs, receipt lines, payment history

CREATE TABLE PERSONAL (
    ID_PERSONAL               INTEGER NOT NULL,
    ID_EMPRESA                INTEGER NOT NULL,
    NOMBRES                   VARCHAR(50) NOT NULL,
    PRIMER_APELLIDO           VARCHAR(30) NOT NULL,
    SEGUNDO_APELLIDO          VARCHAR(30),
    ID_ESTADO_CIVIL           INTEGER NOT NULL,
    ID_TIPO_DOCUMENTO         INTEGER NOT NULL,
    NUMERO_DOCUMENTO          VARCHAR(40) NOT NULL,
    ID_CATEGORIA              INTEGER,
    TAREA_ASIGNADA            VARCHAR(100),
    FECHA_INGRESO             TIMESTAMP NOT NULL,
    FECHA_EGRESO              TIMESTAMP,
    ID_NACIONALIDAD           INTEGER NOT NULL,
    FECHA_NACIMIENTO          DATE NOT NULL,
    COD_INTERNO               VARCHAR(40),
    NUMERO_CUENTA             VARCHAR(40),
    FOTOGRAFIA                BLOB SUB_TYPE 0,
    DIRECCION                 VARCHAR(255) NOT NULL,
    NUMERO_TELEFONO           VARCHAR(20) NOT NULL,
    NUMERO_CELULAR            VARCHAR(20),
    NUMERO_TELEFONO_EMER      VARCHAR(20),
    GENERO                    INTEGER NOT NULL,
    CALIFICACION              VARCHAR(100),
    NACIONALIDAD              VARCHAR(50),
    ID_ACTIVIDAD              INTEGER,
    ID_ZONA                   INTEGER,
    ID_OBRASOCIAL             INTEGER,
    GRUPOFAMILIAR             SMALLINT,
    ADHERENTES                SMALLINT,
    PERIODO                   SMALLINT,
    BASICO                    NUMERIC(18,4),
    SUMAFIJA1                 NUMERIC(18,4),
    SUMAFIJA2                 NUMERIC(18,4),
    SUMAFIJA3                 NUMERIC(18,4),
    SUMAFIJA4                 NUMERIC(18,4),
    LUGARPAGO                 VARCHAR(200),
    SECCION                   VARCHAR(50),
    OBSERVACIONES             VARCHAR(1000),
    ID_SITUACION              INTEGER,
    ID_CONDICION              INTEGER,
    LOCALIDAD                 VARCHAR(100),
    DIRECCION_NRO             VARCHAR(20),
    DIRECCION_PISO            VARCHAR(10),
    DIRECCION_DPTO            VARCHAR(10),
    ANTIG_RECONOCIDA          NUMERIC(18,4),
    REGIMEN                   SMALLINT,
    NCATEG                    SMALLINT,
    ADELANTOS                 NUMERIC(18,4),
    LUGAR_TRABAJO             VARCHAR(100),
    ID_PROVINCIA              INTEGER,
    LEGAJO                    VARCHAR(10),
    CEDULA_CUIT               VARCHAR(25),
    ID_MODALIDAD              INTEGER,
    CUENTA                    VARCHAR(50),
    NUMREC                    INTEGER,
    CORREO_ELECTRONICO        VARCHAR(70),
    DIAS_VACACIONES_HABILES   SMALLINT NOT NULL,
    EMPLEADO_CONFIANZA        VARCHAR(1) NOT NULL,
    ID_DEPARTAMENTO           INTEGER,
    PERTENECE_ASOCIACION      VARCHAR(1) NOT NULL,
    COD_ASOCIACION_SOLID      VARCHAR(6),
    COD_REFERENCIA_BANCO      VARCHAR(50) NOT NULL,
    TIPO_ID_SEGURO            VARCHAR(2),
    NRO_ASEGURADO_SEGURO      VARCHAR(60),
    TIPO_JORNADA_SEGURO       SMALLINT,
    DIAS_TRABAJADOS_SEGURO    INTEGER,
    COD_OCUPACION_SEGURO      VARCHAR(6),
    REGISTRADO_SEGURO         VARCHAR(1),
    COD_POLIZA_EMPLEADO       VARCHAR(40),
    COD_OCUPACION_SS          VARCHAR(4),
    CLASE_SEGURO_SS           VARCHAR(4),
    TIPO_JORNADA_SS           VARCHAR(4),
    ACTIVO                    VARCHAR(1) DEFAULT 'S' NOT NULL,
    ID_ESCALAFON              SMALLINT NOT NULL,
    NRO_CATEGORIA             SMALLINT NOT NULL,
    CONSTRAINT PK_PERSONAL PRIMARY KEY (ID_PERSONAL)
);

CREATE TABLE EMBARGOS_EMPLEADOS (
    ID_EMPLEADO    INTEGER,
    ID_EMBARGO     INTEGER NOT NULL,
    DESCRIPCION    VARCHAR(200) NOT NULL,
    MONTO          NUMERIC(18,4) NOT NULL,
    IMPORTE_PAGO   NUMERIC(18,4) NOT NULL,
    CONSTRAINT PK_EMBARGOS_EMPLEADOS PRIMARY KEY (ID_EMBARGO)
);

CREATE TABLE CONCEPTOS (
    ID_CONCEPTO        INTEGER NOT NULL,
    CODIGO             VARCHAR(10) NOT NULL,
    DESCRIPCION        VARCHAR(100) NOT NULL,
    FORMULA            VARCHAR(255) NOT NULL,
    TIPO               INTEGER,
    TITULO_IMPRESION   VARCHAR(150),
    ID_EMPRESA         INTEGER,
    IMPRIMIR           VARCHAR(1),
    QUINCENA           SMALLINT,
    TIPO_SIJP          SMALLINT,
    CONSTRAINT PK_CONCEPTOS PRIMARY KEY (ID_CONCEPTO)
);

-- VARIABLE is a reserved word: statements that name the column must quote it.
CREATE TABLE VARIABLES_CONCEPTOS (
    "VARIABLE" VARCHAR(40) NOT NULL,
    CONSTRAINT PK_VARIABLES_CONCEPTOS PRIMARY KEY ("VARIABLE")
);

CREATE TABLE LIQUIDACIONES (
    ID_LIQUIDACION       INTEGER NOT NULL,
    COD_IDENTIFICADOR    BIGINT,
    PERIODO_LIQUIDADO    VARCHAR(40),
    FECHA_DE_PAGO        DATE,
    TIPO_LIQUIDACION     VARCHAR(20),
    NRO_RECIBO_INI       INTEGER,
    NRO_LEY              VARCHAR(10),
    PERIODO_DEPOSITADO   VARCHAR(20),
    BANCO                VARCHAR(32),
    FECHA_DEPOSITO       DATE,
    DEPOSITADO_CUENTA    SMALLINT,
    COMENTARIOS          VARCHAR(120),
    ACTIVA               VARCHAR(1) NOT NULL,
    ID_EMPRESA           INTEGER,
    FECHA_DESDE          DATE,
    FECHA_HASTA          DATE,
    CONSTRAINT PK_LIQUIDACIONES PRIMARY KEY (ID_LIQUIDACION)
);

-- ITEM holds a concept code (as wide as CONCEPTOS.CODIGO), or ASO / EMB.
CREATE TABLE RECIBOS (
    ID_RECIBOS       INTEGER NOT NULL,
    ID_PERSONAL      INTEGER NOT NULL,
    ID_LIQUIDACION   INTEGER,
    CONCEPTO         VARCHAR(100),
    FORMULA          VARCHAR(255),
    CANTIDAD         NUMERIC(18,4),
    IMPPARCIAL       NUMERIC(18,4),
    IMPORTE          NUMERIC(18,4),
    TIPO             INTEGER,
    IMPRIMIR         VARCHAR(1),
    TIPOSIJP         INTEGER,
    ID_EMPRESA       INTEGER,
    ITEM             VARCHAR(10),
    CONSTRAINT PK_RECIBOS PRIMARY KEY (ID_RECIBOS)
);

-- Run copy of a concept, one per receipt line of an employee in a closed run.
-- ID_CONCEPTO repeats across runs and employees (0 when the concept is gone),
-- while a receipt holds each concept code once: the code identifies the copy.
CREATE TABLE CONCEPTOS_LIQUIDACION (
    ID_CONCEPTO        INTEGER NOT NULL,
    ID_LIQUIDACION     INTEGER NOT NULL,
    CODIGO             VARCHAR(10) NOT NULL,
    DESCRIPCION        VARCHAR(100) NOT NULL,
    FORMULA            VARCHAR(255) NOT NULL,
    TIPO               INTEGER,
    TITULO_IMPRESION   VARCHAR(150),
    ID_EMPRESA         INTEGER NOT NULL,
    IMPRIMIR           VARCHAR(1),
    QUINCENA           SMALLINT,
    TIPO_SIJP          SMALLINT,
    ID_PERSONAL        INTEGER NOT NULL,
    CONSTRAINT PK_CONCEPTOS_LIQUIDACION PRIMARY KEY (ID_LIQUIDACION, ID_PERSONAL, CODIGO)
);

CREATE TABLE ASOCIACIONES_SOLIDARISTAS (
    ID_EMPRESA          INTEGER NOT NULL,
    COD_ASOCIACION      VARCHAR(6) NOT NULL,
    NOMBRE              VARCHAR(100) NOT NULL,
    PORC_APORTE_EMPRE   INTEGER NOT NULL,
    PORC_APORTE_EMP     INTEGER NOT NULL,
    CONSTRAINT PK_ASOCIACIONES_SOLIDARISTAS PRIMARY KEY (COD_ASOCIACION)
);

-- One contribution per association line of an employee in a closed run.
CREATE TABLE HISTORICO_PAGOS_ASO (
    ID_PERSONAL         INTEGER NOT NULL,
    PORC_APORTE_EMP     SMALLINT NOT NULL,
    IMP_APORTE_EMP      NUMERIC(18,4) NOT NULL,
    PORC_APORTE_EMPRE   INTEGER NOT NULL,
    IMP_APORTE_EMPRE    NUMERIC(18,4) NOT NULL,
    COD_ASOCIACION      VARCHAR(6) NOT NULL,
    FECHA_HORA          TIMESTAMP,
    ID_LIQUIDACION      INTEGER NOT NULL,
    CONSTRAINT PK_HISTORICO_PAGOS_ASO PRIMARY KEY (ID_LIQUIDACION, ID_PERSONAL, COD_ASOCIACION)
);
-- The status window and the report read one employee's contributions at a time.
CREATE INDEX IX_HIST_PAGOS_ASO_PERSONAL ON HISTORICO_PAGOS_ASO (ID_PERSONAL, FECHA_HORA);

-- One payment per garnishment line of an employee in a closed run.
CREATE TABLE HISTORICO_PAGOS_EMBAR (
    ID_PERSONAL      INTEGER NOT NULL,
    ID_LIQUIDACION   INTEGER NOT NULL,
    MONTO            NUMERIC(18,4) NOT NULL,
    ID_EMBARGO       INTEGER NOT NULL,
    SALDO_ACTUAL     NUMERIC(18,4) NOT NULL,
    FECHA            DATE,
    HORA             TIME,
    CONSTRAINT PK_HISTORICO_PAGOS_EMBAR PRIMARY KEY (ID_LIQUIDACION, ID_PERSONAL, ID_EMBARGO)
);
CREATE INDEX IX_HIST_PAGOS_EMBAR_PERSONAL ON HISTORICO_PAGOS_EMBAR (ID_PERSONAL, FECHA);

-- Attendance, leave, holidays, shift periods, schedules, clock-import layout

CREATE TABLE ASISTENCIA (
    ID_PERSONAL        INTEGER NOT NULL,
    FECHA              DATE NOT NULL,
    TIPO_MARCA         INTEGER NOT NULL,
    HORA_MARCA         TIME NOT NULL,
    ID_ASISTENCIA      INTEGER NOT NULL,
    ESTADO_MARCACION   SMALLINT NOT NULL,
    CONSTRAINT PK_ASISTENCIA PRIMARY KEY (ID_ASISTENCIA)
);

CREATE TABLE JUSTIFI_ASIS (
    ID_JUSTIFI_ASIS       INTEGER NOT NULL,
    FECHA                 DATE NOT NULL,
    ID_ASISTENCIA         INTEGER NOT NULL,
    COMENTARIOS           VARCHAR(255),
    ID_PERSONAL_JUSTIFI   INTEGER NOT NULL,
    CONSTRAINT PK_JUSTIFI_ASIS PRIMARY KEY (ID_JUSTIFI_ASIS)
);

CREATE TABLE AUSENCIAS (
    ID_AUSENCIA   INTEGER NOT NULL,
    ID_PERSONAL   INTEGER NOT NULL,
    FECHA         DATE NOT NULL,
    JUSTIFICADA   VARCHAR(1) NOT NULL,
    CONSTRAINT PK_AUSENCIAS PRIMARY KEY (ID_AUSENCIA)
);

-- An employee's absence on a day is looked up before another is entered.
CREATE INDEX IX_AUSENCIAS_PERSONAL_FECHA ON AUSENCIAS (ID_PERSONAL, FECHA);

CREATE TABLE JUSTIFI_AUSEN (
    ID_JUSTIFI_AUSEN      INTEGER NOT NULL,
    ID_AUSENCIA           INTEGER,
    COMENTARIOS           VARCHAR(255),
    ID_PERSONAL_JUSTIFI   INTEGER NOT NULL,
    CONSTRAINT PK_JUSTIFI_AUSEN PRIMARY KEY (ID_JUSTIFI_AUSEN)
);

CREATE TABLE VACACIONES (
    ID_VACACION      INTEGER NOT NULL,
    ID_EMPLEADO      INTEGER NOT NULL,
    ID_USUARIO       INTEGER NOT NULL,
    FECHA_INICIO     DATE NOT NULL,
    DIAS             INTEGER NOT NULL,
    FECHA_FINAL      DATE,
    DIAS_RESTANTES   INTEGER,
    COMENTARIOS      VARCHAR(255),
    CONSTRAINT PK_VACACIONES PRIMARY KEY (ID_VACACION)
);

CREATE TABLE INCAPACIDADES (
    ID_INCAPACIDAD         INTEGER NOT NULL,
    ID_PERSONAL            INTEGER NOT NULL,
    NO_AVISO               VARCHAR(15) NOT NULL,
    CENTRO_ASISTENCIA      VARCHAR(50) NOT NULL,
    MEDICO_TRATANTE        VARCHAR(150) NOT NULL,
    CODIGO_MEDICO          VARCHAR(10) NOT NULL,
    NUMERO_SEGURO_SOCIAL   VARCHAR(30) NOT NULL,
    FECHA_DESDE            DATE NOT NULL,
    FECHA_HASTA            DATE NOT NULL,
    FECHA_EMISION          DATE NOT NULL,
    CONSTRAINT PK_INCAPACIDADES PRIMARY KEY (ID_INCAPACIDAD)
);

CREATE TABLE DIAS_FESTIVOS (
    ID_DIA_FESTIVO   INTEGER NOT NULL,
    ID_EMPRESA       INTEGER NOT NULL,
    DESCRIPCION      VARCHAR(255) NOT NULL,
    FECHA            DATE NOT NULL,
    CONSTRAINT PK_DIAS_FESTIVOS PRIMARY KEY (ID_DIA_FESTIVO)
);

CREATE TABLE PERIODOS (
    ID_PERIODO         INTEGER NOT NULL,
    DESCRIPCION        VARCHAR(100) NOT NULL,
    HORA_ENTRADA       TIME NOT NULL,
    HORA_SALIDA        TIME NOT NULL,
    MINUTOS_TARDE      INTEGER NOT NULL,
    MINUTOS_TEMPRANO   INTEGER NOT NULL,
    CONSTRAINT PK_PERIODOS PRIMARY KEY (ID_PERIODO)
);

CREATE TABLE HORARIOS (
    ID_HORARIO       INTEGER NOT NULL,
    DESCRIPCION      VARCHAR(100) NOT NULL,
    FECHA_INICIO     DATE NOT NULL,
    FECHA_FINALIZA   DATE NOT NULL,
    NUMEROS_CICLOS   INTEGER NOT NULL,
    UNIDAD_CICLOS    SMALLINT NOT NULL,
    CONSTRAINT PK_HORARIOS PRIMARY KEY (ID_HORARIO)
);

-- The shift periods of each weekday (DIA 0 Monday to 6 Sunday) of a schedule; a split shift
-- gives a day more than one period.
CREATE TABLE DIAS_HORARIOS (
    ID_HORARIO   INTEGER NOT NULL,
    DIA          SMALLINT NOT NULL,
    ID_PERIODO   INTEGER NOT NULL,
    CONSTRAINT PK_DIAS_HORARIOS PRIMARY KEY (ID_HORARIO, DIA, ID_PERIODO)
);

-- An employee holds each order number once in the sequence of schedules.
CREATE TABLE HORARIOS_EMPLEADOS (
    ID_EMPLEADO    INTEGER NOT NULL,
    ID_HORARIO     INTEGER NOT NULL,
    ORDEN          SMALLINT NOT NULL,
    FECHA_INICIO   DATE,
    FECHA_FINAL    DATE,
    FECHA_ACTUAL   DATE,
    CONSTRAINT PK_HORARIOS_EMPLEADOS PRIMARY KEY (ID_EMPLEADO, ORDEN)
);

CREATE TABLE CONF_CSV (
    ID_CONF_CSV          INTEGER NOT NULL,
    CANTIDAD_COLUMNAS    INTEGER,
    P_COD_EMPLEADO       INTEGER,
    P_FECHA_MARCACION    INTEGER,
    P_HORA_MARCACION     INTEGER,
    P_TIPO_MARCACION     INTEGER,
    VALOR_MARC_ENTRADA   VARCHAR(10),
    VALOR_MARC_SALIDA    VARCHAR(10),
    T_COD_EMPLEADO       INTEGER,
    T_FECHA_MARCACION    INTEGER,
    T_HORA_MARCACION     INTEGER,
    T_TIPO_MARCACION     INTEGER,
    ENCIERRA_COMILLAS    VARCHAR(1) NOT NULL,
    CARACTER_SEPARADOR   VARCHAR(1),
    FORMATO_ARCHIVO      SMALLINT,
    -- How clock files write dates and times ("dd/mm/yyyy", "hh:mm"); empty: the machine's formats.
    FORMATO_FECHA        VARCHAR(20),
    FORMATO_HORA         VARCHAR(20),
    CONSTRAINT PK_CONF_CSV PRIMARY KEY (ID_CONF_CSV)
);

-- One row for each change of the data that must be made once in a database's life (conceptfix's
-- renumbering of the concept kinds), with the moment it was made.
CREATE TABLE ACTUALIZACIONES_DATOS (
    NOMBRE   VARCHAR(60) NOT NULL,
    FECHA    TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_ACTUALIZACIONES_DATOS PRIMARY KEY (NOMBRE)
);
-- Attendance marks are read by date range and by employee and day; justifications by mark.
CREATE INDEX IX_ASISTENCIA_FECHA ON ASISTENCIA (FECHA);
CREATE INDEX IX_ASISTENCIA_PERSONAL_FECHA ON ASISTENCIA (ID_PERSONAL, FECHA);
CREATE INDEX IX_JUSTIFI_ASIS_ASISTENCIA ON JUSTIFI_ASIS (ID_ASISTENCIA);

-- Keys of rows inserted without one

SET TERM ^ ;

CREATE TRIGGER ASISTENCIA_BI FOR ASISTENCIA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID_ASISTENCIA IS NULL) THEN
        NEW.ID_ASISTENCIA = NEXT VALUE FOR GEN_ASISTENCIA_ID;
END^

CREATE TRIGGER AUSENCIAS_BI FOR AUSENCIAS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID_AUSENCIA IS NULL) THEN
        NEW.ID_AUSENCIA = NEXT VALUE FOR GEN_AUSENCIAS_ID;
END^

CREATE TRIGGER VACACIONES_BI FOR VACACIONES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID_VACACION IS NULL) THEN
        NEW.ID_VACACION = NEXT VALUE FOR GEN_VACACIONES_ID;
END^

CREATE TRIGGER EMBARGOS_EMPLEADOS_BI FOR EMBARGOS_EMPLEADOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID_EMBARGO IS NULL) THEN
        NEW.ID_EMBARGO = NEXT VALUE FOR GEN_EMBARGOS_EMPLEADOS_ID;
END^

CREATE TRIGGER INCAPACIDADES_BI FOR INCAPACIDADES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID_INCAPACIDAD IS NULL) THEN
        NEW.ID_INCAPACIDAD = NEXT VALUE FOR GEN_INCAPACIDADES_ID;
END^

SET TERM ; ^

-- Receipt lines of closed runs
--
-- Closing a run records its lines once more (run copies, garnishment payments, association
-- contributions) and later balances are computed from those records: a line written into a
-- closed run afterwards would make its receipts disagree with what was paid. So every write of a
-- line, whoever makes it, is checked here, in the writer's own transaction: the line's run must
-- be the active one, before and after the change.
-- The check runs after the row is written, and the program writes in read committed transactions
-- that wait for rows another transaction has changed.
-- A closing first says so in CIERRES_EN_CURSO, in a transaction of its own committed at once, and
-- only then reads the lines. A writer whose line was written before that mark is met by the
-- closing's read, which waits for him, so the line is recorded. A writer that comes after it finds
-- the mark and is refused at once: nothing the closing holds is read on his way, so he neither
-- waits for the closing nor makes it wait. The closing removes the mark when it marks the run
-- closed, in its own transaction; one that fails removes it too.
-- A mark counts only while the transaction it names is alive (MON$TRANSACTIONS, which the engine
-- keeps): the transaction of a closing whose program was killed, or whose connection was cut, is
-- rolled back by the server, and its mark then stops nobody. The first writer that meets such a
-- mark removes it, in a transaction of its own, and goes on; a mark written by hand for a
-- transaction that is not running is ignored the same way. The program's account sees every
-- attachment of that account, so it sees the closings of every clerk.
-- Two writers, and only they, announce themselves in their transaction
-- (ESCRITURA_LIQUIDACION_CERRADA): the run history deleting a closed run or a receipt of it
-- (BORRAR) and the concept-kind utility, which changes nothing but TIPO (RENUMERAR).

CREATE TABLE CIERRES_EN_CURSO (
    ID_LIQUIDACION INTEGER NOT NULL,
    -- The closing's own transaction: only the closing that made the mark removes it on failure.
    TRANSACCION    BIGINT NOT NULL,
    INICIO         TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_CIERRES_EN_CURSO PRIMARY KEY (ID_LIQUIDACION)
);

-- Whether a closing is alive is asked of the engine by one writer at a time: every writer of the
-- run asks while the closing runs, and under load the engine answers them one after another, each
-- question taking long. A writer that comes while another is asking waits for that answer (it
-- reads this row, which the asker holds) and takes it when the question was asked after he came;
-- so the engine is asked about once for all the writers that came while it answered.

CREATE TABLE CIERRES_VIGILADOS (
    ID_LIQUIDACION INTEGER NOT NULL,
    TRANSACCION    BIGINT NOT NULL,
    -- When a writer last asked and found that closing alive (the moment he began to ask).
    VISTO_VIVO     TIMESTAMP NOT NULL,
    CONSTRAINT PK_CIERRES_VIGILADOS PRIMARY KEY (ID_LIQUIDACION)
);

CREATE EXCEPTION LIQUIDACION_CERRADA 'La liquidación ya fue cerrada: sus recibos no se pueden modificar.';

-- One concept once in a receipt
--
-- The closing records one run copy per concept of a receipt, one payment per garnishment and one
-- contribution per association: a receipt holding a concept twice pays it twice. So the lines of
-- one employee in one run are written one writer after another, and a line whose concept the
-- receipt already holds is refused. A concept line is known by its ITEM (the concept's code); a
-- garnishment or association line (TIPO 6 or 7) by its FORMULA (the garnishment's key, the
-- association's code).
-- Every writer that adds lines to a receipt, or changes what a line is, first takes the receipt's
-- turn: it updates the receipt's row of TURNOS_RECIBOS, which another writer of the same receipt
-- then waits for (within the lock timeout) until the first one's transaction ends. Only then does
-- it look for the concept among the receipt's lines, and sees every line the writer before it
-- committed. The trigger below takes the turn for every line it is asked to add; a writer that
-- replaces a receipt (a copy, an import, blanking it) takes it before it deletes the old lines, so
-- the next writer finds the new ones and replaces them in turn rather than adding to them.
-- Writing amounts (a recalculation) adds no line and takes no turn.
-- Receipts an earlier version let double stay readable and their amounts can be written; the
-- closing names them so they are mended first.

CREATE TABLE TURNOS_RECIBOS (
    ID_PERSONAL    INTEGER NOT NULL,
    ID_LIQUIDACION INTEGER NOT NULL,
    -- The transaction that took the turn last.
    TRANSACCION    BIGINT,
    CONSTRAINT PK_TURNOS_RECIBOS PRIMARY KEY (ID_PERSONAL, ID_LIQUIDACION)
);

CREATE EXCEPTION RECIBO_CONCEPTO_REPETIDO 'El concepto ya existe dentro del recibo';

SET TERM ^ ;

CREATE PROCEDURE TOMAR_TURNO_RECIBO (PERSONAL INTEGER, LIQUIDACION INTEGER)
AS
DECLARE VARIABLE ESPERA INTEGER;
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE INTENTOS INTEGER = 0;
BEGIN
    -- Seconds the caller's transaction waits for a lock: -1 without limit, 0 not at all.
    ESPERA = RDB$GET_CONTEXT('SYSTEM', 'LOCK_TIMEOUT');
    LIMITE = DATEADD(ESPERA SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (1 = 1) DO
    BEGIN
        INTENTOS = INTENTOS + 1;
        UPDATE TURNOS_RECIBOS SET TRANSACCION = CURRENT_TRANSACTION
            WHERE ID_PERSONAL = :PERSONAL AND ID_LIQUIDACION = :LIQUIDACION;
        IF (ROW_COUNT > 0) THEN
            LEAVE;
        -- The receipt's first writer makes its row.
        INSERT INTO TURNOS_RECIBOS (ID_PERSONAL, ID_LIQUIDACION, TRANSACCION)
            VALUES (:PERSONAL, :LIQUIDACION, CURRENT_TRANSACTION);
        LEAVE;
        -- When the turn is given up, every writer waiting for it reads the row again, and one of
        -- them changes it first: the others are told of a conflict with a writer that already
        -- committed, and wait for the new one instead. So does a writer that made the row at the
        -- same moment as another. A wait that ran out of its time is not tried again.
        WHEN GDSCODE DEADLOCK, GDSCODE UNIQUE_KEY_VIOLATION DO
        BEGIN
            IF (ESPERA <= 0 OR INTENTOS >= 50 OR CAST('NOW' AS TIMESTAMP) >= LIMITE) THEN
                EXCEPTION;
        END
    END
END^

CREATE PROCEDURE COMPROBAR_CIERRE_EN_CURSO (LIQUIDACION INTEGER)
AS
DECLARE VARIABLE LLEGADA TIMESTAMP;
DECLARE VARIABLE CIERRE BIGINT;
DECLARE VARIABLE VISTO TIMESTAMP;
DECLARE VARIABLE VIVO INTEGER;
DECLARE VARIABLE INTENTOS INTEGER = 0;
DECLARE VARIABLE PERIODO VARCHAR(40);
BEGIN
    LLEGADA = CAST('NOW' AS TIMESTAMP);
    WHILE (1 = 1) DO
    BEGIN
        CIERRE = NULL;
        SELECT TRANSACCION FROM CIERRES_EN_CURSO WHERE ID_LIQUIDACION = :LIQUIDACION INTO :CIERRE;
        IF (CIERRE IS NULL) THEN
            EXIT;
        -- Another writer asked after this one came: his answer is this one's too. While he is
        -- asking, this read waits for him.
        VISTO = NULL;
        SELECT VISTO_VIVO FROM CIERRES_VIGILADOS WHERE ID_LIQUIDACION = :LIQUIDACION AND TRANSACCION = :CIERRE
            INTO :VISTO;
        IF (VISTO > LLEGADA) THEN
        BEGIN
            VIVO = 1;
            LEAVE;
        END
        INTENTOS = INTENTOS + 1;
        IF (INTENTOS > 10) THEN
        BEGIN
            -- Asked over and over by others and never answered in time (a transaction that does
            -- not wait): the write is refused rather than let into a run that may be closing.
            VIVO = 1;
            LEAVE;
        END
        -- Asked in a transaction of its own: the engine shows a transaction the running
        -- transactions as they were the first time it looked, and this write may have looked
        -- before that closing began. The moment of asking is written first, so it is earlier than
        -- the answer. A closing that is gone loses its mark there, whatever becomes of this write.
        -- A writer asking at the same moment, or removing the mark, makes this one look again.
        VIVO = NULL;
        IN AUTONOMOUS TRANSACTION DO
        BEGIN
            UPDATE OR INSERT INTO CIERRES_VIGILADOS (ID_LIQUIDACION, TRANSACCION, VISTO_VIVO)
                VALUES (:LIQUIDACION, :CIERRE, CAST('NOW' AS TIMESTAMP)) MATCHING (ID_LIQUIDACION);
            IF (EXISTS(SELECT 1 FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :CIERRE)) THEN
                VIVO = 1;
            ELSE
            BEGIN
                VIVO = 0;
                DELETE FROM CIERRES_EN_CURSO WHERE ID_LIQUIDACION = :LIQUIDACION AND TRANSACCION = :CIERRE;
            END
            WHEN GDSCODE DEADLOCK, GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT,
                 GDSCODE UNIQUE_KEY_VIOLATION DO
                VIVO = NULL;
        END
        IF (VIVO IS NOT NULL) THEN
            LEAVE;
    END
    IF (VIVO = 1) THEN
    BEGIN
        SELECT PERIODO_LIQUIDADO FROM LIQUIDACIONES WHERE ID_LIQUIDACION = :LIQUIDACION INTO :PERIODO;
        EXCEPTION LIQUIDACION_CERRADA
            'La liquidación ' || COALESCE(NULLIF(TRIM(PERIODO), ''), LIQUIDACION) ||
            ' se está cerrando: sus recibos no se pueden modificar.';
    END
END^

-- The same look at the closing's mark, before the line is written: a writer the closing refuses
-- is told so before his new line exists, so the closing, which waits for every line being written
-- in the run, does not wait for him while the engine is asked whether the closing is alive (a
-- question every writer of the run asks while the closing runs). A line changed or deleted is
-- held by the engine before this look, so the question is kept short for everyone (above). The
-- look after the write, in the trigger below, is still the one that orders a writer against the
-- closing.
CREATE TRIGGER RECIBOS_CIERRE_EN_CURSO FOR RECIBOS
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE PERMISO VARCHAR(20);
BEGIN
    PERMISO = RDB$GET_CONTEXT('USER_TRANSACTION', 'ESCRITURA_LIQUIDACION_CERRADA');
    IF (DELETING AND PERMISO = 'BORRAR' OR UPDATING AND PERMISO = 'RENUMERAR') THEN
        EXIT;
    IF (DELETING) THEN
        EXECUTE PROCEDURE COMPROBAR_CIERRE_EN_CURSO(OLD.ID_LIQUIDACION);
    ELSE
        EXECUTE PROCEDURE COMPROBAR_CIERRE_EN_CURSO(NEW.ID_LIQUIDACION);
    IF (UPDATING) THEN
        IF (OLD.ID_LIQUIDACION IS DISTINCT FROM NEW.ID_LIQUIDACION) THEN
            EXECUTE PROCEDURE COMPROBAR_CIERRE_EN_CURSO(OLD.ID_LIQUIDACION);
END^

CREATE TRIGGER RECIBOS_LIQUIDACION_ACTIVA FOR RECIBOS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE PERMISO VARCHAR(20);
DECLARE VARIABLE PENDIENTES INTEGER;
DECLARE VARIABLE LIQUIDACION INTEGER;
DECLARE VARIABLE ACTIVA VARCHAR(1);
DECLARE VARIABLE PERIODO VARCHAR(40);
DECLARE VARIABLE EMPLEADO VARCHAR(200);
BEGIN
    PERMISO = RDB$GET_CONTEXT('USER_TRANSACTION', 'ESCRITURA_LIQUIDACION_CERRADA');
    IF (DELETING AND PERMISO = 'BORRAR') THEN
        EXIT;
    IF (UPDATING AND PERMISO = 'RENUMERAR'
        AND NEW.ID_RECIBOS = OLD.ID_RECIBOS
        AND NEW.ID_PERSONAL = OLD.ID_PERSONAL
        AND NEW.ID_LIQUIDACION IS NOT DISTINCT FROM OLD.ID_LIQUIDACION
        AND NEW.ID_EMPRESA IS NOT DISTINCT FROM OLD.ID_EMPRESA
        AND NEW.ITEM IS NOT DISTINCT FROM OLD.ITEM
        AND NEW.CONCEPTO IS NOT DISTINCT FROM OLD.CONCEPTO
        AND NEW.FORMULA IS NOT DISTINCT FROM OLD.FORMULA
        AND NEW.CANTIDAD IS NOT DISTINCT FROM OLD.CANTIDAD
        AND NEW.IMPPARCIAL IS NOT DISTINCT FROM OLD.IMPPARCIAL
        AND NEW.IMPORTE IS NOT DISTINCT FROM OLD.IMPORTE
        AND NEW.IMPRIMIR IS NOT DISTINCT FROM OLD.IMPRIMIR
        AND NEW.TIPOSIJP IS NOT DISTINCT FROM OLD.TIPOSIJP) THEN
        EXIT;

    -- The run the line is in after the write (before it, for a deletion) and, when an update
    -- moves the line, the run it leaves.
    PENDIENTES = 1;
    IF (DELETING) THEN
        LIQUIDACION = OLD.ID_LIQUIDACION;
    ELSE
        LIQUIDACION = NEW.ID_LIQUIDACION;
    IF (UPDATING) THEN
        IF (OLD.ID_LIQUIDACION IS DISTINCT FROM NEW.ID_LIQUIDACION) THEN
            PENDIENTES = 2;
    WHILE (PENDIENTES > 0) DO
    BEGIN
        ACTIVA = NULL;
        PERIODO = NULL;
        -- The closing's mark is looked at before the run's row, which the closing changes.
        EXECUTE PROCEDURE COMPROBAR_CIERRE_EN_CURSO(:LIQUIDACION);
        SELECT ACTIVA, PERIODO_LIQUIDADO FROM LIQUIDACIONES WHERE ID_LIQUIDACION = :LIQUIDACION
            INTO :ACTIVA, :PERIODO;
        IF (ACTIVA IS NULL) THEN
            EXCEPTION LIQUIDACION_CERRADA
                'La liquidación de este recibo ya no existe: sus líneas no se pueden modificar.';
        IF (ACTIVA <> 'S') THEN
            EXCEPTION LIQUIDACION_CERRADA
                'La liquidación ' || COALESCE(NULLIF(TRIM(PERIODO), ''), LIQUIDACION) ||
                ' ya fue cerrada: sus recibos no se pueden modificar.';
        PENDIENTES = PENDIENTES - 1;
        LIQUIDACION = OLD.ID_LIQUIDACION;
    END

    IF (DELETING) THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.ID_PERSONAL = OLD.ID_PERSONAL
            AND NEW.ID_LIQUIDACION IS NOT DISTINCT FROM OLD.ID_LIQUIDACION
            AND NEW.ITEM IS NOT DISTINCT FROM OLD.ITEM
            AND NEW.TIPO IS NOT DISTINCT FROM OLD.TIPO
            AND (COALESCE(NEW.TIPO, 0) NOT IN (6, 7) OR NEW.FORMULA IS NOT DISTINCT FROM OLD.FORMULA)) THEN
            EXIT;
    EXECUTE PROCEDURE TOMAR_TURNO_RECIBO(NEW.ID_PERSONAL, NEW.ID_LIQUIDACION);
    IF (COALESCE(NEW.TIPO, 0) IN (6, 7)) THEN
    BEGIN
        IF (NOT EXISTS(SELECT 1 FROM RECIBOS R WHERE R.ID_PERSONAL = NEW.ID_PERSONAL
                AND R.ID_LIQUIDACION = NEW.ID_LIQUIDACION AND R.ID_RECIBOS <> NEW.ID_RECIBOS
                AND R.TIPO = NEW.TIPO AND R.FORMULA = NEW.FORMULA)) THEN
            EXIT;
    END
    ELSE IF (NOT EXISTS(SELECT 1 FROM RECIBOS R WHERE R.ID_PERSONAL = NEW.ID_PERSONAL
            AND R.ID_LIQUIDACION = NEW.ID_LIQUIDACION AND R.ID_RECIBOS <> NEW.ID_RECIBOS
            AND R.ITEM = NEW.ITEM AND COALESCE(R.TIPO, 0) NOT IN (6, 7))) THEN
        EXIT;
    SELECT TRIM(COALESCE(COD_INTERNO, '') || ' ' || TRIM(COALESCE(NOMBRES, '') || ' ' ||
        TRIM(COALESCE(PRIMER_APELLIDO, '') || ' ' || COALESCE(SEGUNDO_APELLIDO, ''))))
        FROM PERSONAL WHERE ID_PERSONAL = NEW.ID_PERSONAL INTO :EMPLEADO;
    EXCEPTION RECIBO_CONCEPTO_REPETIDO
        'El recibo de ' || COALESCE(NULLIF(EMPLEADO, ''), 'el empleado ' || NEW.ID_PERSONAL) ||
        ' ya tiene el concepto ' || TRIM(NEW.ITEM) ||
        COALESCE(' (' || NULLIF(TRIM(NEW.CONCEPTO), '') || ')', '') ||
        ': un recibo no lleva dos veces el mismo concepto.';
END^

SET TERM ; ^

-- Foreign keys
--
-- A profile that users hold and a department that employees belong to cannot be deleted: the
-- database refuses it, whoever asks. A NULL still means "none".
-- The other references to the catalogues (EMPRESAS.ID_TIPOEMPRESA, ID_PROVINCIA, ID_ACTIVIDAD;
-- PERSONAL.ID_TIPO_DOCUMENTO, ID_ESTADO_CIVIL) are checked by the configuration window before
-- it deletes a catalogue row.

ALTER TABLE USUARIOS ADD CONSTRAINT FK_USUARIOS_PERFIL
    FOREIGN KEY (PERFIL) REFERENCES PERFILES (ID_PERFIL);
ALTER TABLE PERSONAL ADD CONSTRAINT FK_PERSONAL_DEPARTAMENTO
    FOREIGN KEY (ID_DEPARTAMENTO) REFERENCES DEPARTAMENTOS (ID_DEPARTAMENTOS);

-- Indexes
--
-- The pay run reads an employee's receipt lines of one run, the payroll variables sum an
-- employee's lines across the runs paid in a date range, closing and the history read a whole
-- run, and the active run is looked up by company: without these every such read walks the whole
-- payment history, and a receipt gets slower with every run closed.

CREATE INDEX IX_RECIBOS_PERSONAL_LIQ ON RECIBOS (ID_PERSONAL, ID_LIQUIDACION);
-- The receipts of a run, and one employee's receipt in it (the run history lists, deletes and
-- reports by them).
CREATE INDEX IX_RECIBOS_LIQUIDACION ON RECIBOS (ID_LIQUIDACION, ID_PERSONAL);
-- The sums of an employee's remunerative lines read only those lines, run by run.
CREATE INDEX IX_RECIBOS_PERSONAL_TIPO ON RECIBOS (ID_PERSONAL, TIPO, ID_LIQUIDACION);
CREATE INDEX IX_LIQUIDACIONES_EMPRESA ON LIQUIDACIONES (ID_EMPRESA, ACTIVA);
CREATE INDEX IX_LIQUIDACIONES_FECHA_PAGO ON LIQUIDACIONES (FECHA_DE_PAGO);
-- The payroll variables take an employee's latest closed runs: newest first, so the walk stops at
-- the last one it needs instead of reading every run since he was hired.
CREATE DESCENDING INDEX IX_LIQUIDACIONES_ID_DESC ON LIQUIDACIONES (ID_LIQUIDACION);
CREATE INDEX IX_CONCEPTOS_EMPRESA_CODIGO ON CONCEPTOS (ID_EMPRESA, CODIGO);
-- Imports and the employee window find an employee by his code, with or without the company:
-- the code alone narrows the look-up to the few employees who share it.
CREATE INDEX IX_PERSONAL_COD_INTERNO ON PERSONAL (COD_INTERNO);
-- Closing a run starts each garnishment from the balance of its latest payment: newest first, so
-- that payment is found without reading the garnishment's whole history.
CREATE DESCENDING INDEX IX_HIST_PAGOS_EMBAR_EMBARGO ON HISTORICO_PAGOS_EMBAR (ID_EMBARGO, ID_LIQUIDACION);
