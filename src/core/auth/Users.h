#pragma once
// Writing users: a new user's code comes from the CIS_USR series in the same transaction as the
// record, and a password is only ever stored as its hash.

#include <QString>
#include <QVariantMap>

namespace zborn {

class TData;

// Appends a user from the editor's values (USR_PSW in clear text); returns the issued code, or
// empty when nothing was written (the user has been told why).
QString appendUser(TData& d, QVariantMap values);

// Writes the editor's values back; an empty password keeps the stored one.
void updateUser(TData& d, const QString& userCode, QVariantMap values);

}  // namespace zborn
