#pragma once

// The office the benchmarks measure on: a fresh database with the data a new installation starts
// with and company 1, grown by the benchmark's own EXECUTE BLOCK in one transaction (not
// measured), and the data module the program would open on it, with conf.cfg in a folder of its
// own. Embedded, or over the Firebird server VELTRAX_TEST_SERVER names (with
// VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests take them).

#include "core/esquema.h"
#include "core/udatos.h"
#include "tests/support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace banco {

// Every benchmark's company; its employees, runs and concepts name it.
inline const QString kEmpresa = QStringLiteral(
    "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
    "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (1, 'Empresa', 'Calle 1', "
    "'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')");

// The solidarity association ASO1 of company 1 (employees 5 %, the company 3 %).
inline const QString kAsociacion = QStringLiteral(
    "insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, PORC_APORTE_EMPRE, "
    "PORC_APORTE_EMP) values (1, 'ASO1', 'Asociación', 3, 5)");

// For a loop of an EXECUTE BLOCK: employee `id` of company `empresa` with code `codigo` (both SQL
// expressions), on a basic salary of 500,000, in the association ASO1 or in none. `nombres` is an
// SQL expression.
inline QString AltaEmpleadoEn(const QString& id, int empresa, const QString& codigo, const QString& nombres,
                              bool asociado) {
    return QStringLiteral(
               "insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, "
               "SEGUNDO_APELLIDO, ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, "
               "ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, NUMERO_TELEFONO, GENERO, "
               "DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION, COD_ASOCIACION_SOLID, "
               "COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO) values (%4, %5, %3, "
               "%1, 'Mora', 'Solís', 1, 1, %4, timestamp '2020-01-06 08:00', 1, date '1990-05-17', "
               "'San José', '2222-2222', 2, 12, 'N', %2, '0', 1, 1, 500000, 'S');")
        .arg(nombres, asociado ? QStringLiteral("'S', 'ASO1'") : QStringLiteral("'N', null"), codigo, id,
             QString::number(empresa));
}

// For a loop of an EXECUTE BLOCK on :i: employee :i of company 1, code "E<i>".
inline QString AltaEmpleado(const QString& nombres, bool asociado) {
    return AltaEmpleadoEn(QStringLiteral(":i"), 1, QStringLiteral("'E' || :i"), nombres, asociado);
}

// The attendance of an office, for an EXECUTE BLOCK that declares "i integer" and "d date":
// schedule 1 (inserted by kHorarioPartido) a split shift, Monday to Friday 08:00-12:00 and
// 13:00-17:00, held by employees 1 to 1,000, and their entry at 07:58 and exit at 17:03 of every
// working day of 2024 (about 520,000 marks). The employees themselves are hired apart.
inline const QString kHorarioPartido = QStringLiteral(
    "insert into HORARIOS (ID_HORARIO, DESCRIPCION, FECHA_INICIO, FECHA_FINALIZA, NUMEROS_CICLOS, "
    "UNIDAD_CICLOS) values (1, 'Partido', '2024-01-01', '2026-12-31', 3, 2)");
inline const QString kTurnoPartidoConMarcas = QStringLiteral(R"(
  insert into PERIODOS values (1, 'Mañana', '08:00', '12:00', 0, 0);
  insert into PERIODOS values (2, 'Tarde', '13:00', '17:00', 0, 0);
  i = 0;
  while (i < 5) do
  begin
    insert into DIAS_HORARIOS values (1, :i, 1);
    insert into DIAS_HORARIOS values (1, :i, 2);
    i = i + 1;
  end
  i = 1;
  while (i <= 1000) do
  begin
    insert into HORARIOS_EMPLEADOS values (:i, 1, 1, date '2024-01-01', date '2026-12-31', date '2024-01-01');
    i = i + 1;
  end
  d = date '2024-01-01';
  while (d <= date '2024-12-31') do
  begin
    if (extract(weekday from d) between 1 and 5) then
    begin
      i = 1;
      while (i <= 1000) do
      begin
        insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION)
        values (:i, :d, '07:58', 1, 0);
        insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, ESTADO_MARCACION)
        values (:i, :d, '17:03', 2, 3);
        i = i + 1;
      end
    end
    d = d + 1;
  end
)");

