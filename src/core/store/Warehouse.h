#pragma once
// The change of warehouse: reconnect to another unit's database, find how its per-unit tables are
// named, look the login up there, and go back to the old unit on any failure.

#include <QString>
#include <QStringList>
#include <vector>

namespace zborn {

class Database;
class TData;

struct LocalUnit {
    QString kod;
    QString nac;
};

// The units marked local (ORG_LOK), offered in the warehouse choice.
std::vector<LocalUnit> localUnits(TData& d);

// The per-unit tables of a unit just opened: named by the first of `candidates` (table suffixes)
// under which they exist there, else by the owner's unit code recorded there (a unit created for
// a station of its own). False, with the names left at the first candidate, when none fits.
bool useUnitTableSuffix(Database& db, QStringList candidates);

// Switches the session to the unit; false (after the message) when it stays on the old one.
bool ChangeWarehouse(TData& d, const QString& orgKod, const QString& orgNac);

}  // namespace zborn
