// A bounded load on the Firebird server, run by hand (it is not a test):
//
//     build/bench/bench_carga [--clientes 8] [--segundos 90] [--reiniciar-servidor GUION]
//
// with VELTRAX_TEST_SERVER, VELTRAX_TEST_SERVER_DIR, ISC_USER and ISC_PASSWORD as the database tests
// take them. A database of an office (60 employees, 20 concepts, an active run) is made on the
// server; then N clerks, each a process of its own with the program's data module and rules, work
// on it at once through a TCP relay of this program: receipt lines added and computed (concepts,
// garnishments and association contributions; a full receipt blanked), receipts copied from
// another employee into a few receipts every clerk copies into (so copies meet each other),
// employee records edited by several clerks at once (so saves meet each other), attendance marks,
// values no clerk means (refused), and six month-end closings by the first clerk while the others
// keep writing receipts. Along the way six clerks' programs are killed (each started again at
// once), five connections are cut by the server (their attachments deleted), the closing clerk's
// own connection is cut once in the middle of a closing (he asks for it again a few seconds later,
// and meanwhile the others must be able to write the run), one connection is cut at the relay,
// and, when GUION is given, the server is killed and started again by it (GUION must do both and
// return once the server answers: never name the server other people use). A clerk that loses
// its connection starts its data module again, as a clerk restarts the program.
//
// Every clerk keeps a journal: an operation is written down before it starts and acknowledged
// once its commit returned. Afterwards every acknowledged write is looked for in the database
// (an operation that was under way when its clerk was killed or cut may be there or not), the
// chains of saves of each employee field are followed from the first value to the stored one (a
// save that silently overwrote another breaks the chain), every closed run still holds exactly the
// lines and amounts it had when it was closed, with exactly one run copy per concept line, one
// garnishment payment and one association contribution per such line with its amount, garnishment
// balances that follow from one payment to the next, no receipt of any run holds a concept twice,
// and every message the clerks got must be Spanish. The figures go to the standard output; the
// exit code is 1 when a row was lost or half-written, a closed run changed or its records do not
// match its lines, a receipt holds a concept twice, a value no clerk means was stored, a closing
// did not go through, the run of a cut closing stayed locked, or a message was not Spanish.

#include "bench/relevo.h"
#include "core/udatos.h"
#include "payroll/cierreliquidacion.h"
#include "payroll/copiarecibo.h"
#include "payroll/entornoformulas.h"
#include "payroll/recibos.h"
#include "personnel/marcasreglas.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace {

constexpr int kEmpleados = 60;
constexpr int kConceptos = 20;
// The employees whose records every clerk edits, and the fields they edit.
constexpr int kCompartidos = 12;
// The last employees' receipts are where every clerk copies receipts into; no clerk adds lines to
// them one by one.
constexpr int kDestinosCopia = 4;
const char* const kCamposCompartidos[] = {"NUMERO_CELULAR", "NUMERO_TELEFONO_EMER", "CORREO_ELECTRONICO",
                                          "TAREA_ASIGNADA"};

// The office: company 1 active, 60 employees and one more (61) whose receipt only the load's own
// check writes, 20 concepts of kinds 1 to 4, run 1 active; every third employee pays a garnishment
// (key 1000 + employee).
const char* const kLlenado = R"(execute block as
  declare i integer = 1;
  declare j integer = 1;
begin
  while (j <= 20) do
  begin
    insert into CONCEPTOS (ID_CONCEPTO, CODIGO, DESCRIPCION, FORMULA, TIPO, TITULO_IMPRESION, ID_EMPRESA,
      IMPRIMIR, QUINCENA, TIPO_SIJP)
    values (:j, :j, 'Concepto ' || :j, 'BASICO / ' || (:j + 10), mod(:j, 4) + 1, 'Concepto ' || :j, 1, 'S', 1, 1);
    j = j + 1;
  end
  while (i <= 61) do
  begin
    insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, PRIMER_APELLIDO, SEGUNDO_APELLIDO,
      ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO,
      DIRECCION, NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, PERTENECE_ASOCIACION,
      COD_REFERENCIA_BANCO, ID_ESCALAFON, NRO_CATEGORIA, BASICO, ACTIVO)
    values (:i, 1, 'E' || :i, 'Empleado ' || :i, 'Mora', 'Solís', 1, 1, :i, date '2020-01-06', 1,
      date '1990-05-17', 'San José', '2222-2222', 2, 12, 'N', 'N', '0', 1, 1, 500000 + :i, 'S');
    if (mod(:i, 3) = 0) then
      insert into EMBARGOS_EMPLEADOS (ID_EMPLEADO, ID_EMBARGO, DESCRIPCION, MONTO, IMPORTE_PAGO)
      values (:i, 1000 + :i, 'Embargo ' || :i, 1000000, 1000 + :i);
    i = i + 1;
  end
  insert into ASOCIACIONES_SOLIDARISTAS (ID_EMPRESA, COD_ASOCIACION, NOMBRE, PORC_APORTE_EMPRE,
    PORC_APORTE_EMP) values (1, 'ASO1', 'Asociación', 3, 5);
end)";

// ---- the journal

// What the clerk reads of a failure.
QString MensajeDe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const db::Error*>(&e))
        return error->message();
    if (const auto* cierre = dynamic_cast<const ECierreLiquidacion*>(&e))
        return cierre->Mensaje();
    return QString::fromUtf8(e.what());
}

enum class Clase { Aceptada, Conflicto, Conexion, Rechazo };

Clase ClaseDe(const QString& mensaje) {
    if (mensaje.startsWith(QStringLiteral("Otro usuario")))
        return Clase::Conflicto;
    if (mensaje.startsWith(QStringLiteral("Se perdió la conexión")) ||
        mensaje.startsWith(QStringLiteral("No se pudo establecer la conexión")))
        return Clase::Conexion;
    return Clase::Rechazo;
}

// Fragments of the engine's and the client library's own English messages.
bool EsIngles(const QString& mensaje) {
    static const char* const kIngles[] = {
        "Unable to", "network request", "Failed",        "failed",        "violation",   "conflict",
        "deadlock",  "exception",       "Error reading", "Error writing", "connection",  "out of range",
        "operation", "lock time-out",   "arithmetic",    "truncation",    "not defined", "I/O error"};
    for (const char* fragmento : kIngles)
        if (mensaje.contains(QLatin1String(fragmento)))
            return true;
    return false;
}

