#include "stock/UnitCheck.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "core/store/RecordLocks.h"
#include "stock/Document.h"
#include "stock/DocumentLoaders.h"
#include "stock/HeaderTotals.h"
#include "stock/Posting.h"
#include "stock/Prices.h"

namespace zborn {

namespace {

// Quantities keep three decimals; sums of many of them carry binary noise.
bool sameQuantity(double a, double b) {
    return std::fabs(a - b) < 0.0005;
}

void integrity(TData& d, UnitCheckResult& r) {
    if (d.db.engine() == Engine::Sqlite) {
        QStringList found;
        Rows q = d.db.exec(QStringLiteral("PRAGMA integrity_check"), {}, "integrity_check");
        while (q.next()) {
            found << q.value(0).toString();
        }
        if (found == QStringList{QStringLiteral("ok")}) {
            r.notes << QStringLiteral("Kontrola integrity databáze SQLite: v pořádku.");
        } else {
            for (const QString& f : found) {
                r.problems << QStringLiteral("Integrita databáze: ") + f;
            }
        }
        return;
    }
    const bool amcheck =
        d.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'amcheck'"))
            .toInt() > 0;
    if (!amcheck) {
        r.notes << QStringLiteral(
            "Kontrola indexů PostgreSQL vynechána: rozšíření amcheck není v databázi "
            "nainstalováno.");
        return;
    }
    const auto rows = d.db.select(QStringLiteral(
        "SELECT c.relname, c.oid::bigint AS ixoid FROM pg_index i JOIN pg_class c ON c.oid = "
        "i.indexrelid JOIN pg_am a "
        "ON a.oid = c.relam JOIN pg_namespace n ON n.oid = c.relnamespace WHERE a.amname = "
        "'btree' AND n.nspname = 'public' ORDER BY c.relname"));
    for (const Record& row : rows) {
        const QString index = row.text(QStringLiteral("relname"));
        try {
            d.db.exec(QStringLiteral("SELECT bt_index_check(CAST(? AS oid)::regclass)"),
                      {row.value(QStringLiteral("ixoid")).toLongLong()}, "bt_index_check");
        } catch (const StoreError& e) {
            r.problems << QStringLiteral("Index %1: %2").arg(index, e.driverText());
        }
    }
    r.notes << QStringLiteral("Kontrola indexů PostgreSQL (amcheck): %1 indexů.").arg(rows.size());
}

void stock(TData& d, UnitCheckResult& r) {
    // Only items that keep stock move it; the others stand at zero.
    const auto variants = d.db.select(QStringLiteral(
        "SELECT k.SKL_KAV, k.SKL_IND, k.SKL_POC, k.SKL_STA, s.SOR_SKL, "
        "(SELECT COALESCE(SUM(j.DEN_KUS), 0) FROM {Den} j WHERE j.DEN_KAV = k.SKL_KAV AND "
        "j.DEN_IND = k.SKL_IND) AS MOVED, "
        "(SELECT j.DEN_ZAS FROM {Den} j WHERE j.DEN_KAV = k.SKL_KAV AND j.DEN_IND = k.SKL_IND "
        "ORDER BY j.DEN_RAD DESC LIMIT 1) AS LASTZAS "
        "FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = k.SKL_KAV "
        "WHERE k.SKL_IND BETWEEN '000' AND '999' ORDER BY k.SKL_KAV, k.SKL_IND"));
    std::map<QString, double> sums;
    int checked = 0;
    for (const Record& v : variants) {
        if (!v.boolean(QStringLiteral("SOR_SKL"))) {
            continue;
        }
        ++checked;
        const QString kav = v.text(QStringLiteral("SKL_KAV"));
        const QString ind = v.text(QStringLiteral("SKL_IND"));
        const double sta = v.number(QStringLiteral("SKL_STA"));
        const double expected =
            v.number(QStringLiteral("SKL_POC")) + v.number(QStringLiteral("MOVED"));
        sums[kav] += sta;
        if (!sameQuantity(sta, expected)) {
            r.problems << QStringLiteral(
                              "Karta %1 varianta %2: zásoba %3 neodpovídá počátečnímu stavu a "
                              "deníku (%4).")
                              .arg(kav, ind, quantityText(sta), quantityText(expected));
        }
        if (!v.value(QStringLiteral("LASTZAS")).isNull()) {
            const double zas = v.number(QStringLiteral("LASTZAS"));
            if (!sameQuantity(zas, sta)) {
                r.problems << QStringLiteral(
                                  "Karta %1 varianta %2: poslední záznam deníku uvádí zásobu %3, "
                                  "karta %4.")
                                  .arg(kav, ind, quantityText(zas), quantityText(sta));
            }
        }
    }
    const auto items =
        d.db.select(QStringLiteral("SELECT SOR_KAV, SOR_STA, SOR_SKL FROM {SOR} ORDER BY SOR_KAV"));
    for (const Record& item : items) {
        if (!item.boolean(QStringLiteral("SOR_SKL"))) {
            continue;
        }
        const QString kav = item.text(QStringLiteral("SOR_KAV"));
        const double sta = item.number(QStringLiteral("SOR_STA"));
        const auto it = sums.find(kav);
        const double sum = it == sums.end() ? 0.0 : it->second;
        if (!sameQuantity(sta, sum)) {
            r.problems << QStringLiteral("Karta %1: zásoba %2 neodpovídá součtu variant (%3).")
                              .arg(kav, quantityText(sta), quantityText(sum));
        }
    }
    r.notes << QStringLiteral("Zásoby: %1 karet, %2 variant.").arg(items.size()).arg(checked);
}

struct HeaderKind {
    const char* table;
    int kind;
    const char* caption;
};

void headerTotals(TData& d, UnitCheckResult& r) {
    static const HeaderKind kinds[] = {{"FAK", kDokladFaktura, "Faktura"},
                                       {"DOB", kDokladDobropis, "Dobropis"}};
    static const char* const fields[] = {"HLA_CUH", "HLA_FHV", "HLA_Z00", "HLA_Z05",
                                         "HLA_Z22", "HLA_D05", "HLA_D22"};
    for (const HeaderKind& k : kinds) {
        const auto headers = d.db.select(
            QStringLiteral("SELECT HLA_DO1, HLA_CEN, HLA_CUH, HLA_FHV, HLA_Z00, HLA_Z05, "
                           "HLA_Z22, HLA_D05, HLA_D22 FROM {%1} ORDER BY HLA_DO1")
                .arg(QLatin1String(k.table)));
        for (const Record& h : headers) {
            const QString number = h.text(QStringLiteral("HLA_DO1"));
            const auto list = findCenik(d, h.text(QStringLiteral("HLA_CEN")));
            PriceBasisScope basis(d, list ? list->priceBasis() : d.priceBasis);
            const HlaHodnoty t = HlaHod(d, number, k.kind);
            const double computed[] = {t.HLA_CUH, t.HLA_FHV, t.HLA_Z00, t.HLA_Z05,
                                       t.HLA_Z22, t.HLA_D05, t.HLA_D22};
            for (size_t i = 0; i < std::size(fields); ++i) {
                const double stored = h.number(QLatin1String(fields[i]));
                // The editor takes the rounding difference from the bands before they are
                // rounded to hellers, HlaHod from the rounded ones: the two may part by a heller.
                const qint64 allowed = i == 1 ? 1 : 0;
                if (std::llabs(hellers(stored) - hellers(computed[i])) > allowed) {
                    r.problems << QStringLiteral("%1 %2: %3 v hlavičce %4, podle řádků %5.")
                                      .arg(QString::fromUtf8(k.caption), number,
                                           QLatin1String(fields[i]),
                                           QString::number(stored, 'f', 2),
                                           QString::number(computed[i], 'f', 2));
                }
            }
        }
        r.notes << QStringLiteral("Hlavičky %1: %2 dokladů.")
                       .arg(QLatin1String(k.table))
                       .arg(headers.size());
    }
}

struct Series {
    const char* table;
    const char* counter;
};

void numberSeries(TData& d, UnitCheckResult& r) {
    static const Series series[] = {
        {"FAK", "CIS_FAK"}, {"DOB", "CIS_DOB"}, {"UCE", "CIS_UCE"}, {"PRD", "CIS_PRD"},
        {"PRI", "CIS_PRI"}, {"VYD", "CIS_VYD"}, {"VRD", "CIS_VRD"}, {"VCT", "CIS_VCT"},
        {"PRF", "CIS_PRF"}, {"OBJ", "CIS_OBJ"},
    };
    const auto counters = d.db.selectOne(QStringLiteral("SELECT * FROM {CIS}"), {}, "check");
    if (!counters) {
        r.problems << QStringLiteral("Chybí záznam číselných řad (CIS).");
        return;
    }
    for (const Series& s : series) {
        const QString table = QLatin1String(s.table);
        const auto twice = d.db.select(
            QStringLiteral("SELECT HLA_DO1, COUNT(*) AS N FROM {%1} GROUP BY HLA_DO1 HAVING "
                           "COUNT(*) > 1 ORDER BY HLA_DO1")
                .arg(table));
        for (const Record& t : twice) {
            r.problems << QStringLiteral("%1: číslo dokladu %2 je použito %3krát.")
                              .arg(d.db.t(s.table), t.text(QStringLiteral("HLA_DO1")))
                              .arg(t.number(QStringLiteral("N")));
        }
        const QString counterText = counters->text(QLatin1String(s.counter)).trimmed();
        bool counterOk = false;
        const qint64 counter = counterText.toLongLong(&counterOk);
        // Numbers of the series are ten digits; others (imported, typed) are not its own.
        const auto highest = d.db.selectOne(
            QStringLiteral("SELECT MAX(HLA_DO1) AS M FROM {%1} WHERE LENGTH(HLA_DO1) = 10")
                .arg(table),
            {}, "check");
        const QString top = highest ? highest->text(QStringLiteral("M")).trimmed() : QString();
        bool topOk = false;
        const qint64 topNumber = top.toLongLong(&topOk);
        if (topOk && (!counterOk || counter < topNumber)) {
            r.problems << QStringLiteral("Číselná řada %1 stojí na %2, ale doklad %3 již existuje.")
                              .arg(QLatin1String(s.counter), counterText, top);
        }
    }
    r.notes << QStringLiteral("Číselné řady: %1 řad.").arg(std::size(series));
}

// A lock whose session has ended blocks the record until a station starts and clears it.
void recordLocks(TData& d, UnitCheckResult& r) {
    for (const QString& lock : deadRecordLocks(d)) {
        r.problems << QStringLiteral("Zámek záznamu bez běžící relace: ") + lock;
    }
}

}  // namespace

UnitCheckResult checkUnit(TData& d) {
    UnitCheckResult r;
    using Step = void (*)(TData&, UnitCheckResult&);
    static const Step steps[] = {integrity, stock, headerTotals, numberSeries, recordLocks};
    for (Step step : steps) {
        try {
            step(d, r);
        } catch (const StoreError& e) {
            r.problems << e.userMessage();
        }
    }
    return r;
}

}  // namespace zborn
