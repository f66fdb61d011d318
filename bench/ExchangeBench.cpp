#include "ExchangeBench.h"

#include "BenchData.h"

#include <sys/resource.h>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "core/config/TData.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeXml.h"

namespace zborn {

namespace {

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString kavOf(int base, int i) {
    return QString::number(base + i);
}

// An assortment file of `cards` cards from 200000 on, two variants each.
QByteArray assortmentFile(int cards) {
    ExchangeWriter w;
    w.declaration();
    w.root(kTypeSor);
    w.element("HLAVICKA", {{"DOKLAD", QStringLiteral("0000000000")},
                           {"POCET_POLOZEK", QString::number(cards)}});
    w.open("POLOZKY");
    w.closeStart();
    for (int i = 0; i < cards; ++i) {
        const QString kav = kavOf(200000, i);
        w.open("POLOZKA");
        w.closeStart();
        w.element("KARTA", {{"KAV", kav},
                            {"NAC", encodeText(QStringLiteral("Šroub M6 x ") + QString::number(i))},
                            {"PC1", QStringLiteral("12,5")},
                            {"PC2", QStringLiteral("11")},
                            {"DAN", QStringLiteral("21")},
                            {"SKL", QStringLiteral("Ano")},
                            {"OLD", QStringLiteral("Ne")},
                            {"SKU", QStringLiteral("SRB")},
                            {"MJE", QStringLiteral("ks")},
                            {"EAN", QStringLiteral("8590000000017")},
                            {"KOM", QStringLiteral("False")},
                            {"PPO", QStringLiteral("05.03.2026")}});
        w.open("VARIANTY");
        w.closeStart();
        for (const char* ind : {"01", "02"}) {
            w.element("VARIANTA", {{"KAV", kav},
                                   {"IND", QLatin1String(ind)},
                                   {"MEN", QStringLiteral("CZK")},
                                   {"KUR", QStringLiteral("1")},
                                   {"SNC", QStringLiteral("7,25")}});
        }
        w.end("VARIANTY");
        w.end("POLOZKA");
    }
    w.end("POLOZKY");
    w.end("DOKLAD");
    return w.bytes();
}

const char* const kRawCardFields =
    "SOR_KAV, SOR_NAC, SOR_PC1, SOR_PC2, SOR_PC3, SOR_PC4, SOR_PC5, SOR_PC6, SOR_PC7, SOR_DAN, "
    "SOR_SKL, SOR_OLD, SOR_KOM, SOR_SKU, SOR_VYR, SOR_MJE, SOR_DRU, SOR_PSK, SOR_EAN, SOR_POZ, "
    "SOR_KDO, SOR_HMO, SOR_PLO, SOR_MIN, SOR_SLE, SOR_OTV, SOR_OBJ, SOR_BAL, SOR_PPO, SOR_STA, "
    "SOR_BLO, SOR_REQ";
const char* const kRawVariantFields =
    "SKL_KAV, SKL_IND, SKL_MEN, SKL_KUR, SKL_POZ, SKL_SNC, SKL_POC, SKL_STA, SKL_POP, SKL_STP";

// "INSERT ... VALUES (?, ...), (?, ...)" of `rows` rows of `width` values.
QString rawInsertText(const char* table, const char* fields, int width, int rows) {
    QStringList marks(width, QStringLiteral("?"));
    const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
    return QStringLiteral("INSERT INTO {%1} (%2) VALUES ")
               .arg(QLatin1String(table), QLatin1String(fields)) +
           QStringList(rows, row).join(QStringLiteral(", "));
}

// The same rows as the import writes, inserted by plain statements in one transaction, `batch`
// cards (and their variants) to a statement: 1 is the plain way, more is what a bulk writer
// would do. The values are typed as the store keeps them, so the engine does the same work.
void rawInsert(TData& d, int cards, int base, int batch) {
    const bool pg = d.db.engine() == Engine::Postgres;
    const QVariant yes = pg ? QVariant(true) : QVariant(1), no = pg ? QVariant(false) : QVariant(0);
    const QString e = QStringLiteral("");
    Transaction tx(d.db);
    QVariantList cardValues, variantValues;
    int held = 0;
    const auto write = [&] {
        if (held == 0) {
            return;
        }
        d.db.exec(rawInsertText("SOR", kRawCardFields, 32, held), cardValues);
        d.db.exec(rawInsertText("SKL", kRawVariantFields, 10, 2 * held), variantValues);
        cardValues.clear();
        variantValues.clear();
        held = 0;
    };
    for (int i = 0; i < cards; ++i) {
        const QString kav = kavOf(base, i);
        cardValues << kav << QStringLiteral("Šroub M6 x ") + QString::number(i) << 12.5 << 11.0
                   << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 21.0 << yes << no << no
                   << QStringLiteral("SRB") << e << QStringLiteral("ks") << e << e
                   << QStringLiteral("8590000000017") << e << e << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                   << 0.0 << 0 << QDate(2026, 3, 5) << 0.0 << 0.0 << 0.0;
        for (const char* ind : {"01", "02"}) {
            variantValues << kav << QLatin1String(ind) << QStringLiteral("CZK") << 1.0 << e << 7.25
                          << 0.0 << 0.0 << 0.0 << 0.0;
        }
        if (++held == batch) {
            write();
        }
    }
    write();
    tx.commit();
}

void removeRange(TData& d, int base, int cards) {
    Transaction tx(d.db);
    const QString from = kavOf(base, 0), to = kavOf(base, cards - 1);
    d.db.exec(QStringLiteral("DELETE FROM {SKL} WHERE SKL_KAV BETWEEN ? AND ?"), {from, to});
    d.db.exec(QStringLiteral("DELETE FROM {SOR} WHERE SOR_KAV BETWEEN ? AND ?"), {from, to});
    tx.commit();
}

}  // namespace

int benchAssortmentImport(TData& d, int cards) {
    const QByteArray file = assortmentFile(cards);
    std::printf("assortment import: %d cards, two variants each, file %.1f MB (%s)\n", cards,
                double(file.size()) / 1e6,
                d.db.engine() == Engine::Postgres ? "postgres" : "sqlite");
    // Alternating rounds of the baselines and the import, each removed after; the best of each
    // counts, so that a busy moment of the machine weighs on neither side.
    double plain = 1e9, bulk = 1e9, op = 1e9;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, seconds([&] { rawInsert(d, cards, 500000, 1); }));
        removeRange(d, 500000, cards);
        bulk = std::min(bulk, seconds([&] { rawInsert(d, cards, 500000, 64); }));
        removeRange(d, 500000, cards);
        ImportResult r;
        op = std::min(op, seconds([&] { r = importAssortment(d, file); }));
        if (!r.ok || r.cards != cards || r.variants != 2 * cards) {
            std::fprintf(stderr, "the import did not write every card\n");
            return 1;
        }
        removeRange(d, 200000, cards);
    }
    const double raw = std::min(plain, bulk);
    ExchangeFile parsed;
    QString error;
    const double reading = seconds([&] { readExchangeFile(file, kTypeSor, &parsed, &error); });
    std::printf("  import (read, check, write):  %8.3f s  %9.0f cards/s\n", op, cards / op);
    std::printf("    of which reading the XML:   %8.3f s\n", reading);
    std::printf("  raw inserts, one transaction:\n");
    std::printf("    a row a statement:          %8.3f s  %9.0f cards/s\n", plain, cards / plain);
    std::printf("    64 cards a statement:       %8.3f s  %9.0f cards/s\n", bulk, cards / bulk);
    std::printf("  ratio import / faster baseline: %.2f (goal >= 0,5; >= 5000 cards/s)\n",
                raw / op);
    return 0;
}

