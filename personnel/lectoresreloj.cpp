#include "personnel/lectoresreloj.h"

#include "platform/db/database.h"

#include <QFile>
#include <QStringDecoder>
#include <QTime>

namespace reloj {

namespace {

QString decodificar(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        return db::fromWin1252(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

} // namespace

QList<FilaArchivo> LeerLineas(const QString& archivo) {
    QFile file(archivo.trimmed());
    if (!file.open(QIODevice::ReadOnly))
        throw ErrorLectura(QStringLiteral("No se pudo abrir el archivo \"%1\".").arg(archivo.trimmed()));
    const QStringList lineas = decodificar(file.readAll()).split(QLatin1Char('\n'));
    QList<FilaArchivo> filas;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QString linea = lineas.at(i);
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        if (!linea.trimmed().isEmpty())
            filas.append({static_cast<int>(i + 1), QStringList{linea}});
    }
    return filas;
}

THojaCSV::THojaCSV(const QString& archivo, bool quitarComillas, const QString& separador)
    : quitarComillas_(quitarComillas) {
    if (separador.isEmpty())
        throw ErrorLectura(QStringLiteral("No se ha definido un separador de columnas"));
    if (archivo.trimmed().isEmpty())
        throw ErrorLectura(QStringLiteral("No se ha definido el nombre del archivo"));
    separador_ = separador.at(0);
    LeerArchivo(archivo);
}

void THojaCSV::LeerArchivo(const QString& archivo) {
    filas_ = LeerLineas(archivo);
    for (FilaArchivo& fila : filas_)
        fila.campos = PartirLinea(fila.campos.value(0), separador_, quitarComillas_);
    Primero();
}

QString THojaCSV::QuitarComillas(const QString& texto) {
    const qsizetype primera = texto.indexOf(QLatin1Char('"'));
    const qsizetype ultima = texto.lastIndexOf(QLatin1Char('"'));
    if (primera < 0 || ultima == primera)
        return texto;
    return texto.mid(primera + 1, ultima - primera - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QStringList THojaCSV::PartirLinea(const QString& linea, QChar separador, bool quitarComillas) {
    QStringList campos;
    QString campo;
    bool entreComillas = false;
    const auto cerrar = [&] {
        if (campo.isEmpty())
            campos << QStringLiteral(" ");
        else
            campos << (quitarComillas && campo.count(QLatin1Char('"')) >= 2 ? QuitarComillas(campo) : campo);
        campo.clear();
    };
    for (const QChar c : linea) {
        if (quitarComillas && c == QLatin1Char('"'))
            entreComillas = !entreComillas;
        if (c == separador && !entreComillas)
            cerrar();
        else
            campo += c;
    }
    if (!campo.isEmpty())
        cerrar();
    return campos;
}

QString TInterpreterFormatoB::FormatearFecha(const QString& fecha) {
    if (fecha.size() != 8)
        return fecha;
    return fecha.mid(6, 2) + QLatin1Char('/') + fecha.mid(4, 2) + QLatin1Char('/') + fecha.left(4);
}

QString TInterpreterFormatoB::FormatearHora(const QString& punch) {
    if (punch.size() != 5 || punch.at(4) != QLatin1Char('N'))
        return punch;
    const QTime hora = QTime::fromString(punch.left(4), QStringLiteral("HHmm"));
    if (!hora.isValid())
        return punch;
    return hora.toString(QStringLiteral("HH:mm:00"));
}

QStringList TInterpreterFormatoB::PartirLinea(const QString& linea) {
    QStringList campos;
    qsizetype i = 0;
    while (i < linea.size()) {
        if (linea.at(i) == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        const qsizetype cierre = linea.indexOf(QLatin1Char('"'), i + 1);
        if (cierre < 0)
            break; // a field opened and never closed is dropped
        campos << linea.mid(i + 1, cierre - i - 1);
        i = cierre + 1;
    }
    if (campos.size() >= 3)
        campos[2] = FormatearFecha(campos.at(2));
    for (qsizetype c = 3; c < campos.size(); ++c)
        campos[c] = FormatearHora(campos.at(c));
    return campos;
}

TInterpreterFormato::TInterpreterFormato(const QString& archivo, int formato) {
    Q_UNUSED(formato);
    if (archivo.trimmed().isEmpty())
        throw ErrorLectura(QStringLiteral("Nombre de archivo invalido"));
    LeerArchivo(archivo);
}

void TInterpreterFormato::LeerArchivo(const QString& archivo) {
    filas_ = LeerLineas(archivo);
    for (FilaArchivo& fila : filas_)
        fila.campos = TInterpreterFormatoB::PartirLinea(fila.campos.value(0));
    Primero();
}

} // namespace reloj
