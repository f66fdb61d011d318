#include "core/auth/Users.h"

#include "core/auth/Passwords.h"
#include "core/config/TData.h"
#include "core/numbering/Numbering.h"

namespace zborn {

namespace {

const QString kPassword = QStringLiteral("USR_PSW");

}  // namespace

QString appendUser(TData& d, QVariantMap values) {
    values.insert(kPassword, hashPassword(values.value(kPassword).toString()));
    values.remove(QStringLiteral("USR_KOD"));
    return issueCode(
        d, "CIS_USR", 3,
        [&](const QString& number) {
            values.insert(QStringLiteral("USR_KOD"), number);
            d.db.insert("USR", values, "appendUser");
        },
        QStringLiteral("Uživatele se nepodařilo založit."));
}

void updateUser(TData& d, const QString& userCode, QVariantMap values) {
    values.remove(QStringLiteral("USR_KOD"));
    if (values.value(kPassword).toString().trimmed().isEmpty()) {
        values.remove(kPassword);
    } else {
        values.insert(kPassword, hashPassword(values.value(kPassword).toString()));
    }
    d.db.update("USR", values, QStringLiteral("USR_KOD = ?"), {userCode}, "updateUser");
}

}  // namespace zborn
