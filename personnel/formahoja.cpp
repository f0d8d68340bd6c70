#include "personnel/formahoja.h"

#include "personnel/importaciones.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace formahoja {

namespace {

constexpr std::array<TipoHoja, 3> kTipos{TipoHoja::Asistencia, TipoHoja::Ausencias, TipoHoja::Vacaciones};

// The heading row is looked for among the first rows and columns; a sheet with a longer preamble
// or a wider heading row is not one of ours, and looking further would only cost time.
constexpr int kFilasParaEncabezados = 100;
constexpr int kColumnasParaEncabezados = 64;
// A refusal names this many unexpected columns at most.
constexpr int kSobrantesNombradas = 8;

// The cells of a row that may be headings.
std::vector<sheet::Cell> CeldasDeEncabezado(const sheet::Sheet& hoja, int fila) {
    std::vector<sheet::Cell> celdas;
    for (const sheet::Sheet::Entry& entrada : hoja.row(fila)) {
        if (entrada.column >= kColumnasParaEncabezados)
            break;
        celdas.resize(static_cast<std::size_t>(entrada.column) + 1);
        celdas.back() = entrada.cell;
    }
    return celdas;
}

QString Descripcion(TipoHoja tipo) {
    switch (tipo) {
    case TipoHoja::Asistencia:
        return QStringLiteral("marcas de asistencia");
    case TipoHoja::Ausencias:
        return QStringLiteral("ausencias");
    case TipoHoja::Vacaciones:
        break;
    }
    return QStringLiteral("vacaciones");
}

// "d/M/yyyy" in the order of the machine's short date format.
QString FormatoFechaConBarras() {
    const QString corto = QLocale().dateFormat(QLocale::ShortFormat);
    QStringList partes;
    for (QChar c : corto) {
        const QString parte = c == u'd'   ? QStringLiteral("d")
                              : c == u'M' ? QStringLiteral("M")
                              : c == u'y' ? QStringLiteral("yyyy")
                                          : QString();
        if (!parte.isEmpty() && !partes.contains(parte))
            partes << parte;
    }
    if (partes.size() != 3)
        return QStringLiteral("d/M/yyyy");
    return partes.join(u'/');
}

std::optional<QDate> FechaDeTexto(const QString& texto) {
    const QString conBarras = FormatoFechaConBarras();
    const QString propio = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QString& formato : {conBarras, propio, QStringLiteral("yyyy-MM-dd")}) {
        const QDate fecha = QDate::fromString(texto, formato);
        if (!fecha.isValid())
            continue;
        // Two-digit years are this century's, not the last one's.
        if (!formato.contains(QLatin1String("yyyy")) && fecha.year() < 2000)
            return fecha.addYears(100);
        return fecha;
    }
    return std::nullopt;
}

std::optional<QTime> HoraDeTexto(const QString& texto) {
    const QLocale local;
    for (const QString& formato :
         {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), local.timeFormat(QLocale::LongFormat),
          local.timeFormat(QLocale::ShortFormat), QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP")}) {
        const QTime hora = local.toTime(texto, formato);
        if (hora.isValid())
            return hora;
    }
    return std::nullopt;
}

bool EsNumeroEscrito(const QString& texto) {
    bool numero = false;
    texto.toDouble(&numero);
    if (!numero)
        QLocale().toDouble(texto, &numero);
    return numero;
}

// Text that reads as nothing but text: what a heading, a name or a justification is.
bool EsTextoLibre(const sheet::Cell& celda) {
    if (celda.value.typeId() != QMetaType::QString)
        return false;
    const QString texto = celda.value.toString().trimmed();
    return !texto.isEmpty() && !EsNumeroEscrito(texto) && !FechaDeTexto(texto) && !HoraDeTexto(texto);
}

bool EsNumero(const sheet::Cell& celda) {
    return celda.value.typeId() == QMetaType::Double ||
           (celda.value.typeId() == QMetaType::QString && EsNumeroEscrito(celda.value.toString().trimmed()));
}

