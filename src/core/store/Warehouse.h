#pragma once
// The change of warehouse: reconnect to another unit's database under the same table names, look
// the login up there, and go back to the old unit on any failure.

#include <QString>
#include <QStringList>
#include <vector>

namespace zborn {

class TData;

struct LocalUnit {
    QString kod;
    QString nac;
};

// The units marked local (ORG_LOK), offered in the warehouse choice.
std::vector<LocalUnit> localUnits(TData& d);

// Switches the session to the unit; false (after the message) when it stays on the old one.
bool ChangeWarehouse(TData& d, const QString& orgKod, const QString& orgNac);

}  // namespace zborn