class Diario {
public:
    // A clerk started again after he was killed goes on in the same journal, his operations
    // numbered apart from those of the program that died.
    Diario(const QString& ruta, int vez) : archivo_(ruta), numero_(vez * 10000000) {
        if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            qFatal("no se pudo abrir el diario %s", qPrintable(ruta));
    }
    // Written and handed to the system before the operation starts: a clerk killed afterwards
    // leaves it behind.
    // Each line: its mark (P, A or R), the operation's number, the moment (ms since the epoch).
    int Anotar(const QStringList& campos) {
        Escribir(QStringLiteral("P"), ++numero_, campos);
        return numero_;
    }
    void Aceptar(int numero, const QStringList& extra = {}) { Escribir(QStringLiteral("A"), numero, extra); }
    void Rechazar(int numero, const QString& mensaje) {
        QString texto = mensaje;
        texto.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        texto.replace(QLatin1Char('\t'), QLatin1Char(' '));
        Escribir(QStringLiteral("R"), numero, {texto});
    }

private:
    void Escribir(const QString& marca, int numero, const QStringList& campos) {
        const QStringList linea = QStringList{marca, QString::number(numero),
                                              QString::number(QDateTime::currentMSecsSinceEpoch())} +
                                  campos;
        archivo_.write((linea.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        archivo_.flush();
    }
    QFile archivo_;
    int numero_;
};

// What a run's receipts hold: lines, the sum of their amounts and a digest of every line's key
// and amount. Read once the closing is committed, and again at the end: a line written into the
// closed run, or an amount changed, makes them differ.
QString Huella(db::Connection& conexion, int idLiquidacion) {
    db::Transaction t(conexion, {db::Isolation::Snapshot, true, 0});
    db::Statement huella(
        t, QStringLiteral(
               "select count(*), coalesce(sum(IMPORTE), 0), coalesce(hash(list(LINEA, ',')), 0) "
               "from (select IMPORTE, ID_RECIBOS || '=' || coalesce(cast(IMPORTE as varchar(30)), '-') "
               "as LINEA from RECIBOS where ID_LIQUIDACION = :l order by ID_RECIBOS)"));
    huella.bind(QStringLiteral("l"), idLiquidacion);
    huella.open();
    huella.next();
    const QString texto =
        QStringLiteral("%1/%2/%3")
            .arg(huella.value(0).toString(), huella.value(1).value<db::Numeric>().toString(),
                 huella.value(2).toString());
    huella.close();
    t.commit();
    return texto;
}

// ---- a clerk

struct Encargo {
    int cliente = 0;
    int clientes = 1;
    db::ConnectOptions conexion;
    QString diario;
    int vez = 0;      // how many times this clerk's program was killed before
    qint64 hasta = 0; // ms since the epoch
    // When this clerk asks for a new run, and which request it is: a request cut off with his
    // connection is asked again.
    struct Cierre {
        qint64 cuando = 0;
        int numero = 0;
    };
    QList<Cierre> cierres;
};

// A clerk who lost his connection during a closing reads the message, starts the program again and
// asks again after this long; meanwhile the others write the run.
constexpr qint64 kPausaTrasCierreCortado = 3000;

class Oficinista {
public:
    explicit Oficinista(const Encargo& encargo) : encargo_(encargo), diario_(encargo.diario, encargo.vez) {
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         carpeta_.filePath(QStringLiteral("conf.cfg"))))
            qFatal("no se pudo copiar conf.cfg");
        for (int e = 1; e <= kEmpleados - kDestinosCopia; ++e)
            if ((e - 1) % encargo_.clientes == encargo_.cliente)
                propios_.append(e);
    }

    void Trabajar() {
        Entrar();
        while (QDateTime::currentMSecsSinceEpoch() < encargo_.hasta) {
            if (!encargo_.cierres.isEmpty() &&
                QDateTime::currentMSecsSinceEpoch() >= encargo_.cierres.first().cuando) {
                const int numero = encargo_.cierres.takeFirst().numero;
                Intentar([this, numero] { Cerrar(numero); });
                continue;
            }
            const int dado = azar_.bounded(100);
            if (dado < 40)
                Intentar([this] { LineaDeRecibo(); });
            else if (dado < 47)
                Intentar([this] { CopiarRecibo(); });
            else if (dado < 75)
                Intentar([this] { EditarEmpleado(); });
            else if (dado < 95)
                Intentar([this] { Marcar(); });
            else
                Intentar([this] { ValorSinSentido(); });
        }
    }

private:
    // The program started again: a new data module on a new attachment, tried until the server
    // answers; every refusal on the way is written down.
    void Entrar() {
        copia_.reset();
        reglas_.reset();
        datos_.reset();
        for (;;) {
            try {
                auto datos = std::make_unique<TdmSueldos>(carpeta_.path());
                datos->Conectar(encargo_.conexion);
                datos->ActivarTablas();
                datos->AbrirConfiguracion();
                datos_ = std::move(datos);
                reglas_ = std::make_unique<TReglasRecibo>(
                    *datos_, EntornoDesdeConfiguracion(datos_->sdfConfiguracion));
                copia_ = std::make_unique<TCopiaRecibo>(*datos_, reglas_->Entorno());
                return;
            } catch (const std::exception& e) {
                diario_.Rechazar(diario_.Anotar({QStringLiteral("ENTRADA")}), MensajeDe(e));
                if (QDateTime::currentMSecsSinceEpoch() >= encargo_.hasta + 30000)
                    qFatal("el cliente %d no pudo volver a entrar", encargo_.cliente);
                QThread::msleep(100);
            }
        }
    }

    template <typename F> void Intentar(F&& operacion) {
        try {
            operacion();
        } catch (const std::exception& e) {
            const QString mensaje = MensajeDe(e);
            diario_.Rechazar(pendiente_, mensaje);
            for (data::Table* t : {datos_->ibtbPersonal})
                if (t->isEditing())
                    t->cancel();
            if (ClaseDe(mensaje) == Clase::Conexion)
                Entrar();
        }
        pendiente_ = 0;
    }

    int Propio() { return propios_.at(azar_.bounded(propios_.size())); }

    // A concept, or the employee's garnishment or association contribution when he has one. The
    // journal knows a line by its concept's code, or by "EMB/" or "ASO/" and what it pays.
    void LineaDeRecibo() {
        const int liquidacion = datos_->TraerLiquidacionActiva();
        const TClaveRecibo recibo{Propio(), liquidacion, 1};
        const QString clave = QStringLiteral("%1\t%2").arg(liquidacion).arg(recibo.IdPersonal);
        const int dado = azar_.bounded(100);
        const int idEmbargo = 1000 + recibo.IdPersonal;
        const bool embargo = dado < 15 && recibo.IdPersonal % 3 == 0;
        const bool asociacion = !embargo && dado < 25 && recibo.IdPersonal % 4 == 0;
        const std::optional<TConceptoRecibo> concepto =
            embargo || asociacion ? std::nullopt : reglas_->Concepto(1 + azar_.bounded(kConceptos));
        if (!embargo && !asociacion && !concepto)
            throw std::runtime_error("falta un concepto");
        const QString linea = embargo      ? QStringLiteral("EMB/%1").arg(idEmbargo)
                              : asociacion ? QStringLiteral("ASO/ASO1")
                                           : concepto->Codigo;
        const bool existe = embargo      ? reglas_->ExisteEmbargo(recibo, idEmbargo)
                            : asociacion ? reglas_->ExisteAsociacion(recibo, QStringLiteral("ASO1"))
                                         : reglas_->ExisteConcepto(recibo, concepto->Codigo);
        if (existe) {
            if (reglas_->CantidadLineas(recibo) < kConceptos)
                return;
            pendiente_ = diario_.Anotar({QStringLiteral("BLANCO"), clave});
            reglas_->BlanquearRecibo(recibo);
            diario_.Aceptar(pendiente_);
            return;
        }
        pendiente_ = diario_.Anotar({QStringLiteral("LINEA"), clave, linea});
        if (embargo)
            reglas_->AgregarEmbargo(recibo, {recibo.IdPersonal, idEmbargo,
                                             data::Money::fromInteger(idEmbargo), QStringLiteral("Embargo")});
        else if (asociacion)
            reglas_->AgregarAsociacion(recibo, {recibo.IdPersonal, QStringLiteral("ASO1"), 5,
                                                data::Money::fromInteger(25000 + recibo.IdPersonal),
                                                QStringLiteral("Asociación")});
        else
            reglas_->AgregarConcepto(recibo, *concepto, 0, data::Money());
        diario_.Aceptar(pendiente_);
        pendiente_ = diario_.Anotar({QStringLiteral("CALCULO"), clave});
        const TResultadoCalculo calculo = reglas_->RecalcularRecibo(recibo);
        if (!calculo.Fallos.empty())
            throw std::runtime_error(TReglasRecibo::MensajeFallos(calculo.Fallos).toStdString());
        diario_.Aceptar(pendiente_);
    }