int benchStockExport(TData& d, int records) {
    const int cards = records / 2;
    {
        // Two stock records per card, in one statement per table.
        Transaction tx(d.db);
        const bool pg = d.db.engine() == Engine::Postgres;
        insertSeries(
            d.db, "SOR", QStringLiteral("(SOR_KAV, SOR_NAC, SOR_PC1, SOR_DAN, SOR_SKL, SOR_STA)"),
            QStringLiteral("SELECT CAST(100000 + x AS TEXT), 'Hřebík 5.5', 12.5, 21, %1, 8")
                .arg(pg ? QStringLiteral("TRUE") : QStringLiteral("1")),
            0, cards - 1);
        for (const char* ind : {"01", "02"}) {
            insertSeries(d.db, "SKL",
                         QStringLiteral("(SKL_KAV, SKL_IND, SKL_SNC, SKL_POC, SKL_STA)"),
                         QStringLiteral("SELECT CAST(100000 + x AS TEXT), '%1', 7.25, 4, 4")
                             .arg(QLatin1String(ind)),
                         0, cards - 1);
        }
        tx.commit();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stav.xml"));
    std::printf("stock-state export: %d stock records (%s)\n", records,
                d.db.engine() == Engine::Postgres ? "postgres" : "sqlite");
    // The baseline reads the same rows with the same count in one transaction.
    const auto baseline = [&] {
        Transaction tx(d.db);
        const QString where = QStringLiteral(
            " FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = k.SKL_KAV WHERE k.SKL_STA "
            ">= 0.0005");
        d.db.scalar(QStringLiteral("SELECT COUNT(*)") + where);
        Rows rows = d.db.exec(QStringLiteral("SELECT k.SKL_KAV, k.SKL_IND, s.SOR_NAC, k.SKL_SNC, "
                                             "s.SOR_PC1, s.SOR_DAN, k.SKL_STA") +
                              where + QStringLiteral(" ORDER BY k.SKL_KAV, k.SKL_IND"));
        double sum = 0;
        qsizetype chars = 0;
        while (rows.next()) {
            chars += rows.value(0).toString().size() + rows.value(1).toString().size() +
                     rows.value(2).toString().size();
            sum += rows.value(3).toDouble() + rows.value(4).toDouble() + rows.value(5).toDouble() +
                   rows.value(6).toDouble();
        }
        tx.commit();
        if (sum < 0 || chars < 0) {
            std::printf("?\n");
        }
    };
    // Alternating rounds; the best of each counts. The export goes first, so that its growth of
    // the peak memory is not hidden under the baseline's.
    double raw = 1e9, op = 1e9;
    long grown = 0;
    for (int round = 0; round < 3; ++round) {
        const long before = peakKilobytes();
        bool ok = false;
        op = std::min(op, seconds([&] { ok = exportStockState(d, path); }));
        grown = std::max(grown, peakKilobytes() - before);
        if (!ok) {
            std::fprintf(stderr, "the export failed\n");
            return 1;
        }
        raw = std::min(raw, seconds(baseline));
    }
    const qint64 size = QFileInfo(path).size();
    std::printf("  export to file (%.1f MB):       %8.3f s  %9.0f records/s\n", double(size) / 1e6,
                op, records / op);
    std::printf("  raw read, one transaction:      %8.3f s  %9.0f records/s\n", raw, records / raw);
    std::printf("  ratio export / baseline speed:  %.2f (goal >= 0,5)\n", raw / op);
    std::printf("  peak memory grew by %ld kB during the export (file streamed, not held)\n",
                grown);
    return 0;
}

}  // namespace zborn
