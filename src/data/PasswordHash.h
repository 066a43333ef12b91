#pragma once

#include <QString>

// User passwords are kept as salted slow hashes (libsodium's crypto_pwhash_str, Argon2id), never in
// the clear.

// The hash to store in SIS_USUARIO.DS_SENHA ("$argon2id$v=19$m=...", about 97 characters).
// Throws std::runtime_error when the hash cannot be computed (out of memory).
QString hashPassword(const QString& password);

// True when `password` matches the stored hash; false for a wrong password or a text that is not a
// hash at all.
bool verifyPassword(const QString& hash, const QString& password);

// True for a stored hash, false for anything else (empty, or a plain-text password left by an older
// database, which is at most 15 characters).
bool isPasswordHash(const QString& text);