    // One of the clerk's own receipts copied into one of the receipts every clerk copies into; now
    // and then that receipt is blanked first, so copies meet on an empty receipt too.
    void CopiarRecibo() {
        const int liquidacion = datos_->TraerLiquidacionActiva();
        const int destino = kEmpleados - kDestinosCopia + 1 + azar_.bounded(kDestinosCopia);
        const int origen = Propio();
        if (azar_.bounded(3) == 0) {
            pendiente_ = diario_.Anotar(
                {QStringLiteral("VACIADO"), QString::number(liquidacion), QString::number(destino)});
            reglas_->BlanquearRecibo({destino, liquidacion, 1});
            diario_.Aceptar(pendiente_);
        }
        pendiente_ = diario_.Anotar({QStringLiteral("COPIA"), QString::number(liquidacion),
                                     QString::number(destino), QString::number(origen)});
        copia_->CopiarReciboDeEmpleado({destino, liquidacion, 1}, origen);
        diario_.Aceptar(pendiente_);
    }

    // As the employee window does it: read, edit, type a while, save.
    void EditarEmpleado() {
        data::Table& personal = *datos_->ibtbPersonal;
        const int empleado = 1 + azar_.bounded(kCompartidos);
        const QString campo = QString::fromLatin1(kCamposCompartidos[azar_.bounded(4)]);
        personal.refresh();
        if (!personal.moveToKey(empleado))
            throw std::runtime_error("falta un empleado");
        personal.edit();
        const QString anterior = personal.asString(campo);
        // Unique across the clerk's programs: the chains of saves are followed by value.
        const QString nuevo =
            QStringLiteral("c%1v%2-%3").arg(encargo_.cliente).arg(encargo_.vez).arg(++valores_);
        pendiente_ =
            diario_.Anotar({QStringLiteral("EMP"), QString::number(empleado), campo, anterior, nuevo});
        personal.setValue(campo, nuevo);
        QThread::msleep(20 + azar_.bounded(180));
        personal.post();
        diario_.Aceptar(pendiente_);
    }

    void Marcar() {
        const int empleado = Propio();
        // A program started again goes on with marks of other days than the one before it.
        const int n = encargo_.vez * 100000 + ++marcas_;
        const marcas::Marca marca{empleado, QDate(2024, 1, 1).addDays(n / 1000),
                                  QTime::fromMSecsSinceStartOfDay((n % 1000) * 60000),
                                  n % 2 ? marcas::kEntrada : marcas::kSalida};
        db::Transaction transaccion(datos_->ibDbSueldos, TdmSueldos::OpcionesEscritura());
        marcas::TRegistroMarcas registro(transaccion);
        pendiente_ = diario_.Anotar({QStringLiteral("MARCA"), QString::number(empleado),
                                     marca.fecha.toString(Qt::ISODate), marca.hora.toString(Qt::ISODate),
                                     QString::number(marca.tipo)});
        const bool nueva = registro.AgregarMarca(marca);
        transaccion.commit();
        diario_.Aceptar(pendiente_, {nueva ? QStringLiteral("nueva") : QStringLiteral("repetida")});
    }

    // A clerk's slip: the rules must refuse it in Spanish; an acknowledgement is a fault.
    void ValorSinSentido() {
        static const std::pair<const char*, QVariant> kMalos[] = {
            {"BASICO", -1},
            {"DIAS_VACACIONES_HABILES", 40000},
            {"NOMBRES", QStringLiteral("Ana") + QChar(0) + QStringLiteral("Mora")},
            {"NUMERO_TELEFONO", QStringLiteral("   ")},
        };
        const auto& [campo, valor] = kMalos[azar_.bounded(4)];
        data::Table& personal = *datos_->ibtbPersonal;
        personal.refresh();
        if (!personal.moveToKey(Propio()))
            throw std::runtime_error("falta un empleado");
        personal.edit();
        pendiente_ = diario_.Anotar({QStringLiteral("MALO"), QString::fromLatin1(campo)});
        personal.setValue(QString::fromLatin1(campo), valor);
        personal.post();
        diario_.Aceptar(pendiente_);
    }

    void Cerrar(int numero) {
        TCierreLiquidacion cierre(*datos_);
        const int liquidacion = datos_->TraerLiquidacionActiva();
        pendiente_ =
            diario_.Anotar({QStringLiteral("CIERRE"), QString::number(numero), QString::number(liquidacion)});
        const QDate hoy = QDate::currentDate();
        TResultadoCierre hecho;
        try {
            // The run the clerk's dialog would name: another clerk may have closed it meanwhile.
            hecho = cierre.NuevaLiquidacion(
                liquidacion, {TCierreLiquidacion::TextoPeriodo(TCierreLiquidacion::PagoMensual,
                                                               hoy.month() - 1, QString::number(hoy.year())),
                              hoy.addDays(-30), hoy});
        } catch (const std::exception& e) {
            if (ClaseDe(MensajeDe(e)) == Clase::Conexion)
                encargo_.cierres.prepend(
                    {QDateTime::currentMSecsSinceEpoch() + kPausaTrasCierreCortado, numero});
            throw;
        }
        diario_.Aceptar(pendiente_, {QString::number(hecho.IdLiquidacionCerrada),
                                     QString::number(hecho.IdLiquidacionNueva),
                                     Huella(datos_->ibDbSueldos, hecho.IdLiquidacionCerrada)});
    }

    Encargo encargo_;
    Diario diario_;
    QTemporaryDir carpeta_;
    QList<int> propios_;
    std::unique_ptr<TdmSueldos> datos_;
    std::unique_ptr<TReglasRecibo> reglas_;
    std::unique_ptr<TCopiaRecibo> copia_;
    QRandomGenerator azar_{static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())};
    int pendiente_ = 0;
    int valores_ = 0;
    int marcas_ = 0;
};

// ---- the check

struct Operacion {
    int cliente = 0;
    QStringList campos; // kind and its values
    QStringList extra;  // what the acknowledgement added
    enum { Pendiente, Aceptada, Rechazada } estado = Pendiente;
    QString mensaje;
    qint64 inicio = 0; // when it was written down, ms since the epoch
    qint64 fin = 0;    // when it was acknowledged or refused
};

struct Cifras {
    int aceptadas = 0;
    int conflictos = 0;
    int rechazos = 0;
    int conexiones = 0;
    int dudosas = 0; // under way when the clerk was killed or cut
    int perdidas = 0;
    int aMedias = 0;
    int sinSentidoGuardados = 0;
    int enIngles = 0;
    int cierresPedidos = 0; // requests: one cut off and asked again is one request
    int cierresHechos = 0;
    int cierresCortados = 0;   // closings that lost their connection halfway
    int rechazosPorCierre = 0; // receipt writes refused because their run was closed or closing
    int cerradasCambiadas = 0; // closed runs whose lines or amounts changed after the closing
    int copiasQueNoCuadran = 0; // closed runs' run copies and payment history that differ from the lines
    // What those comparisons looked at: run copies, garnishment payments, association contributions.
    int copiasComparadas = 0, pagosComparados = 0, aportesComparados = 0;
    int recibosDoblados = 0; // receipts of any run that hold a concept twice
    int copiasDeRecibo = 0;  // receipt copies acknowledged
    QStringList faltas;
    QMap<QString, int> mensajes; // every message the clerks read, with how often
    QMap<QString, int> porClase; // acknowledged operations by kind
    QString validacion;          // what the engine's validation of the database said
};

