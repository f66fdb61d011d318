#include "StocktakingBench.h"

#include "BenchData.h"

#include <QTime>
#include <cstdio>
#include <functional>

#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "inventory/stocktaking/Stocktaking.h"

namespace zborn {

namespace {

// `cards` items with two variants holding 5 and 3 pieces, in one statement per table.
void fillCatalogue(TData& d, int cards) {
    Transaction tx(d.db);
    const bool pg = d.db.engine() == Engine::Postgres;
    insertSeries(d.db, "SOR",
                 QStringLiteral("(SOR_KAV, SOR_NAC, SOR_PC1, SOR_DAN, SOR_SKL, SOR_STA)"),
                 QStringLiteral("SELECT CAST(100000 + x AS TEXT), 'Karta', 100, 20, %1, 8")
                     .arg(pg ? QStringLiteral("TRUE") : QStringLiteral("1")),
                 0, cards - 1);
    for (const auto& [ind, stock] : {std::pair{"01", 5}, std::pair{"02", 3}}) {
        insertSeries(d.db, "SKL", QStringLiteral("(SKL_KAV, SKL_IND, SKL_SNC, SKL_POC, SKL_STA)"),
                     QStringLiteral("SELECT CAST(100000 + x AS TEXT), '%1', 60, %2, %2")
                         .arg(QLatin1String(ind))
                         .arg(stock),
                     0, cards - 1);
    }
    tx.commit();
    for (const char* table : {"{SOR}", "{SKL}"}) {
        d.db.exec(QStringLiteral("ANALYZE ") + QLatin1String(table));
    }
}

// Counted = book, two pieces short on every tenth card (same for both runs).
void count(TData& d, const QString& number) {
    Transaction tx(d.db);
    d.db.exec(QStringLiteral("UPDATE {IPL} SET IPO_SKL = IPO_STA - CASE WHEN CAST(IPO_KAV AS "
                             "INTEGER) % 10 = 0 THEN 2 ELSE 0 END WHERE IPO_DO1 = ?"),
              {number});
    tx.commit();
}

// The raw import: the same reads (items without a line, their variants in card order), the same
// inserts and the header's difference, in one transaction.
void rawImport(TData& d, const QString& number) {
    Transaction tx(d.db);
    d.db.exec(QStringLiteral("SELECT HLA_EDT FROM {IHL} WHERE HLA_DO1 = ?") + d.db.forUpdate(),
              {number});
    const auto items = d.db.select(
        QStringLiteral("SELECT s.SOR_KAV, s.SOR_PC1, s.SOR_DAN FROM {SOR} s WHERE NOT EXISTS "
                       "(SELECT 1 FROM {IPL} l WHERE l.IPO_DO1 = ? AND l.IPO_KAV = s.SOR_KAV) "
                       "ORDER BY s.SOR_KAV"),
        {number});
    const auto variants = d.db.select(
        QStringLiteral("SELECT SKL_KAV, SKL_IND, SKL_STA, SKL_SNC FROM {SKL} ORDER BY SKL_KAV, "
                       "SKL_IND"));
    size_t v = 0;
    double pca = 0;
    for (const Record& item : items) {
        const QString kav = item.text(QStringLiteral("SOR_KAV"));
        double book = 0;
        for (; v < variants.size() && variants[v].text(QStringLiteral("SKL_KAV")) == kav; ++v) {
            const double sta = variants[v].number(QStringLiteral("SKL_STA"));
            d.db.exec(QStringLiteral("INSERT INTO {IPS} (IPS_DO1, IPS_KAV, IPS_IND, IPS_SKL, "
                                     "IPS_NC1, IPS_EDT) VALUES (?, ?, ?, ?, ?, ?)"),
                      {number, kav, variants[v].text(QStringLiteral("SKL_IND")), sta,
                       variants[v].number(QStringLiteral("SKL_SNC")), false});
            book += sta;
        }
        d.db.exec(QStringLiteral("INSERT INTO {IPL} (IPO_DO1, IPO_KAV, IPO_PC1, IPO_DAN, IPO_STA, "
                                 "IPO_SKL, IPO_EDT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {number, kav, item.number(QStringLiteral("SOR_PC1")),
                   item.number(QStringLiteral("SOR_DAN")), book, 0.0, false});
        pca -= item.number(QStringLiteral("SOR_PC1")) * book;
    }
    d.db.exec(QStringLiteral("UPDATE {IHL} SET HLA_PCA = HLA_PCA + ? WHERE HLA_DO1 = ?"),
              {pca, number});
    tx.commit();
}

// The raw close: the header's lock, the differing lines and their snapshots, per posting the
// item's lock, the variant's state, the journal record, variant and item stock; the header.
void rawClose(TData& d, const QString& number) {
    Transaction tx(d.db);
    const bool pg = d.db.engine() == Engine::Postgres;
    d.db.exec(QStringLiteral("SELECT HLA_EDT FROM {IHL} WHERE HLA_DO1 = ?") + d.db.forUpdate(),
              {number});
    const QDate day = QDate::currentDate();
    double nca = 0;
    for (const Record& l : d.db.select(
             QStringLiteral("SELECT IPO_KAV, IPO_SKL, IPO_STA, IPO_DAN, IPO_PC1 FROM {IPL} WHERE "
                            "IPO_DO1 = ? AND ABS(IPO_SKL - IPO_STA) > 0.0000001 ORDER BY IPO_KAV"),
             {number})) {
        const QString kav = l.text(QStringLiteral("IPO_KAV"));
        double left = l.number(QStringLiteral("IPO_SKL")) - l.number(QStringLiteral("IPO_STA"));
        for (const Record& s : d.db.select(
                 QStringLiteral("SELECT IPS_IND, IPS_SKL, IPS_NC1 FROM {IPS} WHERE IPS_DO1 = ? "
                                "AND IPS_KAV = ? ORDER BY IPS_IND"),
                 {number, kav})) {
            if (left == 0) {
                break;
            }
            const QString ind = s.text(QStringLiteral("IPS_IND"));
            if (pg) {
                d.db.exec(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_KAV = ? FOR UPDATE"),
                          {kav});
            }
            Rows r = d.db.exec(
                QStringLiteral("SELECT k.SKL_STA, (SELECT j.DEN_ZAS FROM {Den} j WHERE j.DEN_KAV = "
                               "k.SKL_KAV AND j.DEN_IND = k.SKL_IND ORDER BY j.DEN_RAD DESC LIMIT "
                               "1) FROM {SKL} k WHERE k.SKL_KAV = ? AND k.SKL_IND = ?"),
                {kav, ind});
            r.next();
            const double sta = r.value(0).toDouble();
            const double b = s.number(QStringLiteral("IPS_SKL")) + left >= 0
                                 ? left
                                 : -s.number(QStringLiteral("IPS_SKL"));
            d.db.exec(
                QStringLiteral("INSERT INTO {Den} (DEN_DAT, DEN_KDY, DEN_DOK, DEN_KAV, "
                               "DEN_IND, DEN_OPE, DEN_KUS, DEN_HPC, DEN_HNC, DEN_DAN, "
                               "DEN_ZAS, DEN_REF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {day.toString(Qt::ISODate),
                 QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), number, kav, ind,
                 QStringLiteral("010"), b, b * l.number(QStringLiteral("IPO_PC1")), b * 60,
                 l.number(QStringLiteral("IPO_DAN")), sta + b, QStringLiteral("BE")});
            d.db.exec(QStringLiteral("UPDATE {SKL} SET SKL_STA = ? WHERE SKL_KAV = ? AND SKL_IND "
                                     "= ?"),
                      {sta + b, kav, ind});
            d.db.exec(QStringLiteral("UPDATE {SOR} SET SOR_STA = SOR_STA + ?, SOR_PPO = ? WHERE "
                                     "SOR_KAV = ?"),
                      {b, day.toString(Qt::ISODate), kav});
            nca += b * s.number(QStringLiteral("IPS_NC1"));
            left -= b;
        }
        d.db.exec(QStringLiteral("UPDATE {IHL} SET HLA_NCA = HLA_NCA + ?, HLA_Z22 = HLA_Z22 + ?, "
                                 "HLA_D22 = HLA_D22 + ? WHERE HLA_DO1 = ?"),
                  {nca, nca, nca * 0.2, number});
        nca = 0;
    }
    d.db.exec(QStringLiteral("UPDATE {IHL} SET HLA_EDT = ? WHERE HLA_DO1 = ?"), {true, number});
    tx.commit();
}

void line(const QString& s) {
    std::printf("%s\n", s.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int benchStocktaking(TData& d, int cards) {
    fillCatalogue(d, cards);
    const QString raw = numberStocktaking(d, QStringLiteral("raw"), QString());
    const QString own = numberStocktaking(d, QStringLiteral("program"), QString());
    if (raw.isEmpty() || own.isEmpty()) {
        return 1;
    }
    const double rawImportTime = seconds([&] { rawImport(d, raw); });
    bool ok = true;
    const double importTime =
        seconds([&] { ok = importItems(d, own, ImportScope::AllItems) && ok; });
    count(d, raw);
    count(d, own);
    const double rawCloseTime = seconds([&] { rawClose(d, raw); });
    const double closeTime =
        seconds([&] { ok = closeStocktaking(d, own, CloseChoice::CloseAsCounted) && ok; });
    const auto posted = [&](const QString& n) {
        return d.db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM {Den} WHERE DEN_DOK = ? AND DEN_OPE = "
                                   "'010'"),
                    {n})
            .toInt();
    };
    const QString engine =
        d.db.engine() == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    line(QStringLiteral("stocktaking %1: %2 cards x 2 variants, postings %3 (raw %4)%5")
             .arg(engine)
             .arg(cards)
             .arg(posted(own))
             .arg(posted(raw))
             .arg(ok ? QString() : QStringLiteral(", FAILED")));
    line(QStringLiteral("  import %1 s, raw %2 s, ratio %3")
             .arg(importTime, 0, 'f', 2)
             .arg(rawImportTime, 0, 'f', 2)
             .arg(rawImportTime / importTime, 0, 'f', 2));
    line(QStringLiteral("  close %1 s, raw %2 s, ratio %3")
             .arg(closeTime, 0, 'f', 2)
             .arg(rawCloseTime, 0, 'f', 2)
             .arg(rawCloseTime / closeTime, 0, 'f', 2));
    const double total = importTime + closeTime, rawTotal = rawImportTime + rawCloseTime;
    line(QStringLiteral("  total %1 s, raw %2 s, ratio %3")
             .arg(total, 0, 'f', 2)
             .arg(rawTotal, 0, 'f', 2)
             .arg(rawTotal / total, 0, 'f', 2));
    return ok ? 0 : 1;
}

}  // namespace zborn