bool EsCodigo(const sheet::Cell& celda) {
    const int tipo = celda.value.typeId();
    return (tipo == QMetaType::QString || tipo == QMetaType::Double) && !Texto(celda).isEmpty();
}

// A heading as someone may retype it: accents, case and spacing do not count.
QString Normalizado(const QString& texto) {
    QString sinAcentos;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            sinAcentos += c;
    return sinAcentos.simplified().toLower();
}

QStringList Normalizados(const QStringList& textos) {
    QStringList normalizados;
    for (const QString& texto : textos)
        normalizados << Normalizado(texto);
    return normalizados;
}

// A column an import reads, and what each of its data cells must hold.
struct Columna {
    int indice;
    bool (*cumple)(const sheet::Cell&);
    const char* espera;
};

std::vector<Columna> ColumnasLeidas(TipoHoja tipo) {
    const Columna codigo{0, EsCodigo, "debe tener códigos de empleado"};
    const auto fecha = [](int indice) {
        return Columna{indice, [](const sheet::Cell& c) { return Fecha(c).has_value(); },
                       "debe tener fechas"};
    };
    switch (tipo) {
    case TipoHoja::Asistencia:
        return {codigo,
                {1, [](const sheet::Cell& c) { return TipoMarca(c) != 0; }, "debe decir ENTRADA o SALIDA"},
                fecha(2),
                {3, [](const sheet::Cell& c) { return Hora(c).has_value(); }, "debe tener horas"}};
    case TipoHoja::Ausencias:
        return {codigo,
                fecha(2),
                {3, EsJustificacion,
                 "debe tener el texto de la justificación o quedar vacía, no horas, fechas ni números"}};
    case TipoHoja::Vacaciones:
        break;
    }
    return {codigo,
            fecha(2),
            fecha(3),
            {4, EsNumero, "debe tener números de días"},
            {5, EsNumero, "debe tener números de días"}};
}

// What the columns an import of kind `tipo` reads fail to hold, one text per column, in the data
// rows from `desde` on; empty when the sheet holds that kind. A column holds its kind when at
// least half of the rows that are not blank hold it there: the rest are the operator's to mend,
// row by row, as the import asks.
QStringList Incumplidas(const sheet::Sheet& hoja, int desde, TipoHoja tipo) {
    const std::vector<Columna> columnas = ColumnasLeidas(tipo);
    const int ancho = static_cast<int>(Encabezados(tipo).size());
    std::vector<int> cumplen(columnas.size(), 0);
    int filas = 0;
    for (int fila = desde; fila < hoja.rowCount(); ++fila) {
        if (FilaEnBlanco(hoja, fila, ancho))
            continue;
        ++filas;
        for (size_t i = 0; i < columnas.size(); ++i)
            if (columnas[i].cumple(hoja.cell(fila, columnas[i].indice)))
                ++cumplen[i];
    }
    QStringList incumplidas;
    for (size_t i = 0; i < columnas.size(); ++i)
        if (filas > 0 && (cumplen[i] == 0 || cumplen[i] * 2 < filas))
            incumplidas << QStringLiteral("la columna \"%1\" %2")
                               .arg(Encabezados(tipo).at(columnas[i].indice),
                                    QString::fromUtf8(columnas[i].espera));
    return incumplidas;
}

bool HayDatos(const sheet::Sheet& hoja, int desde) {
    for (int fila = desde; fila < hoja.rowCount(); ++fila)
        if (!FilaEnBlanco(hoja, fila, 6))
            return true;
    return false;
}

