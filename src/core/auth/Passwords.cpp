#include "core/auth/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace zborn {

namespace {

QByteArray normalized(const QString& password) {
    return password.trimmed().toUpper().toUtf8();
}

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
}

}  // namespace

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray pw = normalized(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& typed) {
    ensureSodium();
    const QByteArray hash = storedHash.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const QByteArray pw = normalized(typed);
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
}

}  // namespace zborn
