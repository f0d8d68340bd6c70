#include "personnel/marcasreglas.h"

#include "companies/horarioempleado.h"

#include <algorithm>

namespace marcas {

namespace {

constexpr int kMinutosDia = 24 * 60;

int minutos(const QTime& hora) {
    return hora.hour() * 60 + hora.minute();
}

// Minutes from `desde` forward to `hasta`, past midnight when `hasta` is earlier.
int adelante(int desde, int hasta) {
    return ((hasta - desde) % kMinutosDia + kMinutosDia) % kMinutosDia;
}

// An entry belongs to a period from its entry time up to, not including, its exit time: an entry
// in the very minute a morning ends is the afternoon's, early.
bool contieneEntrada(const Periodo& p, int marca) {
    const int entrada = minutos(p.entrada);
    const int salida = minutos(p.salida);
    return entrada != salida && adelante(entrada, marca) < adelante(entrada, salida);
}

// An exit belongs to a period after its entry time, up to and including its exit time.
bool contieneSalida(const Periodo& p, int marca) {
    const int entrada = minutos(p.entrada);
    const int salida = minutos(p.salida);
    const int recorrido = adelante(entrada, marca);
    return entrada != salida && recorrido > 0 && recorrido <= adelante(entrada, salida);
}

EstadoMarca estadoEntrada(int marca, std::vector<Periodo> periodos) {
    std::stable_sort(periodos.begin(), periodos.end(), [](const Periodo& a, const Periodo& b) {
        return minutos(a.entrada) < minutos(b.entrada);
    });
    for (const Periodo& p : periodos) {
        if (contieneEntrada(p, marca))
            return adelante(minutos(p.entrada), marca) > p.minutosTarde ? kEntradaTardia : kEntradaTemprana;
    }
    const auto siguiente = std::find_if(periodos.begin(), periodos.end(),
                                        [marca](const Periodo& p) { return minutos(p.entrada) > marca; });
    const Periodo& p = siguiente != periodos.end() ? *siguiente : periodos.back();
    return marca > minutos(p.entrada) + p.minutosTarde ? kEntradaTardia : kEntradaTemprana;
}

EstadoMarca estadoSalida(int marca, std::vector<Periodo> periodos) {
    std::stable_sort(periodos.begin(), periodos.end(), [](const Periodo& a, const Periodo& b) {
        return minutos(a.entrada) < minutos(b.entrada);
    });
    for (const Periodo& p : periodos) {
        if (contieneSalida(p, marca))
            return adelante(marca, minutos(p.salida)) > p.minutosTemprano ? kSalidaTemprana : kSalidaTardia;
    }
    const Periodo* anterior = nullptr;
    for (const Periodo& p : periodos) {
        if (minutos(p.salida) <= marca &&
            (anterior == nullptr || minutos(p.salida) > minutos(anterior->salida)))
            anterior = &p;
    }
    const Periodo& p = anterior != nullptr ? *anterior : periodos.front();
    return marca < minutos(p.salida) - p.minutosTemprano ? kSalidaTemprana : kSalidaTardia;
}

} // namespace

EstadoMarca EstadoFrentePeriodos(int tipo, const QTime& hora, const std::vector<Periodo>& periodos) {
    const bool entrada = tipo == kEntrada;
    if (periodos.empty())
        return entrada ? kEntradaTemprana : kSalidaTardia;
    return entrada ? estadoEntrada(minutos(hora), periodos) : estadoSalida(minutos(hora), periodos);
}

int DiaSemana(const QDate& fecha) {
    return fecha.dayOfWeek() - 1;
}

TRegistroMarcas::TRegistroMarcas(db::Transaction& transaccion) : transaccion_(transaccion) {}

TRegistroMarcas::~TRegistroMarcas() = default;

TRegistroMarcas::Clave TRegistroMarcas::clave(const Marca& marca) {
    const qint64 segundos = marca.hora.msecsSinceStartOfDay() / 1000;
    return {marca.idPersonal, (marca.fecha.toJulianDay() * 86400 + segundos) * 4 + marca.tipo};
}

std::vector<Periodo> TRegistroMarcas::PeriodosDelDia(int idPersonal, const QDate& fecha) {
    auto asignaciones = asignaciones_.find(idPersonal);
    if (asignaciones == asignaciones_.end())
        asignaciones = asignaciones_.insert(idPersonal, horarios::AsignacionesDelEmpleado(transaccion_, idPersonal));
    const int horario = horarios::HorarioVigente(*asignaciones, fecha);
    if (horario == 0)
        return {};
    const int dia = DiaSemana(fecha);
    const qint64 claveDia = qint64(horario) * 8 + dia;
    auto periodos = periodos_.find(claveDia);
    if (periodos == periodos_.end()) {
        db::Statement consulta(
            transaccion_,
            QStringLiteral("select p.HORA_ENTRADA, p.HORA_SALIDA, p.MINUTOS_TARDE, p.MINUTOS_TEMPRANO "
                           "from DIAS_HORARIOS dh "
                           "join PERIODOS p on p.ID_PERIODO = dh.ID_PERIODO "
                           "where dh.ID_HORARIO = :horario and dh.DIA = :dia"));
        consulta.bind(QStringLiteral("horario"), horario);
        consulta.bind(QStringLiteral("dia"), dia);
        consulta.open();
        std::vector<Periodo> lista;
        while (consulta.next())
            // A negative tolerance means nothing; it counts as none.
            lista.push_back({consulta.value(0).toTime(), consulta.value(1).toTime(),
                             std::max(0, consulta.value(2).toInt()), std::max(0, consulta.value(3).toInt())});
        periodos = periodos_.insert(claveDia, lista);
    }
    return *periodos;
}

EstadoMarca TRegistroMarcas::CalcularEstadoMarca(int idPersonal, int tipo, const QDate& fecha, const QTime& hora) {
    return EstadoFrentePeriodos(tipo, hora, PeriodosDelDia(idPersonal, fecha));
}

void TRegistroMarcas::PrecargarMarcas(const QDate& desde, const QDate& hasta) {
    db::Statement consulta(transaccion_, QStringLiteral("select ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA "
                                                        "from ASISTENCIA where FECHA between :desde and :hasta"));
    consulta.bind(QStringLiteral("desde"), desde);
    consulta.bind(QStringLiteral("hasta"), hasta);
    consulta.open();
    while (consulta.next()) {
        conocidas_.insert(clave({consulta.value(0).toInt(), consulta.value(1).toDate(), consulta.value(2).toTime(),
                                 consulta.value(3).toInt()}));
    }
    precargaDesde_ = desde;
    precargaHasta_ = hasta;
}

bool TRegistroMarcas::ExisteMarca(const Marca& marca, int exceptoId) {
    const bool precargada = precargaDesde_.isValid() && precargaDesde_ <= marca.fecha && marca.fecha <= precargaHasta_;
    if (exceptoId == 0 && (conocidas_.contains(clave(marca)) || precargada))
        return conocidas_.contains(clave(marca));
    if (!busqueda_) {
        busqueda_ = std::make_unique<db::Statement>(
            transaccion_, QStringLiteral("select first 1 1 from ASISTENCIA where ID_PERSONAL = :personal "
                                         "and FECHA = :fecha and HORA_MARCA = :hora and TIPO_MARCA = :tipo "
                                         "and ID_ASISTENCIA <> :excepto"));
    }
    busqueda_->bind(QStringLiteral("personal"), marca.idPersonal);
    busqueda_->bind(QStringLiteral("fecha"), marca.fecha);
    busqueda_->bind(QStringLiteral("hora"), marca.hora);
    busqueda_->bind(QStringLiteral("tipo"), marca.tipo);
    busqueda_->bind(QStringLiteral("excepto"), exceptoId);
    busqueda_->open();
    const bool existe = busqueda_->next();
    busqueda_->close();
    return existe;
}

bool TRegistroMarcas::AgregarMarca(const Marca& marca) {
    if (ExisteMarca(marca))
        return false;
    if (!insercion_) {
        insercion_ = std::make_unique<db::Statement>(
            transaccion_, QStringLiteral("insert into ASISTENCIA (ID_PERSONAL, FECHA, HORA_MARCA, TIPO_MARCA, "
                                         "ESTADO_MARCACION) values (:idper, :fecha, :hora, :tipo, :estado)"));
    }
    insercion_->bind(QStringLiteral("idper"), marca.idPersonal);
    insercion_->bind(QStringLiteral("fecha"), marca.fecha);
    insercion_->bind(QStringLiteral("hora"), marca.hora);
    insercion_->bind(QStringLiteral("tipo"), marca.tipo);
    insercion_->bind(QStringLiteral("estado"),
                     int(CalcularEstadoMarca(marca.idPersonal, marca.tipo, marca.fecha, marca.hora)));
    insercion_->execute();
    conocidas_.insert(clave(marca));
    return true;
}

void TRegistroMarcas::ActualizarMarca(int idAsistencia, const Marca& marca) {
    db::Statement cambio(transaccion_,
                         QStringLiteral("update ASISTENCIA set FECHA = :fecha, HORA_MARCA = :hora, TIPO_MARCA = "
                                        ":tipomarca, ESTADO_MARCACION = :estado where ID_ASISTENCIA = :idasis"));
    cambio.bind(QStringLiteral("fecha"), marca.fecha);
    cambio.bind(QStringLiteral("hora"), marca.hora);
    cambio.bind(QStringLiteral("tipomarca"), marca.tipo);
    cambio.bind(QStringLiteral("estado"), int(CalcularEstadoMarca(marca.idPersonal, marca.tipo, marca.fecha, marca.hora)));
    cambio.bind(QStringLiteral("idasis"), idAsistencia);
    cambio.execute();
}

bool TRegistroMarcas::UltimaMarcaIgual(int tipo, int idPersonal, const QDate& hoy) {
    const QVariant ultima = db::queryValue(
        transaccion_,
        QStringLiteral("select first 1 TIPO_MARCA from ASISTENCIA where ID_PERSONAL = :personal "
                       "and FECHA between :desde and :hasta order by ID_ASISTENCIA desc"),
        {{QStringLiteral("personal"), idPersonal},
         {QStringLiteral("desde"), hoy.addDays(-7)},
         {QStringLiteral("hasta"), hoy}});
    return !ultima.isNull() && ultima.toInt() == tipo;
}

void TRegistroMarcas::EliminarMarca(int idAsistencia) {
    for (const QString& sql : {QStringLiteral("delete from JUSTIFI_ASIS where ID_ASISTENCIA = :id"),
                               QStringLiteral("delete from ASISTENCIA where ID_ASISTENCIA = :id")}) {
        db::Statement borrado(transaccion_, sql);
        borrado.bind(QStringLiteral("id"), idAsistencia);
        borrado.execute();
    }
}

} // namespace marcas
