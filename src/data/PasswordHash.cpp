/*
 * Hashes and checks passwords with libsodium's Argon2 string format, which carries the salt and
 * cost inside the string, and tells such hashes apart from old plain-text passwords.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void initSodium() {
    // sodium_init may be called on every use; only a negative return is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Uses the interactive cost limits. The resulting string is ASCII and NUL-terminated within
    // crypto_pwhash_STRBYTES, hence the Latin-1 conversion.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password) {
    if (!isPasswordHash(hash))
        return false;
    initSodium();
    const QByteArray h = hash.toLatin1();
    // The hash must fit in crypto_pwhash_STRBYTES together with its terminating NUL; anything that
    // long is refused before libsodium reads it.
    if (h.size() >= static_cast<int>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool isPasswordHash(const QString& text) {
    // Old plain-text passwords fit in 15 characters; no hash is that short.
    return text.size() > 15 &&
           (text.startsWith(QLatin1String("$argon2id$")) || text.startsWith(QLatin1String("$argon2i$")));
}