QList<QList<Operacion>> LeerDiarios(const QStringList& rutas, Cifras& cifras) {
    QList<QList<Operacion>> diarios;
    for (int c = 0; c < rutas.size(); ++c) {
        QList<Operacion> ops;
        QHash<int, int> indice;
        QFile archivo(rutas[c]);
        if (archivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray& linea : archivo.readAll().split('\n')) {
                const QStringList campos = QString::fromUtf8(linea).split(QLatin1Char('\t'));
                if (campos.size() < 2)
                    continue;
                const int numero = campos[1].toInt();
                const qint64 momento = campos.value(2).toLongLong();
                if (campos[0] == QLatin1String("P")) {
                    indice.insert(numero, static_cast<int>(ops.size()));
                    ops.append({c, campos.mid(3), {}, Operacion::Pendiente, {}, momento, 0});
                } else if (indice.contains(numero)) {
                    Operacion& op = ops[indice.value(numero)];
                    op.fin = momento;
                    if (campos[0] == QLatin1String("A")) {
                        op.estado = Operacion::Aceptada;
                        op.extra = campos.mid(3);
                    } else {
                        op.estado = Operacion::Rechazada;
                        op.mensaje = campos.value(3);
                    }
                }
            }
        }
        // Each request for a new run, by its number: done when one of its tries went through.
        QMap<int, QString> cierres;
        for (const Operacion& op : ops) {
            if (op.campos.first() == QLatin1String("CIERRE")) {
                const int pedido = op.campos.value(1).toInt();
                if (!cierres.contains(pedido) || !cierres.value(pedido).isEmpty())
                    cierres[pedido] = op.estado == Operacion::Aceptada    ? QString()
                                      : op.estado == Operacion::Rechazada ? op.mensaje
                                                                          : QStringLiteral("en curso");
                if (op.estado == Operacion::Rechazada && ClaseDe(op.mensaje) == Clase::Conexion)
                    ++cifras.cierresCortados;
            }
            if (op.campos.first() == QLatin1String("COPIA") && op.estado == Operacion::Aceptada)
                ++cifras.copiasDeRecibo;
            if (op.estado == Operacion::Rechazada &&
                (op.mensaje.contains(QStringLiteral(" se está cerrando: ")) ||
                 op.mensaje.contains(QLatin1String(" ya fue cerrada: "))))
                ++cifras.rechazosPorCierre;
            if (op.estado == Operacion::Aceptada) {
                ++cifras.aceptadas;
                ++cifras.porClase[op.campos.first()];
                if (op.campos.first() == QLatin1String("MALO")) {
                    ++cifras.sinSentidoGuardados;
                    cifras.faltas
                        << QStringLiteral("valor sin sentido guardado: %1").arg(op.campos.join(' '));
                }
            } else if (op.estado == Operacion::Rechazada) {
                ++cifras.mensajes[op.mensaje.left(160)];
                switch (ClaseDe(op.mensaje)) {
                case Clase::Conflicto:
                    ++cifras.conflictos;
                    break;
                case Clase::Conexion:
                    ++cifras.conexiones;
                    break;
                default:
                    ++cifras.rechazos;
                    break;
                }
                if (EsIngles(op.mensaje)) {
                    ++cifras.enIngles;
                    cifras.faltas << QStringLiteral("mensaje en inglés: %1").arg(op.mensaje);
                }
            } else {
                ++cifras.dudosas;
            }
        }
        for (auto it = cierres.cbegin(); it != cierres.cend(); ++it) {
            ++cifras.cierresPedidos;
            if (it.value().isEmpty())
                ++cifras.cierresHechos;
            else
                cifras.faltas << QStringLiteral("un cierre no se hizo: %1").arg(it.value());
        }
        diarios.append(ops);
    }
    return diarios;
}

QVariant Valor(db::Transaction& t, const QString& sql, const std::vector<std::pair<QString, QVariant>>& p) {
    return db::queryValue(t, sql, p);
}

// What a closing recorded of run :l against the run's lines, each query counting the keys whose
// lines and records differ in number (other than one each) or in amount.
std::vector<std::pair<QString, QString>> ComparacionesDelCierre() {
    return {
        {QStringLiteral("copias de concepto"),
         QStringLiteral(
             "select count(*) from (select ID_PERSONAL, ITEM, count(*) as N from RECIBOS where "
             "ID_LIQUIDACION = :l and (TIPO is null or TIPO not in (6, 7)) group by ID_PERSONAL, ITEM) R "
             "full join (select ID_PERSONAL, CODIGO, count(*) as N from CONCEPTOS_LIQUIDACION where "
             "ID_LIQUIDACION = :l group by ID_PERSONAL, CODIGO) C on C.ID_PERSONAL = R.ID_PERSONAL and "
             "C.CODIGO = R.ITEM where R.N is distinct from 1 or C.N is distinct from 1")},
        {QStringLiteral("pagos de embargo"),
         QStringLiteral(
             "select count(*) from (select ID_PERSONAL, cast(FORMULA as integer) as EMBARGO, count(*) "
             "as N, sum(round(IMPORTE, 2)) as MONTO from RECIBOS where ID_LIQUIDACION = :l and TIPO = 6 "
             "group by ID_PERSONAL, cast(FORMULA as integer)) R full join (select ID_PERSONAL, "
             "ID_EMBARGO, count(*) as N, sum(MONTO) as MONTO from HISTORICO_PAGOS_EMBAR where "
             "ID_LIQUIDACION = :l group by ID_PERSONAL, ID_EMBARGO) H on H.ID_PERSONAL = R.ID_PERSONAL "
             "and H.ID_EMBARGO = R.EMBARGO where R.N is distinct from 1 or H.N is distinct from 1 or "
             "R.MONTO is distinct from H.MONTO")},
        // The association of the office takes 5 % of the employee and 3 % of the employer: the
        // employer pays 3/5 of what the employee does.
        {QStringLiteral("aportes a la asociación"),
         QStringLiteral(
             "select count(*) from (select ID_PERSONAL, FORMULA as CODIGO, count(*) as N, "
             "sum(round(IMPORTE, 2)) as APORTE from RECIBOS where ID_LIQUIDACION = :l and TIPO = 7 "
             "group by ID_PERSONAL, FORMULA) R full join (select ID_PERSONAL, COD_ASOCIACION, count(*) "
             "as N, sum(IMP_APORTE_EMP) as APORTE, sum(IMP_APORTE_EMPRE) as EMPLEADOR from "
             "HISTORICO_PAGOS_ASO where ID_LIQUIDACION = :l group by ID_PERSONAL, COD_ASOCIACION) H on "
             "H.ID_PERSONAL = R.ID_PERSONAL and H.COD_ASOCIACION = R.CODIGO where R.N is distinct from "
             "1 or H.N is distinct from 1 or R.APORTE is distinct from H.APORTE or H.EMPLEADOR is "
             "distinct from round(R.APORTE * 3 / 5, 2)")},
    };
}

