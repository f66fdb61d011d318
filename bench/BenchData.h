#pragma once
// What the benchmarks share: a stopwatch and the generated rows they fill their units with.

#include <QString>
#include <functional>

namespace zborn {

class Database;

// Wall time of one call, in seconds.
double seconds(const std::function<void()>& f);

// "INSERT INTO {table} columns select FROM" the numbers first..last, each a row `x`: one
// statement on either engine (generate_series on PostgreSQL, a recursive WITH on SQLite).
// `select` is "SELECT ..." over x; `joined` follows the series (a CROSS JOIN, say).
void insertSeries(Database& db, const char* table, const QString& columns, const QString& select,
                  int first, int last, const QString& joined = {});

}  // namespace zborn