// For a loop of an EXECUTE BLOCK on :j: concept :j of company 1, printed, of kind mod(j, 4) + 1.
// `formula` is an SQL expression.
inline QString AltaConcepto(const QString& formula) {
    return QStringLiteral("insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, "
                          "TITULO_IMPRESION, ID_EMPRESA, IMPRIMIR, QUINCENA, TIPO_SIJP) values (:j, :j, "
                          "'Concepto ' || :j, %1, mod(:j, 4) + 1, 'Concepto ' || :j, 1, 'S', 1, 1);")
        .arg(formula);
}

// Whether the benchmarks over the server are registered at all.
inline bool HayServidor() {
    return !qEnvironmentVariableIsEmpty("VELTRAX_TEST_SERVER");
}

// `medida` as "<nombre>/embebido" and, when there is a server, as "<nombre>/servidor": a fixed
// number of runs on the wall clock, since each one makes an office of its own first.
inline void RegistrarEnCadaMotor(const std::string& nombre, void (*medida)(benchmark::State&, bool),
                                 int iteraciones) {
    for (const bool servidor : {false, true}) {
        if (servidor && !HayServidor())
            continue;
        benchmark::RegisterBenchmark((nombre + (servidor ? "/servidor" : "/embebido")).c_str(), medida,
                                     servidor)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iteraciones)
            ->UseRealTime();
    }
}

// The wall time of each run of a measure, for its median: a mean of a few runs on a shared
// machine is pulled by its one slow run.
class Tiempos {
public:
    void Empezar() { reloj_.start(); }
    void Parar() { ms_.push_back(static_cast<double>(reloj_.nsecsElapsed()) / 1e6); }
    double MedianaMs() {
        if (ms_.empty())
            return 0;
        std::sort(ms_.begin(), ms_.end());
        const std::size_t mitad = ms_.size() / 2;
        return ms_.size() % 2 ? ms_[mitad] : (ms_[mitad - 1] + ms_[mitad]) / 2;
    }

private:
    QElapsedTimer reloj_;
    std::vector<double> ms_;
};

