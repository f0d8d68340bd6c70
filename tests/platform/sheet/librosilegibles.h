#pragma once

// Workbooks no reader can use, built the way office suites leave them: encrypted with a password,
// or cut short by a copy that stopped half way; and small workbooks made by hand whose counts and
// sizes claim far more than they hold.

#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_p.h"

#include <QFile>
#include <QRandomGenerator>

#include <zlib.h>

#include <utility>
#include <vector>

namespace librosilegibles {

namespace detalle {

inline void U16(QByteArray& datos, quint16 valor) {
    datos.append(static_cast<char>(valor & 0xFF));
    datos.append(static_cast<char>(valor >> 8));
}

inline void U32(QByteArray& datos, quint32 valor) {
    U16(datos, static_cast<quint16>(valor & 0xFFFF));
    U16(datos, static_cast<quint16>(valor >> 16));
}

inline void Registro(QByteArray& flujo, quint16 tipo, const QByteArray& datos) {
    U16(flujo, tipo);
    U16(flujo, static_cast<quint16>(datos.size()));
    flujo.append(datos);
}

// Stands in for encrypted bytes: the same every run.
inline QByteArray Cifrado(int largo) {
    static QRandomGenerator generador(1234);
    QByteArray datos;
    for (int i = 0; i < largo; ++i)
        datos.append(static_cast<char>(generador.bounded(256)));
    return datos;
}

} // namespace detalle

// An Excel 97 workbook saved with a password: the first BOF record and the FILEPASS record (RC4
// encryption, with its salt and verifier) in the clear, the bodies of every later record
// encrypted.
inline QByteArray XlsConContrasena() {
    using namespace detalle;
    QByteArray bof;
    for (const quint16 v : {0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0, 6, 0})
        U16(bof, v);
    QByteArray filepass;
    U16(filepass, 1); // RC4
    U16(filepass, 1);
    U16(filepass, 1);
    filepass.append(Cifrado(48));
    QByteArray flujo;
    Registro(flujo, 0x0809, bof);
    Registro(flujo, 0x002F, filepass);
    Registro(flujo, 0x0042, Cifrado(2));
    Registro(flujo, 0x003D, Cifrado(18));
    Registro(flujo, 0x0085, Cifrado(14));
    Registro(flujo, 0x00FC, Cifrado(40));
    Registro(flujo, 0x000A, {});
    Registro(flujo, 0x0809, Cifrado(16));
    Registro(flujo, 0x0200, Cifrado(14));
    Registro(flujo, 0x00FD, Cifrado(10));
    Registro(flujo, 0x000A, {});
    return sheet::detail::buildCompoundFile("Workbook", flujo);
}

// An OpenDocument workbook saved with a password: the mimetype and the manifest in the clear, the
// manifest naming how content.xml was encrypted, and content.xml no XML at all.
inline QByteArray OdsConContrasena() {
    const QByteArray manifiesto =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\" "
        "manifest:size=\"4711\">\n"
        "  <manifest:encryption-data manifest:checksum-type=\"urn:oasis:names:tc:opendocument:xmlns:"
        "manifest:1.0#sha256-1k\" manifest:checksum=\"aGFzaA==\">\n"
        "   <manifest:algorithm manifest:algorithm-name=\"http://www.w3.org/2001/04/xmlenc#aes256-cbc\" "
        "manifest:initialisation-vector=\"aXY=\"/>\n"
        "   <manifest:start-key-generation manifest:start-key-generation-name=\"http://www.w3.org/2000/09/"
        "xmldsig#sha256\" manifest:key-size=\"32\"/>\n"
        "   <manifest:key-derivation manifest:key-derivation-name=\"PBKDF2\" manifest:key-size=\"32\" "
        "manifest:iteration-count=\"100000\" manifest:salt=\"c2Fs\"/>\n"
        "  </manifest:encryption-data>\n"
        " </manifest:file-entry>\n"
        "</manifest:manifest>\n";
    return sheet::detail::buildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                                    {"META-INF/manifest.xml", manifiesto, false},
                                    {"content.xml", detalle::Cifrado(4711), false}});
}

// The first half of a sound workbook of that format, a hundred rows long.
inline QByteArray Cortado(sheet::Format formato, const QString& carpeta) {
    sheet::Sheet hoja;
    for (int fila = 0; fila < 100; ++fila)
        hoja.setValue(fila, 0, QStringLiteral("fila %1").arg(fila));
    const QString entero = carpeta + QStringLiteral("/entero") + sheet::extensionOf(formato);
    sheet::write(entero, hoja, formato);
    QFile archivo(entero);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("No se pudo leer el libro de prueba");
    const QByteArray bytes = archivo.readAll();
    return bytes.left(bytes.size() / 2);
}