void Verificar(db::Connection& conexion, const QList<QList<Operacion>>& diarios, Cifras& cifras) {
    db::Transaction t(conexion, {db::Isolation::Snapshot, true, 0});
    const auto falta = [&](int& contador, const QString& texto) {
        ++contador;
        cifras.faltas << texto;
    };

    // Receipt lines: per receipt, the lines surely there and those that may be.
    struct Recibo {
        QSet<QString> seguras, quizas, calculadas;
    };
    QMap<QString, Recibo> recibos;
    // Employee fields: every save seen, and the saves that may have gone in unacknowledged.
    struct Guardado {
        QString anterior, nuevo;
        bool seguro = false;
    };
    QMap<QString, QList<Guardado>> campos;
    for (const QList<Operacion>& ops : diarios) {
        for (const Operacion& op : ops) {
            const QString clase = op.campos.first();
            const bool aceptada = op.estado == Operacion::Aceptada;
            const bool posible = op.estado == Operacion::Pendiente || ClaseDe(op.mensaje) == Clase::Conexion;
            if (!aceptada && !posible)
                continue;
            if (clase == QLatin1String("LINEA")) {
                Recibo& r = recibos[op.campos[1] + QLatin1Char('\t') + op.campos[2]];
                (aceptada ? r.seguras : r.quizas).insert(op.campos[3]);
                r.calculadas.remove(op.campos[3]);
            } else if (clase == QLatin1String("CALCULO") && aceptada) {
                Recibo& r = recibos[op.campos[1] + QLatin1Char('\t') + op.campos[2]];
                r.calculadas = r.seguras;
            } else if (clase == QLatin1String("BLANCO")) {
                Recibo& r = recibos[op.campos[1] + QLatin1Char('\t') + op.campos[2]];
                if (aceptada) {
                    r = Recibo();
                } else {
                    r.quizas.unite(r.seguras);
                    r.seguras.clear();
                    r.calculadas.clear();
                }
            } else if (clase == QLatin1String("EMP")) {
                campos[op.campos[1] + QLatin1Char('\t') + op.campos[2]].append(
                    {op.campos.value(3), op.campos.value(4), aceptada});
            } else if (clase == QLatin1String("MARCA")) {
                const int veces =
                    Valor(t,
                          QStringLiteral(
                              "select count(*) from ASISTENCIA where ID_PERSONAL = :p and FECHA = :f "
                              "and HORA_MARCA = :h and TIPO_MARCA = :t"),
                          {{QStringLiteral("p"), op.campos[1].toInt()},
                           {QStringLiteral("f"), QDate::fromString(op.campos[2], Qt::ISODate)},
                           {QStringLiteral("h"), QTime::fromString(op.campos[3], Qt::ISODate)},
                           {QStringLiteral("t"), op.campos[4].toInt()}})
                        .toInt();
                if (veces > 1 || (aceptada && veces == 0))
                    falta(cifras.perdidas,
                          QStringLiteral("marca %1 guardada %2 veces").arg(op.campos.join(' ')).arg(veces));
            } else if (clase == QLatin1String("CIERRE") && aceptada) {
                const int cerrada = op.extra.value(0).toInt(), nueva = op.extra.value(1).toInt();
                if (Valor(t, QStringLiteral("select count(*) from LIQUIDACIONES where ID_LIQUIDACION = :l"),
                          {{QStringLiteral("l"), nueva}})
                        .toInt() != 1)
                    falta(cifras.perdidas, QStringLiteral("falta la liquidación nueva %1").arg(nueva));
                if (cerrada != 0 &&
                    Valor(t, QStringLiteral("select ACTIVA from LIQUIDACIONES where ID_LIQUIDACION = :l"),
                          {{QStringLiteral("l"), cerrada}})
                            .toString() != QLatin1String("N"))
                    falta(cifras.aMedias, QStringLiteral("la liquidación %1 no quedó cerrada").arg(cerrada));
                if (cerrada != 0 &&
                    Valor(t,
                          QStringLiteral(
                              "select count(*) from CONCEPTOS_LIQUIDACION where ID_LIQUIDACION = :l"),
                          {{QStringLiteral("l"), cerrada}})
                            .toInt() == 0 &&
                    Valor(
                        t,
                        QStringLiteral("select count(*) from RECIBOS where ID_LIQUIDACION = :l and TIPO < 6"),
                        {{QStringLiteral("l"), cerrada}})
                            .toInt() > 0)
                    falta(cifras.aMedias,
                          QStringLiteral("la liquidación %1 se cerró sin copias").arg(cerrada));
                if (cerrada != 0) {
                    const QString ahora = Huella(conexion, cerrada);
                    if (ahora != op.extra.value(2))
                        falta(cifras.cerradasCambiadas,
                              QStringLiteral("la liquidación cerrada %1 cambió: %2 al cerrarse, %3 ahora")
                                  .arg(cerrada)
                                  .arg(op.extra.value(2), ahora));
                    // Each concept line of the closed run has exactly one run copy and each copy
                    // one line; each garnishment and association line exactly one payment or
                    // contribution, of its amount. Counted, so a line twice is not taken for one.
                    for (const auto& [que, sql] : ComparacionesDelCierre()) {
                        const int distintas = Valor(t, sql, {{QStringLiteral("l"), cerrada}}).toInt();
                        if (distintas > 0)
                            falta(cifras.copiasQueNoCuadran,
                                  QStringLiteral(
                                      "la liquidación cerrada %1: %2 %3 que no cuadran con sus líneas")
                                      .arg(cerrada)
                                      .arg(distintas)
                                      .arg(que));
                    }
                }
            }
        }
    }
    if (Valor(t, QStringLiteral("select count(*) from LIQUIDACIONES where ID_EMPRESA = 1 and ACTIVA = 'S'"),
              {})
            .toInt() != 1)
        falta(cifras.aMedias, QStringLiteral("la empresa no tiene exactamente una liquidación activa"));

    cifras.copiasComparadas =
        Valor(t, QStringLiteral("select count(*) from CONCEPTOS_LIQUIDACION"), {}).toInt();
    cifras.pagosComparados =
        Valor(t, QStringLiteral("select count(*) from HISTORICO_PAGOS_EMBAR"), {}).toInt();
    cifras.aportesComparados =
        Valor(t, QStringLiteral("select count(*) from HISTORICO_PAGOS_ASO"), {}).toInt();
    // Each payment of a garnishment starts from the balance the one before it left.
    const int saldos =
        Valor(t,
              QStringLiteral(
                  "select count(*) from (select H.SALDO_ACTUAL, H.MONTO, coalesce(lag(H.SALDO_ACTUAL) "
                  "over (partition by H.ID_EMBARGO order by H.ID_LIQUIDACION), E.MONTO) as ANTES from "
                  "HISTORICO_PAGOS_EMBAR H join EMBARGOS_EMPLEADOS E on E.ID_EMBARGO = H.ID_EMBARGO) "
                  "where SALDO_ACTUAL is distinct from ANTES - MONTO"),
              {})
            .toInt();
    if (saldos > 0)
        falta(cifras.copiasQueNoCuadran,
              QStringLiteral("%1 pagos de embargo que no parten del saldo del pago anterior").arg(saldos));

    // No receipt of any run, closed or not, holds a concept, garnishment or association twice.
    db::Statement doblados(
        t, QStringLiteral("select ID_LIQUIDACION, ID_PERSONAL, CLAVE from (select "
                          "ID_LIQUIDACION, ID_PERSONAL, case when TIPO in (6, 7) then TIPO || '/' || FORMULA "
                          "else ITEM end as CLAVE from RECIBOS) group by ID_LIQUIDACION, ID_PERSONAL, CLAVE "
                          "having count(*) > 1"));
    doblados.open();
    QMap<QString, QStringList> repetidos;
    while (doblados.next())
        repetidos[QStringLiteral("liquidación %1, empleado %2")
                      .arg(doblados.value(0).toInt())
                      .arg(doblados.value(1).toInt())]
            << doblados.value(2).toString();
    for (auto it = repetidos.cbegin(); it != repetidos.cend(); ++it)
        falta(cifras.recibosDoblados,
              QStringLiteral("recibo doblado (%1): %2").arg(it.key(), it.value().join(QLatin1Char(' '))));

    for (auto it = recibos.cbegin(); it != recibos.cend(); ++it) {
        const QStringList clave = it.key().split(QLatin1Char('\t'));
        db::Statement lineas(t, QStringLiteral("select case TIPO when 6 then 'EMB/' || FORMULA when 7 then "
                                               "'ASO/' || FORMULA else ITEM end, IMPORTE from RECIBOS where "
                                               "ID_LIQUIDACION = :l and ID_PERSONAL = :p"));
        lineas.bind(QStringLiteral("l"), clave[0].toInt());
        lineas.bind(QStringLiteral("p"), clave[1].toInt());
        lineas.open();
        QSet<QString> hay;
        while (lineas.next()) {
            const QString item = lineas.value(0).toString();
            if (hay.contains(item))
                falta(cifras.aMedias,
                      QStringLiteral("recibo %1: la línea %2 está dos veces").arg(it.key(), item));
            hay.insert(item);
            if (it->calculadas.contains(item) && lineas.isNull(1))
                falta(cifras.aMedias,
                      QStringLiteral("recibo %1: la línea %2 quedó sin importe").arg(it.key(), item));
        }
        for (const QString& item : it->seguras)
            if (!hay.contains(item))
                falta(cifras.perdidas, QStringLiteral("recibo %1: falta la línea %2").arg(it.key(), item));
        for (const QString& item : hay)
            if (!it->seguras.contains(item) && !it->quizas.contains(item))
                falta(cifras.aMedias,
                      QStringLiteral("recibo %1: línea %2 que nadie guardó").arg(it.key(), item));
    }

    // Each field's saves form one chain from the first value to the stored one: every save found
    // the value the save before it left. One left out is a lost save; one that does not follow
    // its predecessor overwrote it.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        const QStringList clave = it.key().split(QLatin1Char('\t'));
        QString valor =
            Valor(t, QStringLiteral("select %1 from PERSONAL where ID_PERSONAL = :p").arg(clave[1]),
                  {{QStringLiteral("p"), clave[0].toInt()}})
                .toString();
        QHash<QString, Guardado> porNuevo;
        for (const Guardado& g : *it)
            porNuevo.insert(g.nuevo, g);
        int seguras = 0;
        for (const Guardado& g : *it)
            seguras += g.seguro ? 1 : 0;
        int recorridas = 0;
        QSet<QString> vistos;
        while (porNuevo.contains(valor) && !vistos.contains(valor)) {
            vistos.insert(valor);
            const Guardado g = porNuevo.value(valor);
            recorridas += g.seguro ? 1 : 0;
            valor = g.anterior;
        }
        if (recorridas != seguras)
            falta(cifras.perdidas, QStringLiteral("empleado %1, %2: %3 de %4 guardados en la cadena")
                                       .arg(clave[0], clave[1])
                                       .arg(recorridas)
                                       .arg(seguras));
    }
}

