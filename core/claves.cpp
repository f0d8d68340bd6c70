/*
 * Hashes and checks user passwords with libsodium's crypto_pwhash string functions, starting the
 * library on first use. A stored value that begins with "$argon2" is verified against the hash;
 * any other stored value is compared as plain text.
 */
#include "core/claves.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void iniciarSodium() {
    // The static local makes sodium_init run only once; a failure is remembered, so every later
    // call throws as well.
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("No se pudo iniciar la biblioteca de claves.");
}

} // namespace

QString HashClave(const QString& clave) {
    iniciarSodium();
    const QByteArray bytes = clave.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("No hay memoria suficiente para proteger la clave.");
    // The hash string is null-terminated ASCII, so converting it from Latin-1 keeps it unchanged.
    return QString::fromLatin1(hash);
}

bool EsClaveHash(const QString& guardada) { return guardada.startsWith(QLatin1String("$argon2")); }

bool VerificarClave(const QString& clave, const QString& guardada) {
    // An empty typed password is refused before anything else, so even an empty plain stored value
    // never matches it.
    if (clave.isEmpty())
        return false;
    if (!EsClaveHash(guardada))
        return clave == guardada;
    iniciarSodium();
    const QByteArray bytes = clave.toUtf8();
    const QByteArray hash = guardada.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}
