#pragma once
// Login at start-up (by the operating-system name or through the login dialog) and the rights
// check that screens ask before they enable an action.

#include <QString>

namespace zborn {

class TData;

enum class LoginResult { Ok, UnknownUser, WrongPassword };

// The operating-system user name as the automatic login looks it up: cut to 10, upper case.
QString osLoginName(const QString& systemUserName);
QString systemUserName();

// Checks a typed name and password and fills CurrentUser; shows "Neplatné heslo !!!".
LoginResult checkTypedLogin(TData& d, const QString& name, const QString& password);
// The start-up login; false when the program must end.
bool loginAtStartup(TData& d);

// The user's own entry first, then the group's; no entry refuses.
bool HasRight(TData& d, const QString& rightCode);

}  // namespace zborn