// The engine's own check of every page and record, online, through the service manager.
QString Validar(const QString& servidor, const QString& ubicacion) {
    QProcess fbsvcmgr;
    fbsvcmgr.setProcessChannelMode(QProcess::MergedChannels);
    // The account reaches fbsvcmgr through ISC_USER and ISC_PASSWORD in its environment, inherited
    // from this process: on its command line the password would be visible to every user of the
    // machine.
    fbsvcmgr.start(QStringLiteral("fbsvcmgr"),
                   {servidor + QStringLiteral(":service_mgr"), QStringLiteral("action_validate"),
                    QStringLiteral("dbname"), ubicacion});
    if (!fbsvcmgr.waitForFinished(300000))
        return QStringLiteral("fbsvcmgr no terminó");
    const QString salida = QString::fromLocal8Bit(fbsvcmgr.readAll()).trimmed();
    if (!salida.contains(QLatin1String("Validation finished")))
        return QStringLiteral("no terminó: %1").arg(salida.left(300));
    int errores = 0, relaciones = 0;
    // Each line ends with a blank: "Relation 128 (T) is ok ".
    for (const QString& bruta : salida.split(QLatin1Char('\n'))) {
        const QString linea = bruta.trimmed();
        if (linea.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
            linea.contains(QLatin1String("corrupt"), Qt::CaseInsensitive))
            ++errores;
        if (linea.endsWith(QLatin1String(" is ok")))
            ++relaciones;
    }
    return QStringLiteral("%1 errores; %2 tablas sin faltas").arg(errores).arg(relaciones);
}

// When the first clerk closes the run, and when the server cuts a connection, as parts of the run.
constexpr double kMomentosCierre[] = {0.12, 0.27, 0.42, 0.52, 0.72, 0.87};
constexpr double kMomentosCorte[] = {0.2, 0.33, 0.47, 0.57, 0.8};
// When a clerk's program is killed (clients 2 to 7 in turn) and started again at once.
constexpr double kMomentosMuerte[] = {0.15, 0.3, 0.4, 0.55, 0.68, 0.82};

// The server cuts one clerk's connection, as an administrator deleting its attachment does; the
// closing clerk's (its process `exceptuado`) are spared. False when there was none to cut.
bool CortarConexion(const db::ConnectOptions& directa, qint64 exceptuado) {
    try {
        db::Connection administrador;
        administrador.attach(directa);
        db::Transaction t(administrador, {db::Isolation::ReadCommitted, false, 0});
        db::Statement cortar(t,
                             QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = (select "
                                            "first 1 MON$ATTACHMENT_ID from MON$ATTACHMENTS where "
                                            "MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0 "
                                            "and MON$REMOTE_PID is distinct from :pid order by rand())"));
        cortar.bind(QStringLiteral("pid"), exceptuado);
        cortar.execute();
        const bool cortada = cortar.affectedRows() > 0;
        t.commit();
        return cortada;
    } catch (const db::Error& e) {
        std::printf("no se pudo cortar una conexión: %s\n", qPrintable(e.message()));
        return false;
    }
}

// The closing clerk's connection cut in the middle of a closing, as an administrator deleting its
// attachment does.
struct CorteDelCierre {
    bool hecho = false;
    int liquidacion = 0; // the run that closing was closing
    qint64 cortado = 0;  // ms since the epoch: the attachment deleted
    qint64 libre = 0;    // the server has let it go
    // What a clerk's write into that run said right then; empty when it went through.
    QString escritura = QStringLiteral("no se intentó");
};