// Runs what the command line asks for; main's last word.
inline int Medir(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A database grown once by `llenar` (after the schema and the data a new installation starts
// with) and kept: embedded, in VELTRAX_BENCH_CACHE (default /tmp/veltrax-bench-cache) under
// `nombre` and the fingerprint of the schema it was made with, so a changed schema makes a new
// one; over the server, made again in its folder and dropped at the end. With `copia`, each
// embedded use works on a copy of its own, for a benchmark that changes what it measures on. With
// `escrituraForzada` the file waits for the disk at every page written, as the program makes a
// clerk's database; without, the engine leaves the writes to the system.
class BaseGuardada {
public:
    BaseGuardada(const QString& nombre, bool servidor, bool copia,
                 const std::function<void(db::Connection&)>& llenar, bool escrituraForzada = false)
        : servidor_(servidor), escrituraForzada_(escrituraForzada) {
        QCryptographicHash huella(QCryptographicHash::Sha1);
        for (const char* archivo : {"db/schema.sql", "db/datos_iniciales.sql"})
            huella.addData(LeerArchivo(QString::fromLatin1(archivo)));
        const QString archivo = QStringLiteral("%1%2-%3.fdb")
                                    .arg(nombre, escrituraForzada ? QStringLiteral("-forzada") : QString(),
                                         QString::fromLatin1(huella.result().toHex().left(12)));
        if (servidor) {
            opciones_.location = qEnvironmentVariable("VELTRAX_TEST_SERVER") + QLatin1Char(':') +
                                 qEnvironmentVariable("VELTRAX_TEST_SERVER_DIR", QStringLiteral("/tmp")) +
                                 QLatin1Char('/') + archivo;
            opciones_.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
            opciones_.password = qEnvironmentVariable("ISC_PASSWORD");
            // What an interrupted run left on the server goes first.
            try {
                conexion_.attach(opciones_);
                conexion_.drop();
            } catch (const db::Error&) {
                // Nothing was left.
            }
            Crear(llenar);
        } else {
            const QString cache =
                qEnvironmentVariable("VELTRAX_BENCH_CACHE", QStringLiteral("/tmp/veltrax-bench-cache"));
            QDir().mkpath(cache);
            const QString guardada = QDir(cache).filePath(archivo);
            if (!QFile::exists(guardada)) {
                // A half-made file of an interrupted run is not reused: the name appears only at the end.
                opciones_.location = guardada + QStringLiteral(".tmp");
                QFile::remove(opciones_.location);
                Crear(llenar);
                conexion_.detach();
                if (!QFile::rename(opciones_.location, guardada))
                    throw std::runtime_error("the grown database could not be kept");
            }
            opciones_.location = guardada;
            if (copia) {
                opciones_.location = carpeta_.filePath(archivo);
                if (!QFile::copy(guardada, opciones_.location))
                    throw std::runtime_error("the grown database could not be copied");
            }
            conexion_.attach(opciones_);
        }
        ActualizarEsquema(conexion_);
    }

    ~BaseGuardada() {
        try {
            if (servidor_)
                conexion_.drop();
            else
                conexion_.detach();
        } catch (const db::Error&) {
            // The server is gone; its folder is the test environment's to clean.
        }
    }
    BaseGuardada(const BaseGuardada&) = delete;
    BaseGuardada& operator=(const BaseGuardada&) = delete;

    db::ConnectOptions opciones() const { return opciones_; }
    db::Connection& conexion() { return conexion_; }

private:
    static QByteArray LeerArchivo(const QString& relativo) {
        QFile archivo(testsupport::sourcePath(relativo));
        if (!archivo.open(QIODevice::ReadOnly))
            throw std::runtime_error("a file of the source tree could not be read");
        return archivo.readAll();
    }

    void Crear(const std::function<void(db::Connection&)>& llenar) {
        conexion_.create(opciones_, 8192, escrituraForzada_);
        conexion_.executeScript(QString::fromUtf8(LeerArchivo(QStringLiteral("db/schema.sql"))));
        conexion_.executeScript(QString::fromUtf8(LeerArchivo(QStringLiteral("db/datos_iniciales.sql"))));
        llenar(conexion_);
    }

    bool servidor_;
    bool escrituraForzada_;
    QTemporaryDir carpeta_{QStringLiteral("/tmp/bench-base-XXXXXX")};
    db::ConnectOptions opciones_;
    db::Connection conexion_;
};

struct Escenario {
    // `filas` run one by one after the company, before `llenado`.
    Escenario(bool servidor, const QStringList& filas, const QString& llenado) {
        // The test database goes to the server whenever the environment names one: the embedded
        // run hides it for as long as the database is made.
        const QByteArray nombreServidor = qgetenv("VELTRAX_TEST_SERVER");
        if (!servidor)
            qunsetenv("VELTRAX_TEST_SERVER");
        base = std::make_unique<testsupport::TestDatabase>(testsupport::Content::InitialData);
        if (!servidor && !nombreServidor.isEmpty())
            qputenv("VELTRAX_TEST_SERVER", nombreServidor);

        base->exec(kEmpresa);
        for (const QString& fila : filas)
            base->exec(fila);
        {
            db::Transaction transaccion(base->connection());
            db::Statement bloque(transaccion, llenado, false);
            bloque.execute();
            transaccion.commit();
        }
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         carpeta.filePath(QStringLiteral("conf.cfg"))))
            throw std::runtime_error("conf.cfg could not be copied");
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        datos->Conectar(base->options());
        datos->ActivarTablas();
    }

    // Declared in this order so the data module lets go of the database before it is dropped.
    std::unique_ptr<testsupport::TestDatabase> base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
};

} // namespace banco
