// zborn-bench FIGURE --engine sqlite|postgres: one performance figure of the stock core against a
// raw SQL baseline run in the same process on the same data. PostgreSQL is reached through libpq's
// usual settings (PGHOST, PGPORT, PGUSER, ~/.pgpass).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "MasterDataBench.h"
#include "core/config/TData.h"
#include "core/store/UnitDatabase.h"
#include "stock/DocumentLoaders.h"
#include "stock/HeaderTotals.h"
#include "stock/Posting.h"

using namespace zborn;

namespace {

const QString kAlias = QStringLiteral("zbench");

void dropPostgres(const ConnectionParams& p) {
    {
        QSqlDatabase m = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("drop"));
        m.setHostName(p.host);
        m.setPort(p.port);
        m.setDatabaseName(QStringLiteral("postgres"));
        if (m.open()) {
            QSqlQuery(m).exec(QStringLiteral("DROP DATABASE IF EXISTS zbench WITH (FORCE)"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
}

double seconds(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

void line(const QString& s) {
    std::printf("%s\n", s.toUtf8().constData());
    std::fflush(stdout);
}

// Fills the journal of card 100001 (and of `cards` other cards) with `records` movements spread
// over the last year, in one statement per engine.
void fillJournal(TData& d, int records, int cards) {
    Transaction tx(d.db);
    const bool pg = d.db.engine() == Engine::Postgres;
    for (int c = 0; c <= cards; ++c) {
        const QString kav = QString::number(100001 + c);
        d.db.insert("SOR", {{QStringLiteral("SOR_KAV"), kav}, {QStringLiteral("SOR_SKL"), true}});
        for (const char* ind : {"01", "02"}) {
            d.db.insert("SKL", {{QStringLiteral("SKL_KAV"), kav},
                                {QStringLiteral("SKL_IND"), QLatin1String(ind)},
                                {QStringLiteral("SKL_SNC"), 10.0}});
        }
    }
    const QString select =
        QStringLiteral(
            "SELECT %1, 'B', CAST(100001 + (x % %2) AS TEXT), "
            "CASE WHEN (x / %2) % 2 = 0 THEN '01' ELSE '02' END, '001', 1, 10, 10, 20, 0")
            .arg(pg ? QStringLiteral("(DATE '2026-01-01' + (x % 365))")
                    : QStringLiteral("date('2026-01-01', '+' || (x % 365) || ' days')"))
            .arg(cards + 1);
    const QString cols = QStringLiteral(
        "(DEN_DAT, DEN_DOK, DEN_KAV, DEN_IND, DEN_OPE, DEN_KUS, DEN_HPC, DEN_HNC, "
        "DEN_DAN, DEN_ZAS)");
    if (pg) {
        d.db.exec(QStringLiteral("INSERT INTO {Den} %1 %2 FROM generate_series(1, %3) AS x")
                      .arg(cols, select)
                      .arg(records));
    } else {
        d.db.exec(QStringLiteral("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s "
                                 "WHERE x < %1) INSERT INTO {Den} %2 %3 FROM s")
                      .arg(records)
                      .arg(cols, select));
    }
    tx.commit();
    // Statistics and, on PostgreSQL, the visibility map, as autovacuum keeps them in use.
    d.db.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

int benchPosting(TData& d) {
    const QString kav = QStringLiteral("100001");
    fillJournal(d, 0, 0);
    const int n = d.db.engine() == Engine::Postgres ? 3000 : 1500;
    const double op = seconds([&] {
        for (int i = 0; i < n; ++i) {
            ZapisPohybuVar(d, kav, QStringLiteral("01"), 1, 20, 10, QStringLiteral("001"),
                           QStringLiteral("B"));
        }
    });
    // The same writes without the program: journal record, variant, item; one transaction each.
    const double raw = seconds([&] {
        for (int i = 0; i < n; ++i) {
            Transaction tx(d.db);
            d.db.exec(
                QStringLiteral("INSERT INTO {Den} (DEN_DAT, DEN_KDY, DEN_DOK, DEN_KAV, "
                               "DEN_IND, DEN_OPE, DEN_KUS, DEN_HPC, DEN_HNC, DEN_DAN, DEN_ZAS, "
                               "DEN_REF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("2026-12-13"), QStringLiteral("10:00:00"), QStringLiteral("B"), kav,
                 QStringLiteral("02"), QStringLiteral("001"), 1.0, 10.0, 10.0, 20.0, double(i + 1),
                 QStringLiteral("BE")});
            d.db.exec(
                QStringLiteral("UPDATE {SKL} SET SKL_STA = ? WHERE SKL_KAV = ? AND SKL_IND = ?"),
                {double(i + 1), kav, QStringLiteral("02")});
            d.db.exec(QStringLiteral("UPDATE {SOR} SET SOR_STA = SOR_STA + ?, SOR_PPO = ? WHERE "
                                     "SOR_KAV = ?"),
                      {1.0, QStringLiteral("2026-12-13"), kav});
            tx.commit();
        }
    });
    line(QStringLiteral("posting %1: %2 movements/s, raw %3/s, ratio %4")
             .arg(d.db.engine() == Engine::Postgres ? QStringLiteral("postgres")
                                                    : QStringLiteral("sqlite"))
             .arg(n / op, 0, 'f', 0)
             .arg(n / raw, 0, 'f', 0)
             .arg(raw / op, 0, 'f', 2));
    return 0;
}

int benchRebuild(TData& d) {
    fillJournal(d, 100000, 0);
    const QString kav = QStringLiteral("100001");
    const double op = seconds([&] { RekonstrukceKarty(d, kav); });
    const double raw = seconds([&] {
        for (const char* ind : {"01", "02"}) {
            d.db.scalar(
                QStringLiteral("SELECT SUM(DEN_KUS) FROM {Den} WHERE DEN_KAV = ? AND DEN_IND = ?"),
                {kav, QLatin1String(ind)});
        }
    });
    line(QStringLiteral("rebuild %1: %2 ms for 100000 records, raw %3 ms, ratio %4")
             .arg(d.db.engine() == Engine::Postgres ? QStringLiteral("postgres")
                                                    : QStringLiteral("sqlite"))
             .arg(op * 1000, 0, 'f', 1)
             .arg(raw * 1000, 0, 'f', 1)
             .arg(raw / op, 0, 'f', 2));
    return 0;
}

int benchDocument(TData& d) {
    fillJournal(d, 10000, 999);
    DokladObsah obsah;
    HlaHodnoty totals;
    // Warm the statement cache and the pages once, as an open program would have them.
    HlaHod(d, obsah, QStringLiteral("B"), kDokladPrijemka);
    const double op =
        seconds([&] { totals = HlaHod(d, obsah, QStringLiteral("B"), kDokladPrijemka); });
    int rows = 0;
    const double raw = seconds([&] {
        Rows q = d.db.exec(QStringLiteral("SELECT * FROM {Den} WHERE DEN_DOK = ? ORDER BY "
                                          "DEN_DOK, DEN_KAV, DEN_IND, DEN_RAD"),
                           {QStringLiteral("B")});
        while (q.next()) {
            ++rows;
        }
    });
    line(QStringLiteral("document %1: %2 ms for %3 lines from %4 records, raw %5 ms, ratio %6")
             .arg(d.db.engine() == Engine::Postgres ? QStringLiteral("postgres")
                                                    : QStringLiteral("sqlite"))
             .arg(op * 1000, 0, 'f', 1)
             .arg(obsah.size())
             .arg(rows)
             .arg(raw * 1000, 0, 'f', 1)
             .arg(raw / op, 0, 'f', 2));
    return 0;
}

int benchAtDate(TData& d) {
    fillJournal(d, 1000000, 999);
    const QString kav = QStringLiteral("100500");
    const QDate at(2026, 6, 30);
    double stock = 0;
    const double op = seconds([&] { stock = GetStavKartaKDatu(d, kav, at); });
    const bool pg = d.db.engine() == Engine::Postgres;
    QStringList plan;
    const QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(DEN_KUS), 0) FROM {Den} WHERE DEN_KAV = "
        "'100500' AND DEN_IND = '01' AND DEN_DAT <= '2026-06-30'");
    for (const Record& r : d.db.select(
             (pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql)) {
        plan << r.raw().value(r.raw().count() - 1).toString();
    }
    line(QStringLiteral("at-date %1: %2 ms on 1000000 records (stock %3)")
             .arg(pg ? QStringLiteral("postgres") : QStringLiteral("sqlite"))
             .arg(op * 1000, 0, 'f', 2)
             .arg(stock));
    line(QStringLiteral("  plan: ") + plan.join(QStringLiteral(" | ")));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString figure = args.value(1);
    const Engine engine =
        args.contains(QStringLiteral("postgres")) ? Engine::Postgres : Engine::Sqlite;
    if (figure.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: zborn-bench posting|document|rebuild|at-date --engine sqlite|postgres\n");
        return 2;
    }
    QTemporaryDir dir;
    ConnectionParams p;
    p.engine = engine;
    p.alias = kAlias;
    p.dataDir = dir.path() + QStringLiteral("/");
    p.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariableIntValue("PGPORT") ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    if (engine == Engine::Postgres) {
        dropPostgres(p);
    }
    UnitCreateOptions o;
    o.login = QStringLiteral("BENCH");
    QString error;
    if (!createUnitDatabase(p, o, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    SilentUser user;
    TData d(user);
    d.currentUser.USR_INI = QStringLiteral("BE");
    if (d.db.open(p, &error) != OpenFailure::None) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    int rc = 2;
    if (figure == QLatin1String("posting")) {
        rc = benchPosting(d);
    } else if (figure == QLatin1String("rebuild")) {
        rc = benchRebuild(d);
    } else if (figure == QLatin1String("document")) {
        rc = benchDocument(d);
    } else if (figure == QLatin1String("at-date")) {
        rc = benchAtDate(d);
    } else if (figure == QLatin1String("overview")) {
        rc = benchOverview(d);
    } else if (figure == QLatin1String("movements")) {
        rc = benchMovements(d, [&](int records, int cards) { fillJournal(d, records, cards); });
    } else {
        std::fprintf(stderr, "unknown figure %s\n", figure.toUtf8().constData());
    }
    d.db.close();
    if (engine == Engine::Postgres) {
        dropPostgres(p);
    }
    return rc;
}
