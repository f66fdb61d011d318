#include "core/auth/Login.h"

#include <pwd.h>
#include <unistd.h>

#include "core/auth/Passwords.h"
#include "core/config/TData.h"

namespace zborn {

namespace {

void copyUser(TData& d, const Record& r, bool withContacts) {
    auto& u = d.currentUser;
    u.USR_NAC = r.text(QStringLiteral("USR_NAC"));
    u.USR_INI = r.text(QStringLiteral("USR_INI"));
    if (withContacts) {
        u.USR_TEL = r.text(QStringLiteral("USR_TEL"));
        u.USR_EML = r.text(QStringLiteral("USR_EML"));
    }
    u.USR_KOD = r.text(QStringLiteral("USR_KOD"));
    u.USR_GRP = r.text(QStringLiteral("USR_GRP"));
    u.USR_LNA = r.text(QStringLiteral("USR_LNA"));
}

std::optional<Record> findUser(TData& d, const QString& login) {
    return d.db.selectOne(QStringLiteral("SELECT * FROM {USR} WHERE USR_LNA = ? ORDER BY ROW_ID"),
                          {login}, "login");
}

}  // namespace

QString systemUserName() {
    if (const passwd* pw = getpwuid(geteuid())) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString osLoginName(const QString& systemName) {
    QString name = systemName;
    if (name.trimmed().size() > 10) {
        name = name.left(10);
    }
    return name.toUpper();
}

LoginResult checkTypedLogin(TData& d, const QString& name, const QString& password) {
    // The name is not trimmed: a trailing blank is not found.
    const auto r = findUser(d, name.toUpper());
    if (!r) {
        return LoginResult::UnknownUser;
    }
    if (!verifyPassword(r->text(QStringLiteral("USR_PSW")), password)) {
        d.user().message(QStringLiteral("Neplatné heslo !!!"));
        return LoginResult::WrongPassword;
    }
    copyUser(d, *r, true);
    return LoginResult::Ok;
}

bool loginAtStartup(TData& d) {
    auto askDialog = [&d]() {
        QString name;
        QString password;
        if (!d.user().askLogin(&name, &password)) {
            return false;
        }
        return checkTypedLogin(d, name, password) == LoginResult::Ok;
    };
    if (d.settings.loginForm) {
        return askDialog();
    }
    try {
        if (const auto r = findUser(d, osLoginName(systemUserName()))) {
            copyUser(d, *r, false);
            return true;
        }
    } catch (const StoreError&) {
        // An error during the automatic login leaves CurrentUser as it is.
        return true;
    }
    return askDialog();
}

bool HasRight(TData& d, const QString& rightCode) {
    const auto entry = [&d, &rightCode](const QString& code) {
        return d.db.selectOne(
            QStringLiteral("SELECT URS_URS FROM {URS} WHERE URS_URT = ? AND URS_KOD = ? "
                           "ORDER BY ROW_ID"),
            {rightCode, code}, "HasRight");
    };
    try {
        if (auto r = entry(d.currentUser.USR_KOD)) {
            return r->integer(QStringLiteral("URS_URS")) > 0;
        }
        if (auto r = entry(d.currentUser.USR_GRP)) {
            return r->integer(QStringLiteral("URS_URS")) > 0;
        }
    } catch (const StoreError&) {
        return false;
    }
    return false;
}

}  // namespace zborn
