#pragma once
// A believable small trading company for trying the program out: owner record, units, price
// lists, code lists, items with variants and opening stock, customers and suppliers.

#include <QString>

namespace zborn {

class Database;

// Writes into a freshly created unit database (inside the caller's transaction).
void writeDemoData(Database& db, const QString& suffix);

}  // namespace zborn