// An Excel 97 workbook of one sheet: `globales` are the records between the workbook's BOF and
// its BOUNDSHEET, `celdas` the records of the sheet.
inline QByteArray Xls(const QByteArray& globales, const QByteArray& celdas) {
    using namespace detalle;
    QByteArray bof;
    for (const quint16 v : {0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0, 6, 0})
        U16(bof, v);
    QByteArray flujo;
    Registro(flujo, 0x0809, bof);
    flujo += globales;
    const QByteArray nombre = "Hoja";
    // BOUNDSHEET (4 + 12 bytes) and EOF (4 bytes) come before the sheet.
    QByteArray hoja;
    U32(hoja, static_cast<quint32>(flujo.size() + 4 + 8 + nombre.size() + 4));
    hoja.append('\0').append('\0').append(static_cast<char>(nombre.size())).append('\0').append(nombre);
    Registro(flujo, 0x0085, hoja);
    Registro(flujo, 0x000A, {});
    bof[2] = 0x10; // a worksheet
    Registro(flujo, 0x0809, bof);
    flujo += celdas;
    Registro(flujo, 0x000A, {});
    return sheet::detail::buildCompoundFile("Workbook", flujo);
}

// An XF record whose number format is `formato` (14 is a date).
inline QByteArray XfFormato(quint16 formato) {
    using namespace detalle;
    QByteArray xf;
    U16(xf, 0);
    U16(xf, formato);
    xf.append(QByteArray(16, '\0'));
    QByteArray registro;
    Registro(registro, 0x00E0, xf);
    return registro;
}

// A NUMBER record.
inline QByteArray Numero(quint16 fila, quint16 columna, quint16 xf, double valor) {
    using namespace detalle;
    QByteArray datos;
    U16(datos, fila);
    U16(datos, columna);
    U16(datos, xf);
    datos.append(reinterpret_cast<const char*>(&valor), 8);
    QByteArray registro;
    Registro(registro, 0x0203, datos);
    return registro;
}

// A record of any type.
inline QByteArray RegistroXls(quint16 tipo, const QByteArray& datos) {
    QByteArray registro;
    detalle::Registro(registro, tipo, datos);
    return registro;
}

// An OpenDocument workbook whose content.xml is `contenido`, whatever it holds.
inline QByteArray OdsContenido(const QByteArray& contenido) {
    return sheet::detail::buildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                                    {"content.xml", contenido, false}});
}

// content.xml up to the opening of its table, whose automatic styles are `estilos`.
inline QByteArray CabeceraOds(const QByteArray& estilos = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
           "<office:automatic-styles>" +
           estilos +
           "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Hoja1\">";
}

