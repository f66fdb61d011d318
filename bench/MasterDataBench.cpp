#include "MasterDataBench.h"

#include "BenchData.h"

#include <QSqlQuery>

#include <cstdio>
#include <limits>

#include "core/config/TData.h"
#include "core/grid/GridModel.h"
#include "core/store/Ddl.h"

namespace zborn {

namespace {

// The rows a grid shows at first: one block, read as the grid model reads it.
constexpr int kBlock = 256;

double ms(const std::function<void()>& f) {
    return seconds(f) * 1e3;
}

int readBlock(TData& d, const QString& sql, const QVariantList& binds = {}, int rows = kBlock) {
    Rows q = d.db.exec(sql, binds, "bench");
    int n = 0;
    while (n < rows && q.next()) {
        ++n;
    }
    return n;
}

void report(const char* figure, TData& d, double first, double last, double search, double raw) {
    std::printf(
        "%s first-rows %.1f ms, last %.1f ms, search %.1f ms, raw %.1f ms, ratio %.2f (%s)\n",
        figure, first, last, search, raw, raw / first,
        d.db.engine() == Engine::Postgres ? "postgres" : "sqlite");
    std::fflush(stdout);
}

// 200 000 cards and 400 000 variants, each in one generating statement.
void fillCatalogue(TData& d, int cards) {
    const bool pg = d.db.engine() == Engine::Postgres;
    // Names spread over the alphabet with Czech letters, so that the collation does real work.
    const QString name =
        QStringLiteral(
            "(CASE x % 6 WHEN 0 THEN 'Čep ' WHEN 1 THEN 'Chladič ' WHEN 2 THEN "
            "'Hřebík ' WHEN 3 THEN 'Šroub ' WHEN 4 THEN 'Cukr ' ELSE 'Žárovka ' END "
            "|| CAST((x * 7919) % %1 AS TEXT))")
            .arg(cards);
    const QString pad = pg ? QStringLiteral("lpad(CAST(x AS TEXT), %1, '0')")
                           : QStringLiteral("printf('%0%1d', x)");
    Transaction tx(d.db);
    insertSeries(
        d.db, "SOR", QStringLiteral("(SOR_KAV, SOR_NAC, SOR_EAN, SOR_STA, SOR_PC1, SOR_SKU)"),
        QStringLiteral("SELECT %1, %2, %3, x % 5, 10, '001'").arg(pad.arg(6), name, pad.arg(13)), 1,
        cards);
    insertSeries(d.db, "SKL", QStringLiteral("(SKL_KAV, SKL_IND, SKL_SNC, SKL_MEN, SKL_KUR)"),
                 QStringLiteral("SELECT %1, v.i, 8, 'CZK', 1").arg(pad.arg(6)), 1, cards,
                 QStringLiteral("CROSS JOIN (SELECT '01' AS i UNION ALL SELECT '02') AS v"));
    tx.commit();
    for (const char* table : {"{SOR}", "{SKL}"}) {
        d.db.exec(QStringLiteral("ANALYZE ") + QLatin1String(table));
    }
}

}  // namespace

namespace {

// The grid of an overview as the screens use it: rows counted, the first block shown, the last
// row, and a found key moved to by its place in the order.
struct GridFigures {
    double first = 0, last = 0, search = 0;
};

GridFigures gridFigures(TData& d, const char* prefix, const QString& tail, const QString& field,
                        const std::function<QString()>& findKey) {
    GridFigures f;
    GridModel warm(d.db, prefix);
    warm.setColumns({{field, {}}});
    warm.setQuery(tail, {});
    warm.reload();
    warm.record(0);
    GridModel grid(d.db, prefix);
    grid.setColumns({{field, {}}});
    f.first = ms([&] {
        grid.setQuery(tail, {});
        grid.reload();
        for (int row = 0; row < 30 && row < grid.rowCount(); ++row) {
            grid.data(grid.index(row, 0), Qt::DisplayRole);
        }
    });
    f.last = ms([&] {
        for (int row = std::max(0, grid.rowCount() - 30); row < grid.rowCount(); ++row) {
            grid.data(grid.index(row, 0), Qt::DisplayRole);
        }
    });
    f.search = ms([&] {
        const QString key = findKey();
        const int row = grid.findRow(field, key);
        grid.data(grid.index(std::max(row, 0), 0), Qt::DisplayRole);
    });
    std::printf("  held rows %d of %d\n", grid.heldRows(), grid.rowCount());
    return f;
}

}  // namespace

int benchOverview(TData& d) {
    fillCatalogue(d, 200000);
    const QString byName = d.db.nameOrder(QStringLiteral("SOR_NAC"));
    // The search finds the first card at or after the typed name, and the grid moves there.
    const GridFigures f =
        gridFigures(d, "SOR", QStringLiteral("ORDER BY ") + byName, QStringLiteral("SOR_KAV"), [&] {
            return d.db
                .scalar(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE ") + byName +
                            QStringLiteral(" >= ? ORDER BY ") + byName + QStringLiteral(" LIMIT 1"),
                        {QStringLiteral("Hřebík 5")})
                .toString();
        });
    // The baseline: one block of the catalogue read through its key index.
    const double raw = ms([&] {
        readBlock(d, QStringLiteral("SELECT * FROM {SOR} ORDER BY SOR_KAV LIMIT %1").arg(kBlock));
    });
    report("overview", d, f.first, f.last, f.search, raw);
    return 0;
}

int benchMovements(TData& d, const std::function<void(int, int)>& fillJournal) {
    fillJournal(1000000, 999);
    const GridFigures f =
        gridFigures(d, "Den", QStringLiteral("ORDER BY DEN_DAT"), QStringLiteral("DEN_RAD"), [&] {
            return d.db
                .scalar(QStringLiteral("SELECT DEN_RAD FROM {Den} WHERE "
                                       "DEN_DAT >= ? ORDER BY DEN_DAT LIMIT 1"),
                        {QStringLiteral("2026-06-30")})
                .toString();
        });
    const double raw = ms([&] {
        readBlock(d, QStringLiteral("SELECT * FROM {Den} ORDER BY DEN_RAD LIMIT %1").arg(kBlock));
    });
    report("movements", d, f.first, f.last, f.search, raw);
    return 0;
}

}  // namespace zborn
