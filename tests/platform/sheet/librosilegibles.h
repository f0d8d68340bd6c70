#pragma once

// Workbooks no reader can use, built the way office suites leave them: encrypted with a password,
// or cut short by a copy that stopped half way.

#include "platform/sheet/sheet.h"
#include "platform/sheet/sheet_p.h"

#include <QFile>
#include <QRandomGenerator>

namespace librosilegibles {

namespace detalle {

inline void U16(QByteArray& datos, quint16 valor) {
    datos.append(static_cast<char>(valor & 0xFF));
    datos.append(static_cast<char>(valor >> 8));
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

} // namespace librosilegibles