// Waits, until `hasta`, for a closing under way (a mark whose transaction is alive), cuts the
// attachment that holds it and, once the server has let it go, writes a line into the run as a
// clerk on a connection of his own.
CorteDelCierre CortarElCierre(const db::ConnectOptions& directa, qint64 hasta) {
    CorteDelCierre corte;
    try {
        db::Connection vigia;
        vigia.attach(directa);
        qlonglong conexion = 0;
        while (!corte.hecho && QDateTime::currentMSecsSinceEpoch() < hasta) {
            {
                db::Transaction mira(vigia, {db::Isolation::ReadCommitted, true, 0});
                db::Statement cierre(
                    mira, QStringLiteral("select first 1 T.MON$ATTACHMENT_ID, C.ID_LIQUIDACION from "
                                         "CIERRES_EN_CURSO C join MON$TRANSACTIONS T on "
                                         "T.MON$TRANSACTION_ID = C.TRANSACCION"));
                cierre.open();
                if (cierre.next()) {
                    conexion = cierre.value(0).toLongLong();
                    corte.liquidacion = cierre.value(1).toInt();
                }
            }
            if (conexion == 0) {
                QThread::msleep(5);
                continue;
            }
            db::Transaction cortar(vigia, {db::Isolation::ReadCommitted, false, 0});
            db::Statement borrar(cortar,
                                 QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :id"));
            borrar.bind(QStringLiteral("id"), conexion);
            borrar.execute();
            corte.hecho = borrar.affectedRows() > 0;
            cortar.commit();
            corte.cortado = QDateTime::currentMSecsSinceEpoch();
            conexion = corte.hecho ? conexion : 0;
        }
        if (!corte.hecho)
            return corte;
        for (;;) {
            db::Transaction mira(vigia, {db::Isolation::ReadCommitted, true, 0});
            if (db::queryValue(
                    mira,
                    QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :id"),
                    {{QStringLiteral("id"), conexion}})
                    .toInt() == 0)
                break;
            QThread::msleep(5);
        }
        corte.libre = QDateTime::currentMSecsSinceEpoch();

        QTemporaryDir carpeta;
        QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                    carpeta.filePath(QStringLiteral("conf.cfg")));
        TdmSueldos datos(carpeta.path());
        datos.Conectar(directa);
        datos.ActivarTablas();
        datos.AbrirConfiguracion();
        TReglasRecibo reglas(datos, EntornoDesdeConfiguracion(datos.sdfConfiguracion));
        const TClaveRecibo recibo{kEmpleados + 1, corte.liquidacion, 1};
        try {
            std::optional<TConceptoRecibo> concepto;
            for (int k = 1; k <= kConceptos && !concepto; ++k) {
                concepto = reglas.Concepto(k);
                if (concepto && reglas.ExisteConcepto(recibo, concepto->Codigo))
                    concepto.reset();
            }
            if (!concepto) {
                reglas.BlanquearRecibo(recibo);
                concepto = reglas.Concepto(1);
            }
            reglas.AgregarConcepto(recibo, *concepto, 0, data::Money());
            corte.escritura.clear();
        } catch (const std::exception& e) {
            corte.escritura = MensajeDe(e);
        }
    } catch (const std::exception& e) {
        corte.escritura = QStringLiteral("el corte falló: ") + MensajeDe(e);
    }
    return corte;
}

QString LeerOpcion(const QStringList& argumentos, const QString& nombre, const QString& porDefecto = {}) {
    const int i = static_cast<int>(argumentos.indexOf(nombre));
    return i >= 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1) : porDefecto;
}

int Cliente(const QStringList& argumentos) {
    Encargo encargo;
    encargo.cliente = LeerOpcion(argumentos, QStringLiteral("--cliente")).toInt();
    encargo.clientes = LeerOpcion(argumentos, QStringLiteral("--clientes")).toInt();
    encargo.conexion.location = LeerOpcion(argumentos, QStringLiteral("--ubicacion"));
    encargo.conexion.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    encargo.conexion.password = qEnvironmentVariable("ISC_PASSWORD");
    encargo.diario = LeerOpcion(argumentos, QStringLiteral("--diario"));
    encargo.vez = LeerOpcion(argumentos, QStringLiteral("--vez"), QStringLiteral("0")).toInt();
    encargo.hasta = LeerOpcion(argumentos, QStringLiteral("--hasta")).toLongLong();
    int numero = 0;
    for (const QString& cuando :
         LeerOpcion(argumentos, QStringLiteral("--cierres")).split(',', Qt::SkipEmptyParts))
        encargo.cierres.append({cuando.toLongLong(), ++numero});
    Oficinista(encargo).Trabajar();
    return 0;
}

