#include "personnel/formahoja.h"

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

// The title block is looked for among the first rows, and headings among the first columns; a
// sheet whose data start further down is not one of ours.
constexpr int kFilasDelEncabezado = 100;
constexpr int kColumnasParaEncabezados = 64;
// Where a misplaced column may have gone, and how many data rows show it.
constexpr int kColumnasParaPistas = 16;
constexpr int kFilasParaPistas = 1000;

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

// The words of a name, accents and case aside; initials do not count.
QStringList PalabrasDeNombre(const QString& texto) {
    QStringList palabras;
    QString palabra;
    for (const QChar c : Normalizado(texto) + u' ') {
        if (c.isLetter()) {
            palabra += c;
            continue;
        }
        if (palabra.size() >= 2)
            palabras << palabra;
        palabra.clear();
    }
    return palabras;
}

// A column of the sheet as the spreadsheet names it: A, B, ... Z, AA ...
QString Letra(int columna) {
    QString letras;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

// One data row, with what is known of the company's staff.
struct Fila {
    const sheet::Sheet& hoja;
    const Personal& personal;
    int fila;
    const sheet::Cell& Celda(int columna) const { return hoja.cell(fila, columna); }
    // The employee of the row's code, 0 when the company has none of that code.
    int Empleado() const {
        const QString codigo = Texto(Celda(0));
        return codigo.isEmpty() ? 0 : personal.idPersonal(codigo);
    }
};

// The name column holds the employee of the row's code, or nothing: a word of it is one of his
// names or surnames. A code the company does not have leaves nothing to compare; the row is asked
// about on its own.
bool NombraAlEmpleado(const Fila& fila, int columna) {
    const sheet::Cell& celda = fila.Celda(columna);
    if (Texto(celda).isEmpty())
        return true;
    const int empleado = fila.Empleado();
    if (empleado == 0)
        return true;
    if (celda.value.typeId() != QMetaType::QString)
        return false;
    const QStringList delEmpleado = PalabrasDeNombre(fila.personal.nombre(empleado));
    for (const QString& palabra : PalabrasDeNombre(celda.value.toString()))
        if (delEmpleado.contains(palabra))
            return true;
    return false;
}

// A column an import reads, and what each of its data cells must hold.
struct Columna {
    int indice;
    bool (*cumple)(const Fila&, int columna);
    const char* espera;
    // What it holds, when no heading or title holds that (an entry or exit, a date, a time, a
    // number): such a column tells data rows from the title block, and is looked for elsewhere
    // when it is not where it should be. Empty for codes, names and justifications, which any text
    // may be.
    const char* contenido;
};

std::vector<Columna> ColumnasLeidas(TipoHoja tipo) {
    const Columna codigo{0, [](const Fila& f, int c) { return EsCodigo(f.Celda(c)); },
                         "debe tener códigos de empleado", ""};
    const Columna nombre{1, NombraAlEmpleado,
                         "debe tener el nombre del empleado de cada código o quedar vacía", ""};
    const auto fecha = [](int indice) {
        return Columna{indice, [](const Fila& f, int c) { return Fecha(f.Celda(c)).has_value(); },
                       "debe tener fechas", "fechas"};
    };
    const auto dias = [](int indice) {
        return Columna{indice, [](const Fila& f, int c) { return EsNumero(f.Celda(c)); },
                       "debe tener números de días", "números"};
    };
    switch (tipo) {
    case TipoHoja::Asistencia:
        return {codigo,
                {1, [](const Fila& f, int c) { return TipoMarca(f.Celda(c)) != 0; },
                 "debe decir ENTRADA o SALIDA", "ENTRADA o SALIDA"},
                fecha(2),
                {3, [](const Fila& f, int c) { return Hora(f.Celda(c)).has_value(); }, "debe tener horas",
                 "horas"}};
    case TipoHoja::Ausencias:
        return {codigo,
                nombre,
                fecha(2),
                {3, [](const Fila& f, int c) { return EsJustificacion(f.Celda(c)); },
                 "debe tener el texto de la justificación o quedar vacía, no horas, fechas ni números", ""}};
    case TipoHoja::Vacaciones:
        break;
    }
    return {codigo, nombre, fecha(2), fecha(3), dias(4), dias(5)};
}

int Ancho(TipoHoja tipo) {
    return static_cast<int>(Encabezados(tipo).size());
}

// Whether a row holds, in a column the import of that kind reads, what no heading or title holds.
bool TieneDatos(const Fila& fila, TipoHoja tipo) {
    for (const Columna& columna : ColumnasLeidas(tipo))
        if (*columna.contenido != '\0' && columna.cumple(fila, columna.indice))
            return true;
    return false;
}

// Whether a row holds, in at least half of those columns, what the kind holds there: a data row,
// its mistakes aside, where a title with a date is not.
bool Encaja(const Fila& fila, TipoHoja tipo) {
    int tipadas = 0;
    int cumplen = 0;
    for (const Columna& columna : ColumnasLeidas(tipo)) {
        if (*columna.contenido == '\0')
            continue;
        ++tipadas;
        if (columna.cumple(fila, columna.indice))
            ++cumplen;
    }
    return cumplen > 0 && cumplen * 2 >= tipadas;
}

// A row of headings, in whatever words: two texts or more, and nothing a data row holds.
bool EsFilaDeEncabezados(const Fila& fila, TipoHoja tipo) {
    int textos = 0;
    for (const sheet::Cell& celda : CeldasDeEncabezado(fila.hoja, fila.fila)) {
        if (Texto(celda).isEmpty())
            continue;
        if (!EsTextoLibre(celda))
            return false;
        ++textos;
    }
    return textos >= 2 && !TieneDatos(fila, tipo);
}

bool EnBlanco(const sheet::Sheet& hoja, int fila) {
    for (const sheet::Sheet::Entry& entrada : hoja.row(fila))
        if (!Texto(entrada.cell).isEmpty())
            return false;
    return true;
}

struct Inicio {
    int fila;                   // the first data row
    std::optional<int> titulos; // the heading row above it, if any
};

// Where the data begin: at the first row that holds one of the company's codes (a title or a
// heading holds none) or what the kind holds, or, when a row of headings stands above it, right
// below the last such row. What lies above is the title block.
Inicio InicioDeDatos(const sheet::Sheet& hoja, TipoHoja tipo, const Personal& personal) {
    const int limite = std::min(hoja.rowCount(), kFilasDelEncabezado);
    const auto fila = [&](int r) { return Fila{hoja, personal, r}; };
    std::optional<int> primera;
    for (int r = 0; r < limite && !primera; ++r)
        if (fila(r).Empleado() != 0 || Encaja(fila(r), tipo))
            primera = r;
    if (!primera) {
        // Nothing here is of that kind: what lies below the first headings is what gets named.
        for (int r = 0; r < limite; ++r)
            if (EsFilaDeEncabezados(fila(r), tipo))
                return {r + 1, r};
        for (int r = 0; r < limite; ++r)
            if (!EnBlanco(hoja, r))
                return {r, std::nullopt};
        return {limite, std::nullopt};
    }
    for (int r = *primera - 1; r >= 0; --r)
        if (EsFilaDeEncabezados(fila(r), tipo))
            return {r + 1, r};
    return {*primera, std::nullopt};
}

// Where else, among the first columns and rows, a column's content is held.
std::optional<int> DondeEsta(const sheet::Sheet& hoja, int desde, TipoHoja tipo, const Columna& buscada,
                             const std::vector<bool>& bienPuestas, const Personal& personal) {
    const int ancho = Ancho(tipo);
    for (int c = 0; c < kColumnasParaPistas; ++c) {
        if (c == buscada.indice || (c < static_cast<int>(bienPuestas.size()) && bienPuestas[c]))
            continue;
        int filas = 0;
        int cumplen = 0;
        for (int r = desde; r < hoja.rowCount() && filas < kFilasParaPistas; ++r) {
            if (FilaEnBlanco(hoja, r, ancho))
                continue;
            ++filas;
            if (buscada.cumple(Fila{hoja, personal, r}, c))
                ++cumplen;
        }
        if (cumplen > 0 && cumplen * 2 >= filas)
            return c;
    }
    return std::nullopt;
}

bool ColumnaVacia(const sheet::Sheet& hoja, int desde, int columna) {
    for (int r = desde; r < hoja.rowCount(); ++r)
        if (!Texto(hoja.cell(r, columna)).isEmpty())
            return false;
    return true;
}

// What the columns an import of kind `tipo` reads fail to hold, one text per column, in the data
// rows from `desde` on; empty when the sheet holds that kind. A column holds its kind when at
// least half of the rows that are not blank hold it there: the rest are the operator's to mend,
// row by row, as the import asks.
QStringList Incumplidas(const sheet::Sheet& hoja, int desde, TipoHoja tipo, const Personal& personal,
                        bool conPistas = true) {
    const std::vector<Columna> columnas = ColumnasLeidas(tipo);
    const int ancho = Ancho(tipo);
    std::vector<int> cumplen(columnas.size(), 0);
    int filas = 0;
    for (int r = desde; r < hoja.rowCount(); ++r) {
        if (FilaEnBlanco(hoja, r, ancho))
            continue;
        ++filas;
        const Fila fila{hoja, personal, r};
        for (size_t i = 0; i < columnas.size(); ++i)
            if (columnas[i].cumple(fila, columnas[i].indice))
                ++cumplen[i];
    }
    if (filas == 0)
        return {};
    std::vector<bool> bienPuestas(static_cast<size_t>(ancho), false);
    for (size_t i = 0; i < columnas.size(); ++i)
        bienPuestas[static_cast<size_t>(columnas[i].indice)] = cumplen[i] > 0 && cumplen[i] * 2 >= filas;
    QStringList incumplidas;
    for (size_t i = 0; i < columnas.size(); ++i) {
        const Columna& columna = columnas[i];
        if (bienPuestas[static_cast<size_t>(columna.indice)])
            continue;
        QString texto = QStringLiteral("la columna %1 (\"%2\") %3")
                            .arg(Letra(columna.indice), Encabezados(tipo).at(columna.indice),
                                 QString::fromUtf8(columna.espera));
        if (ColumnaVacia(hoja, desde, columna.indice))
            texto += QStringLiteral(" y está vacía");
        if (conPistas && *columna.contenido != '\0') {
            if (const auto otra = DondeEsta(hoja, desde, tipo, columna, bienPuestas, personal))
                texto += QStringLiteral(" (hay %1 en la columna %2)")
                             .arg(QString::fromUtf8(columna.contenido), Letra(*otra));
        }
        incumplidas << texto;
    }
    return incumplidas;
}

bool HayDatos(const sheet::Sheet& hoja, int desde) {
    for (int fila = desde; fila < hoja.rowCount(); ++fila)
        if (!FilaEnBlanco(hoja, fila, 6))
            return true;
    return false;
}

QStringList Titulos(const sheet::Sheet& hoja, int fila) {
    QStringList titulos;
    for (const sheet::Cell& celda : CeldasDeEncabezado(hoja, fila))
        titulos << Texto(celda);
    while (!titulos.isEmpty() && titulos.constLast().isEmpty())
        titulos.removeLast();
    return titulos;
}

// Headings that name that kind's columns, the template's words (accents, case and spacing aside),
// whatever follows them.
bool NombranColumnas(const QStringList& titulos, TipoHoja tipo) {
    return Normalizados(titulos.mid(0, Ancho(tipo))) == Normalizados(Encabezados(tipo));
}

// Whether the rows show what only that kind holds, so that they are that kind's without headings
// to say so. Entries and exits, or dates with numbers of days, are nothing else's; codes with dates
// and free text may be many things, unless the text names the employees of the codes.
bool Inconfundible(const sheet::Sheet& hoja, int desde, TipoHoja tipo, const Personal& personal) {
    if (tipo != TipoHoja::Ausencias)
        return true;
    for (int r = desde; r < hoja.rowCount(); ++r) {
        const Fila fila{hoja, personal, r};
        if (!Texto(fila.Celda(1)).isEmpty() && fila.Empleado() != 0 && NombraAlEmpleado(fila, 1))
            return true;
    }
    return false;
}

QString Esperada(TipoHoja tipo) {
    return QStringLiteral("una hoja de %1 (%2)")
        .arg(Descripcion(tipo), Encabezados(tipo).join(QStringLiteral(", ")));
}

QString Nombre(const QString& archivo) {
    return QFileInfo(archivo).fileName();
}

// Another kind's sheet is named as such only when its rows hold that kind, and either show it
// plainly or sit below that kind's headings.
void RechazarSiEsDeOtroTipo(const sheet::Sheet& hoja, int desde, TipoHoja tipo, const QString& archivo,
                            const Personal& personal, const std::optional<QStringList>& titulos) {
    if (!HayDatos(hoja, desde))
        return;
    for (TipoHoja otro : kTipos) {
        if (otro == tipo || !Incumplidas(hoja, desde, otro, personal, false).isEmpty())
            continue;
        if (Inconfundible(hoja, desde, otro, personal) || (titulos && NombranColumnas(*titulos, otro)))
            throw ErrorHojaCalculo(
                QStringLiteral("El archivo \"%1\" tiene una hoja de %2; aquí se importa %3. "
                               "No se importó nada.")
                    .arg(Nombre(archivo), Descripcion(otro), Esperada(tipo)));
    }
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

int PrimeraFilaDeDatos(const sheet::Sheet& hoja, TipoHoja tipo, const QString& archivo,
                       const Personal& personal) {
    const Inicio inicio = InicioDeDatos(hoja, tipo, personal);
    if (!HayDatos(hoja, inicio.fila))
        return hoja.rowCount();
    const QStringList incumplidas = Incumplidas(hoja, inicio.fila, tipo, personal);
    if (!incumplidas.isEmpty()) {
        const std::optional<QStringList> titulos =
            inicio.titulos ? std::optional<QStringList>(Titulos(hoja, *inicio.titulos)) : std::nullopt;
        RechazarSiEsDeOtroTipo(hoja, inicio.fila, tipo, archivo, personal, titulos);
        throw ErrorHojaCalculo(
            QStringLiteral("El archivo \"%1\" no tiene %2: %3. No se importó nada.")
                .arg(Nombre(archivo), Esperada(tipo), incumplidas.join(QStringLiteral("; "))));
    }
    return inicio.fila;
}

QString Texto(const sheet::Cell& celda) {
    if (!celda.hasValue())
        return {};
    if (celda.value.typeId() == QMetaType::Double) {
        if (!celda.shown.isEmpty())
            return celda.shown.trimmed();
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
