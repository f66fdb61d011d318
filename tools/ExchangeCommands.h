#pragma once
// zborn-admin's exchange commands: export, import and the direct transfer, each in a session
// started as the desktop program starts it.

#include <QStringList>

namespace zborn {

class TData;

int runExport(TData& d, const QStringList& args);
int runImport(TData& d, const QStringList& args);
int runTransfer(TData& d, const QStringList& args);
// Their lines of the usage text.
const char* exchangeUsage();

}  // namespace zborn
