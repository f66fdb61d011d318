#pragma once
// Passwords are kept as Argon2id hashes of the trimmed, upper-cased text, so that the check stays
// blind to case and to blanks at either end while no password is ever stored in the clear.

#include <QString>

namespace zborn {

QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& typed);

}  // namespace zborn