// The heading row: among the rows above the first that holds a number, a date or a time, the one
// with most headings of the templates; failing that, the first with several texts (an unrelated
// sheet's headings, to be named as such). Title rows above it do not count.
std::optional<int> FilaDeEncabezados(const sheet::Sheet& hoja) {
    QStringList conocidos;
    for (TipoHoja tipo : kTipos)
        conocidos << Normalizados(Encabezados(tipo));
    std::optional<int> mejor;
    std::optional<int> conVariosTextos;
    int coincidenciasMejor = 0;
    for (int fila = 0; fila < std::min(hoja.rowCount(), kFilasParaEncabezados); ++fila) {
        int llenas = 0;
        int coincidencias = 0;
        bool soloTexto = true;
        for (const sheet::Cell& celda : CeldasDeEncabezado(hoja, fila)) {
            if (Texto(celda).isEmpty())
                continue;
            ++llenas;
            if (!EsTextoLibre(celda)) {
                soloTexto = false;
                break;
            }
            if (conocidos.contains(Normalizado(Texto(celda))))
                ++coincidencias;
        }
        if (!soloTexto)
            break;
        if (coincidencias > coincidenciasMejor) {
            mejor = fila;
            coincidenciasMejor = coincidencias;
        }
        if (llenas >= 2 && !conVariosTextos)
            conVariosTextos = fila;
    }
    return mejor ? mejor : conVariosTextos;
}

QStringList Titulos(const sheet::Sheet& hoja, int fila) {
    QStringList titulos;
    for (const sheet::Cell& celda : CeldasDeEncabezado(hoja, fila))
        titulos << Texto(celda);
    while (!titulos.isEmpty() && titulos.constLast().isEmpty())
        titulos.removeLast();
    return titulos;
}

QString Esperada(TipoHoja tipo) {
    return QStringLiteral("una hoja de %1 (%2)")
        .arg(Descripcion(tipo), Encabezados(tipo).join(QStringLiteral(", ")));
}

QString Nombre(const QString& archivo) {
    return QFileInfo(archivo).fileName();
}

[[noreturn]] void RechazarOtroTipo(TipoHoja hallado, TipoHoja tipo, const QString& archivo) {
    throw ErrorHojaCalculo(QStringLiteral("El archivo \"%1\" tiene una hoja de %2; aquí se importa %3. "
                                          "No se importó nada.")
                               .arg(Nombre(archivo), Descripcion(hallado), Esperada(tipo)));
}

// Another kind's sheet is named as such only when its rows hold that kind too.
void RechazarSiEsDeOtroTipo(const sheet::Sheet& hoja, int desde, TipoHoja tipo, const QString& archivo,
                            const std::optional<QStringList>& titulos = std::nullopt) {
    if (!HayDatos(hoja, desde))
        return;
    for (TipoHoja otro : kTipos) {
        if (otro == tipo)
            continue;
        if (titulos && Normalizados(*titulos) != Normalizados(Encabezados(otro)))
            continue;
        if (Incumplidas(hoja, desde, otro).isEmpty())
            RechazarOtroTipo(otro, tipo, archivo);
    }
}

[[noreturn]] void RechazarColumnas(const QStringList& titulos, TipoHoja tipo, const QString& archivo) {
    const QStringList esperados = Normalizados(Encabezados(tipo));
    const QStringList presentes = Normalizados(titulos);
    QStringList faltan;
    for (const QString& encabezado : Encabezados(tipo))
        if (!presentes.contains(Normalizado(encabezado)))
            faltan << QStringLiteral("\"%1\"").arg(encabezado);
    QStringList sobran;
    int otrasSobrantes = 0;
    for (const QString& titulo : titulos) {
        if (titulo.isEmpty() || esperados.contains(Normalizado(titulo)))
            continue;
        if (sobran.size() < kSobrantesNombradas)
            sobran << CitarValor(titulo);
        else
            ++otrasSobrantes;
    }

    QStringList partes;
    if (!faltan.isEmpty())
        partes << (faltan.size() == 1 ? QStringLiteral("falta la columna ")
                                      : QStringLiteral("faltan las columnas ")) +
                      faltan.join(QStringLiteral(", "));
    if (!sobran.isEmpty())
        partes << (sobran.size() == 1 ? QStringLiteral("sobra la columna ")
                                      : QStringLiteral("sobran las columnas ")) +
                      sobran.join(QStringLiteral(", ")) +
                      (otrasSobrantes > 0 ? QStringLiteral(" y %1 más").arg(otrasSobrantes) : QString());
    if (partes.isEmpty())
        partes << QStringLiteral("las columnas no están en el orden de la plantilla");
    throw ErrorHojaCalculo(
        QStringLiteral("Las columnas del archivo \"%1\" no son las de %2: %3. No se importó nada.")
            .arg(Nombre(archivo), Esperada(tipo), partes.join(QStringLiteral("; "))));
}

} // namespace

