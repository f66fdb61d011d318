#pragma once
// The check of a unit database: the engine's own integrity check and the program's invariants
// (stock of items, variants and journal, header totals, number series).

#include <QString>
#include <QStringList>

namespace zborn {

class TData;

struct UnitCheckResult {
    QStringList notes;     // what was checked, and what had to be skipped
    QStringList problems;  // each fault found, named so that it can be found
    bool ok() const { return problems.isEmpty(); }
};

// Reads only; a store error is reported as a problem.
UnitCheckResult checkUnit(TData& d);

}  // namespace zborn