int Coordinar(const QStringList& argumentos) {
    const int clientes = LeerOpcion(argumentos, QStringLiteral("--clientes"), QStringLiteral("8")).toInt();
    const int segundos = LeerOpcion(argumentos, QStringLiteral("--segundos"), QStringLiteral("90")).toInt();
    const QString servidor = qEnvironmentVariable("VELTRAX_TEST_SERVER");
    const QString reinicio = LeerOpcion(argumentos, QStringLiteral("--reiniciar-servidor"));
    if (servidor.isEmpty() || clientes < 3) {
        std::fprintf(stderr, "Hace falta VELTRAX_TEST_SERVER (host/puerto) y al menos 3 clientes.\n");
        return 2;
    }
    testsupport::TestDatabase base(testsupport::Content::InitialData);
    base.exec(QStringLiteral(
        "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, TELEFONO, "
        "ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) values (1, 'Empresa', 'Calle 1', "
        "'San José', '3-101-1', '2222-2222', 1, 1, 1, 'S')"));
    base.exec(QStringLiteral("insert into LIQUIDACIONES (ID_LIQUIDACION, PERIODO_LIQUIDADO, FECHA_DE_PAGO, "
                             "ACTIVA, ID_EMPRESA) values (1, 'Inicio', current_date, 'S', 1)"));
    base.exec(QStringLiteral("set generator GEN_ID_LIQUIDACION to 1"));
    {
        db::Transaction t(base.connection());
        db::Statement(t, QString::fromUtf8(kLlenado), false).execute();
        t.commit();
    }

    const QString host = servidor.section(QLatin1Char('/'), 0, 0);
    const auto puerto = static_cast<std::uint16_t>(servidor.section(QLatin1Char('/'), 1, 1).toUInt());
    banco::Relevo relevo(host.toStdString(), puerto ? puerto : 3050);
    const QString ubicacion = QStringLiteral("localhost/%1:%2").arg(relevo.Puerto()).arg(base.ubicacion());

    QTemporaryDir carpeta;
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    const qint64 fin = inicio + segundos * 1000LL;
    const auto momento = [&](double parte) {
        return inicio + static_cast<qint64>(segundos * 1000.0 * parte);
    };
    QStringList diarios;
    for (int c = 0; c < clientes; ++c)
        diarios << carpeta.filePath(QStringLiteral("cliente%1.diario").arg(c));
    const auto arrancar = [&](int c, int vez) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{QStringLiteral("--cliente"),   QString::number(c),
                         QStringLiteral("--clientes"),  QString::number(clientes),
                         QStringLiteral("--ubicacion"), ubicacion,
                         QStringLiteral("--diario"),    diarios.at(c),
                         QStringLiteral("--hasta"),     QString::number(fin),
                         QStringLiteral("--vez"),       QString::number(vez)};
        if (c == 0) {
            QStringList cierres;
            for (const double parte : kMomentosCierre)
                cierres << QString::number(momento(parte));
            args << QStringLiteral("--cierres") << cierres.join(QLatin1Char(','));
        }
        p->start(QCoreApplication::applicationFilePath(), args);
        return p;
    };
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int c = 0; c < clientes; ++c)
        procesos.push_back(arrancar(c, 0));

    // The closing clerk's connections are left alone: a closing cut off is a lost connection, not
    // what the load does to a closing.
    const qint64 cerrador = procesos[0]->processId();
    const db::ConnectOptions directa{servidor + QLatin1Char(':') + base.ubicacion(),
                                     qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")),
                                     qEnvironmentVariable("ISC_PASSWORD")};
    // The third closing (or the next one) loses its connection halfway.
    CorteDelCierre corteDelCierre;
    std::thread cortadorDelCierre([&] {
        QThread::msleep(static_cast<unsigned long>(
            std::max<qint64>(0, momento(0.4) - QDateTime::currentMSecsSinceEpoch())));
        corteDelCierre = CortarElCierre(directa, momento(0.7));
    });
    int muertos = 0;
    bool cortadoEnRelevo = false, reiniciado = false;
    int cortes = 0, cortesHechos = 0;
    while (QDateTime::currentMSecsSinceEpoch() < fin) {
        const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
        const qint64 segundo = (ahora - inicio) / 1000;
        if (muertos < static_cast<int>(std::size(kMomentosMuerte)) &&
            ahora >= momento(kMomentosMuerte[muertos])) {
            // The clerk starts the program again at once; what was under way may be there or not.
            const int c = 2 + muertos % (clientes - 2);
            procesos[c]->kill();
            procesos[c]->waitForFinished(30000);
            procesos[c] = arrancar(c, ++muertos);
            std::printf("cliente %d eliminado y arrancado de nuevo a los %lld s\n", c, segundo);
        }
        if (cortes < static_cast<int>(std::size(kMomentosCorte)) &&
            ahora >= momento(kMomentosCorte[cortes])) {
            ++cortes;
            if (CortarConexion(directa, cerrador))
                ++cortesHechos;
            std::printf("conexión cortada por el servidor a los %lld s\n", segundo);
        }
        if (!cortadoEnRelevo && ahora >= momento(0.5)) {
            cortadoEnRelevo = relevo.CortarUna();
            std::printf("una conexión cortada en el relevo a los %lld s\n", segundo);
        }
        if (!reiniciado && !reinicio.isEmpty() && ahora >= momento(0.62)) {
            reiniciado = true;
            const int salida = QProcess::execute(QStringLiteral("/bin/sh"), {reinicio});
            std::printf("servidor eliminado y arrancado de nuevo a los %lld s (%s, %lld s)\n", segundo,
                        salida == 0 ? "bien" : "el guion falló",
                        (QDateTime::currentMSecsSinceEpoch() - ahora) / 1000);
            if (salida != 0)
                return 2;
        }
        QThread::msleep(100);
    }
    cortadorDelCierre.join();
    for (auto& p : procesos)
        if (!p->waitForFinished(120000))
            p->kill();

    Cifras cifras;
    const auto leidos = LeerDiarios(diarios, cifras);
    // From the moment the server let the cut closing go until the closing clerk asked again, the
    // run was the others' to write: what they were told meanwhile.
    qint64 repetido = 0;
    for (const Operacion& op : leidos.value(0))
        if (corteDelCierre.hecho && op.campos.first() == QLatin1String("CIERRE") &&
            op.inicio > corteDelCierre.libre && repetido == 0)
            repetido = op.inicio;
    int aceptadasEnLaPausa = 0, rechazadasEnLaPausa = 0;
    for (const QList<Operacion>& ops : leidos) {
        for (const Operacion& op : ops) {
            const QString clase = op.campos.first();
            // Only what was asked once the server had let the closing go, and answered before the
            // clerk asked for the closing again.
            if (!corteDelCierre.hecho || op.inicio <= corteDelCierre.libre ||
                (repetido != 0 && op.fin >= repetido) ||
                (clase != QLatin1String("LINEA") && clase != QLatin1String("CALCULO") &&
                 clase != QLatin1String("BLANCO") && clase != QLatin1String("COPIA")))
                continue;
            if (op.estado == Operacion::Aceptada)
                ++aceptadasEnLaPausa;
            else if (op.estado == Operacion::Rechazada &&
                     op.mensaje.contains(QStringLiteral(" se está cerrando: "))) {
                ++rechazadasEnLaPausa;
                cifras.faltas << QStringLiteral(
                                     "rechazada con la marca de un cierre cortado, pedida %1 ms después: %2")
                                     .arg(op.inicio - corteDelCierre.libre)
                                     .arg(op.mensaje);
            }
        }
    }
    {
        db::Connection verificacion;
        verificacion.attach(base.options());
        Verificar(verificacion, leidos, cifras);
    }
    cifras.validacion = Validar(servidor, base.ubicacion());

    std::printf("clientes %d, %d s, conexiones por el relevo %d\n", clientes, segundos,
                relevo.ConexionesAceptadas());
    std::printf("clientes eliminados y arrancados de nuevo %d\n", muertos);
    std::printf("cortes: %d de %d conexiones cortadas por el servidor, %d en el relevo; servidor %s\n",
                cortesHechos, cortes, cortadoEnRelevo ? 1 : 0,
                reiniciado ? "eliminado y arrancado de nuevo" : "sin reiniciar (falta --reiniciar-servidor)");
    std::printf("cierres hechos %d de %d (%d cortados a medias y pedidos de nuevo)\n", cifras.cierresHechos,
                cifras.cierresPedidos, cifras.cierresCortados);
    if (corteDelCierre.hecho)
        std::printf(
            "conexión del cierre cortada a los %lld s (liquidación %d); el servidor la soltó en %lld ms; "
            "escritura en esa liquidación al quedar libre: %s; en la pausa hasta el nuevo pedido %d "
            "escrituras de recibos confirmadas, %d rechazadas por \"se está cerrando\"\n",
            (corteDelCierre.cortado - inicio) / 1000, corteDelCierre.liquidacion,
            corteDelCierre.libre - corteDelCierre.cortado,
            corteDelCierre.escritura.isEmpty() ? "aceptada" : qPrintable(corteDelCierre.escritura),
            aceptadasEnLaPausa, rechazadasEnLaPausa);
    else
        std::printf("conexión del cierre: no se cortó (%s)\n", qPrintable(corteDelCierre.escritura));
    std::printf("escrituras de recibos rechazadas por el cierre %d\n", cifras.rechazosPorCierre);
    std::printf("liquidaciones cerradas que cambiaron %d\n", cifras.cerradasCambiadas);
    std::printf(
        "copias de concepto, pagos de embargo y aportes que no cuadran con las líneas %d (de %d copias, "
        "%d pagos y %d aportes)\n",
        cifras.copiasQueNoCuadran, cifras.copiasComparadas, cifras.pagosComparados, cifras.aportesComparados);
    std::printf("recibos con un concepto repetido %d\n", cifras.recibosDoblados);
    std::printf("copias de recibo confirmadas %d\n", cifras.copiasDeRecibo);
    QStringList clases;
    for (auto it = cifras.porClase.cbegin(); it != cifras.porClase.cend(); ++it)
        clases << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("operaciones confirmadas %d (%s)\n", cifras.aceptadas,
                qPrintable(clases.join(QStringLiteral(", "))));
    std::printf("conflictos (Otro usuario...) %d\n", cifras.conflictos);
    std::printf("rechazos de valores y reglas %d\n", cifras.rechazos);
    std::printf("fallos de conexión y reingresos %d\n", cifras.conexiones);
    std::printf("en curso al morir o cortarse %d\n", cifras.dudosas);
    std::printf("filas perdidas %d\n", cifras.perdidas);
    std::printf("filas a medias %d\n", cifras.aMedias);
    std::printf("valores sin sentido guardados %d\n", cifras.sinSentidoGuardados);
    std::printf("mensajes en inglés %d\n", cifras.enIngles);
    std::printf("validación de la base: %s\n", qPrintable(cifras.validacion));
    std::printf("mensajes recibidos:\n");
    for (auto it = cifras.mensajes.cbegin(); it != cifras.mensajes.cend(); ++it)
        std::printf("  %6d  %s\n", it.value(), qPrintable(it.key()));
    for (const QString& f : cifras.faltas.mid(0, 40))
        std::printf("  %s\n", qPrintable(f));
    std::fflush(stdout);
    return cifras.perdidas + cifras.aMedias + cifras.sinSentidoGuardados + cifras.enIngles +
                           cifras.cerradasCambiadas + cifras.copiasQueNoCuadran + cifras.recibosDoblados +
                           rechazadasEnLaPausa >
                       0 ||
                   !corteDelCierre.hecho || !corteDelCierre.escritura.isEmpty() ||
                   cifras.cierresHechos != cifras.cierresPedidos ||
                   !cifras.validacion.startsWith(QLatin1String("0 "))
               ? 1
               : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.contains(QStringLiteral("--cliente")))
        return Cliente(argumentos);
    return Coordinar(argumentos);
}