const QStringList& Encabezados(TipoHoja tipo) {
    static const QStringList marcas{QStringLiteral("Código Empleado"), QStringLiteral("Tipo de Marca"),
                                    QStringLiteral("Fecha"), QStringLiteral("Hora")};
    static const QStringList ausencias{QStringLiteral("Código Empleado"), QStringLiteral("Empleado"),
                                       QStringLiteral("Fecha"), QStringLiteral("Justificación")};
    static const QStringList vacaciones{
        QStringLiteral("Código Empleado"), QStringLiteral("Empleado"), QStringLiteral("Fecha Inicio"),
        QStringLiteral("Fecha Final"),     QStringLiteral("Días"),     QStringLiteral("Días Restantes")};
    switch (tipo) {
    case TipoHoja::Asistencia:
        return marcas;
    case TipoHoja::Ausencias:
        return ausencias;
    case TipoHoja::Vacaciones:
        break;
    }
    return vacaciones;
}

int PrimeraFilaDeDatos(const sheet::Sheet& hoja, TipoHoja tipo, const QString& archivo) {
    const std::optional<int> encabezados = FilaDeEncabezados(hoja);
    if (!encabezados) {
        if (!HayDatos(hoja, 0))
            return hoja.rowCount();
        RechazarSiEsDeOtroTipo(hoja, 0, tipo, archivo);
        throw ErrorHojaCalculo(QStringLiteral("El archivo \"%1\" no tiene, encima de los datos, la fila de "
                                              "encabezados de %2. No se importó nada.")
                                   .arg(Nombre(archivo), Esperada(tipo)));
    }
    const int desde = *encabezados + 1;
    const QStringList titulos = Titulos(hoja, *encabezados);
    if (Normalizados(titulos) != Normalizados(Encabezados(tipo))) {
        RechazarSiEsDeOtroTipo(hoja, desde, tipo, archivo, titulos);
        RechazarColumnas(titulos, tipo, archivo);
    }
    const QStringList incumplidas = Incumplidas(hoja, desde, tipo);
    if (!incumplidas.isEmpty()) {
        RechazarSiEsDeOtroTipo(hoja, desde, tipo, archivo);
        throw ErrorHojaCalculo(
            QStringLiteral("El archivo \"%1\" no tiene %2: %3. No se importó nada.")
                .arg(Nombre(archivo), Esperada(tipo), incumplidas.join(QStringLiteral("; "))));
    }
    return desde;
}

QString Texto(const sheet::Cell& celda) {
    if (!celda.hasValue())
        return {};
    if (celda.value.typeId() == QMetaType::Double) {
        const double numero = celda.value.toDouble();
        if (numero == std::floor(numero) && std::fabs(numero) < 1e15)
            return QString::number(static_cast<qlonglong>(numero));
    }
    return celda.text().trimmed();
}

std::optional<QDate> Fecha(const sheet::Cell& celda) {
    const QVariant& v = celda.value;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString:
        return FechaDeTexto(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

std::optional<QTime> Hora(const sheet::Cell& celda) {
    const QVariant& v = celda.value;
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::QString:
        return HoraDeTexto(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

int TipoMarca(const sheet::Cell& celda) {
    const QString texto = Texto(celda).toUpper();
    return texto == QLatin1String("ENTRADA") ? 1 : texto == QLatin1String("SALIDA") ? 2 : 0;
}

bool EsJustificacion(const sheet::Cell& celda) {
    return Texto(celda).isEmpty() || EsTextoLibre(celda);
}

bool FilaEnBlanco(const sheet::Sheet& hoja, int fila, int columnas) {
    for (int c = 0; c < columnas; ++c)
        if (!Texto(hoja.cell(fila, c)).isEmpty())
            return false;
    return true;
}

} // namespace formahoja
