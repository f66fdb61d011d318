#include "BenchData.h"

#include <QElapsedTimer>

#include "core/store/Database.h"

namespace zborn {

double seconds(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

void insertSeries(Database& db, const char* table, const QString& columns, const QString& select,
                  int first, int last, const QString& joined) {
    const QString insert =
        QStringLiteral("INSERT INTO {%1} %2 %3 FROM ").arg(QLatin1String(table), columns, select);
    if (db.engine() == Engine::Postgres) {
        db.exec(insert + QStringLiteral("generate_series(%1, %2) AS s(x) ").arg(first).arg(last) +
                joined);
    } else {
        db.exec(QStringLiteral("WITH RECURSIVE s(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM s "
                               "WHERE x < %2) ")
                    .arg(first)
                    .arg(last) +
                insert + QStringLiteral("s ") + joined);
    }
}

}  // namespace zborn
