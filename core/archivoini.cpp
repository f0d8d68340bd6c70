#include "core/archivoini.h"

#include <QFile>
#include <QFileInfo>

ArchivoIni::ArchivoIni(const QString& ruta) {
    const QFileInfo datos(ruta);
    if (!datos.exists())
        return;
    estado_ = Estado::NoEsConfiguracion;
    if (!datos.isFile() || datos.size() > TamanoMaximo)
        return;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        estado_ = Estado::Ilegible;
        return;
    }
    // Read no further than the limit, should the file have grown since it was looked at.
    const QByteArray contenido = archivo.read(TamanoMaximo + 1);
    if (contenido.size() > TamanoMaximo)
        return;
    estado_ = Estado::Leido;
    QString seccion;
    // Files written on Windows are usually in the ANSI code page; take UTF-8 when it is valid.
    QString texto = QString::fromUtf8(contenido);
    if (texto.contains(QChar::ReplacementCharacter))
        texto = QString::fromLatin1(contenido);
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            seccion = linea.mid(1, linea.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString clave = linea.left(igual).trimmed().toLower();
        const QString llave = seccion + QLatin1Char('\n') + clave;
        // The first occurrence of a key wins, as with the Windows profile functions.
        if (!valores_.contains(llave))
            valores_.insert(llave, linea.mid(igual + 1).trimmed());
    }
}

QString ArchivoIni::valor(const QString& seccion, const QString& clave, const QString& porDefecto) const {
    return valores_.value(seccion.toLower() + QLatin1Char('\n') + clave.toLower(), porDefecto);
}
