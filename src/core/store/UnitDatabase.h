#pragma once
// Creating a unit database: every table and index, the owner record with the database version,
// the number series, the catalogue of rights, an administrators' group and the first user.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "core/store/Database.h"

namespace zborn {

struct UnitCreateOptions {
    QString suffix = QStringLiteral("0001");  // table suffix of the per-unit tables
    QString login;                            // the first user's login name
    QString password;
    // Fills the new unit inside the creating transaction (the demo company); the store knows no
    // subsystem, so the caller passes it in.
    std::function<void(Database& db, const QString& suffix)> seed;
};

// Creates the database of params.alias; refuses (and changes nothing) when it exists already.
bool createUnitDatabase(const ConnectionParams& params, const UnitCreateOptions& options,
                        QString* error);

// Fills the base records of a freshly created schema (inside the caller's transaction).
void writeBaseRecords(Database& db, const UnitCreateOptions& options);

// Where each document series of a new unit starts (the counter holds the last number issued; the
// cash book's holds the next one).
const std::vector<std::pair<const char*, const char*>>& documentSeriesStarts();

// The rights the program asks for, with their descriptions.
struct RightDef {
    const char* code;
    const char* description;
    const char* group;
};
const std::vector<RightDef>& programRights();

}  // namespace zborn