// content.xml from the closing of its table on.
inline QByteArray PieOds() {
    return "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// An OpenDocument workbook whose table holds `filas` (table-row elements) and whose automatic
// styles are `estilos`.
inline QByteArray Ods(const QByteArray& filas, const QByteArray& estilos = {}) {
    return OdsContenido(CabeceraOds(estilos) + filas + PieOds());
}

// The same zip with what its headers say of the uncompressed size of `miembro` changed to `tamano`.
inline QByteArray ConTamanoDeclarado(QByteArray zip, const QByteArray& miembro, quint32 tamano) {
    QByteArray valor;
    detalle::U32(valor, tamano);
    // Local header: name at 30, size at 22; central directory entry: name at 46, size at 24.
    for (qsizetype en = zip.indexOf(miembro); en >= 0; en = zip.indexOf(miembro, en + 1)) {
        if (en >= 30 && zip.mid(en - 30, 4) == "PK\x03\x04")
            zip.replace(en - 30 + 22, 4, valor);
        else if (en >= 46 && zip.mid(en - 46, 4) == "PK\x01\x02")
            zip.replace(en - 46 + 24, 4, valor);
    }
    return zip;
}

// The same compound file with what its directory says of the size of the stream `flujo` changed
// to `tamano`.
inline QByteArray ConFlujoDeclarado(QByteArray compuesto, const QString& flujo, quint32 tamano) {
    QByteArray nombre;
    for (const QChar c : flujo)
        detalle::U16(nombre, c.unicode());
    // A directory entry starts with the name in UTF-16; the stream's size is at 120.
    const qsizetype en = compuesto.indexOf(nombre);
    if (en < 0)
        qFatal("El documento compuesto no tiene el flujo");
    QByteArray valor;
    detalle::U32(valor, tamano);
    compuesto.replace(en + 120, 4, valor);
    return compuesto;
}

// A zip archive of members written one after another, then its central directory, each member
// given as its compressed bytes with what it inflates to (its CRC and size).
class Zip {
public:
    // Stored as it stands.
    void Guardado(const QByteArray& nombre, const QByteArray& contenido) {
        Miembro(nombre, contenido, Crc(contenido), static_cast<quint64>(contenido.size()), 0);
    }
    // Deflated.
    void Miembro(const QByteArray& nombre, const QByteArray& comprimido, uLong crc, quint64 tamano,
                 quint16 metodo = 8) {
        using detalle::U16;
        using detalle::U32;
        const auto cabecera = [&](QByteArray& en) {
            U16(en, 20);
            U16(en, 0);
            U16(en, metodo);
            U16(en, 0);      // 00:00
            U16(en, 0x0021); // 1 January 1980
            U32(en, static_cast<quint32>(crc));
            U32(en, static_cast<quint32>(comprimido.size()));
            U32(en, static_cast<quint32>(tamano));
            U16(en, static_cast<quint16>(nombre.size()));
            U16(en, 0);
        };
        QByteArray central;
        U32(central, 0x02014b50);
        U16(central, 20);
        cabecera(central);
        for (int i = 0; i < 3; ++i)
            U16(central, 0); // comment, disk, internal attributes
        U32(central, 0);
        U32(central, static_cast<quint32>(datos_.size()));
        directorio_ += central + nombre;
        U32(datos_, 0x04034b50);
        cabecera(datos_);
        datos_ += nombre + comprimido;
        ++miembros_;
    }
    QByteArray Terminar() const {
        using detalle::U16;
        using detalle::U32;
        QByteArray zip = datos_ + directorio_;
        U32(zip, 0x06054b50);
        U16(zip, 0);
        U16(zip, 0);
        U16(zip, miembros_);
        U16(zip, miembros_);
        U32(zip, static_cast<quint32>(directorio_.size()));
        U32(zip, static_cast<quint32>(datos_.size()));
        U16(zip, 0);
        return zip;
    }

    static uLong Crc(const QByteArray& datos) {
        return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(datos.constData()),
                     static_cast<uInt>(datos.size()));
    }

private:
    QByteArray datos_;
    QByteArray directorio_;
    quint16 miembros_ = 0;
};

// What a zip member inflates to, spelled as pieces each repeated many times: a gigabyte of it
// costs the test the compression of each piece once and a few kilobytes. Each piece is deflated
// on its own and flushed to a byte boundary with nothing carried over, so its bytes can stand any
// number of times in a row and still inflate to the piece each time.
class Inflado {
public:
    Inflado& Agregar(const QByteArray& pieza, qint64 veces = 1) {
        const QByteArray comprimida = Comprimir(pieza, Z_FULL_FLUSH);
        const uLong crcPieza = Zip::Crc(pieza);
        for (qint64 i = 0; i < veces; ++i) {
            crc_ = crc32_combine(crc_, crcPieza, static_cast<z_off_t>(pieza.size()));
            comprimido_ += comprimida;
        }
        tamano_ += static_cast<quint64>(pieza.size()) * static_cast<quint64>(veces);
        return *this;
    }
    void EnZip(Zip& zip, const QByteArray& nombre) const {
        zip.Miembro(nombre, comprimido_ + Comprimir({}, Z_FINISH), crc_, tamano_);
    }

private:
    static QByteArray Comprimir(const QByteArray& datos, int final) {
        z_stream z{};
        if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            qFatal("zlib no se pudo iniciar");
        QByteArray salida(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(datos.size()))) + 64,
                          '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
        z.avail_in = static_cast<uInt>(datos.size());
        z.next_out = reinterpret_cast<Bytef*>(salida.data());
        z.avail_out = static_cast<uInt>(salida.size());
        const int hecho = deflate(&z, final);
        if (hecho != (final == Z_FINISH ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
            qFatal("zlib no comprimió la pieza");
        salida.truncate(static_cast<qsizetype>(z.total_out));
        deflateEnd(&z);
        return salida;
    }

    QByteArray comprimido_;
    uLong crc_ = crc32(0, nullptr, 0);
    quint64 tamano_ = 0;
};

// An OpenDocument workbook whose content.xml inflates to `contenido`, with a manifest that
// inflates to `manifiesto` when one is given.
inline QByteArray OdsInflado(const Inflado& contenido, const Inflado* manifiesto = nullptr) {
    Zip zip;
    zip.Guardado("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    if (manifiesto)
        manifiesto->EnZip(zip, "META-INF/manifest.xml");
    contenido.EnZip(zip, "content.xml");
    return zip.Terminar();
}

} // namespace librosilegibles
