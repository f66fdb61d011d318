#include "ReceiptBench.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/config/TData.h"
#include "counter/CashReceipt.h"
#include "counter/QuickEntry.h"

namespace zborn {

namespace {

constexpr int kItems = 200;
constexpr int kScans = 2000;
constexpr int kLinesPerReceipt = 20;

QString card(int i) {
    return QStringLiteral("%1").arg(100001 + i);
}

QString ean(int i) {
    return QStringLiteral("859%1").arg(1000000000 + i);
}

void fillItems(TData& d) {
    Transaction tx(d.db);
    d.db.insert("CEN", {{QStringLiteral("CEN_KOD"), QStringLiteral("A")},
                        {QStringLiteral("CEN_DPH"), true}});
    for (int i = 0; i < kItems; ++i) {
        d.db.insert("SOR", {{QStringLiteral("SOR_KAV"), card(i)},
                            {QStringLiteral("SOR_NAC"), QStringLiteral("Zboží %1").arg(i)},
                            {QStringLiteral("SOR_EAN"), ean(i)},
                            {QStringLiteral("SOR_PC1"), 10.0 + i % 50},
                            {QStringLiteral("SOR_DAN"), 20.0},
                            {QStringLiteral("SOR_SKL"), true},
                            {QStringLiteral("SOR_STA"), 100000.0}});
        d.db.insert("SKL", {{QStringLiteral("SKL_KAV"), card(i)},
                            {QStringLiteral("SKL_IND"), QStringLiteral("01")},
                            {QStringLiteral("SKL_SNC"), 7.0},
                            {QStringLiteral("SKL_POC"), 100000.0},
                            {QStringLiteral("SKL_STA"), 100000.0}});
    }
    tx.commit();
}

// The same work in plain SQL: a number per receipt, then per scan the EAN and item look-ups, the
// locked stock read, the journal record, the stock of variant and item and the header sums.
struct RawCounter {
    TData& d;
    QString number;

    void newReceipt() {
        Transaction tx(d.db);
        const qint64 next =
            d.db.scalar(QStringLiteral("SELECT CIS_UCE FROM {CIS}") + d.db.forUpdate())
                .toLongLong() +
            1;
        number = QString::number(next);
        d.db.exec(QStringLiteral("UPDATE {CIS} SET CIS_UCE = ?"), {number});
        d.db.insert("UCE", {{QStringLiteral("HLA_DO1"), number},
                            {QStringLiteral("HLA_DO2"), kOpenReceipt},
                            {QStringLiteral("HLA_DAT"), QDateTime::currentDateTime()},
                            {QStringLiteral("HLA_FUH"), kPaymentCash},
                            {QStringLiteral("HLA_CEN"), QStringLiteral("A")}});
        tx.commit();
    }

    void scan(const QString& code) {
        const QString kav =
            d.db.scalar(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_EAN = ?"), {code})
                .toString();
        Rows item =
            d.db.exec(QStringLiteral(
                          "SELECT SOR_PC1, SOR_DAN, SOR_STA, SOR_BLO FROM {SOR} WHERE SOR_KAV = ?"),
                      {kav});
        item.next();
        const double price = item.value(0).toDouble();
        Rows variant = d.db.exec(
            QStringLiteral("SELECT SKL_IND, SKL_SNC FROM {SKL} WHERE SKL_KAV = ? ORDER BY SKL_IND"),
            {kav});
        variant.next();
        const QString ind = variant.value(0).toString();
        Transaction tx(d.db);
        if (d.db.engine() == Engine::Postgres) {
            d.db.exec(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_KAV = ? FOR UPDATE"),
                      {kav});
        }
        Rows r = d.db.exec(
            QStringLiteral("SELECT k.SKL_STA, k.SKL_SNC, (SELECT j.DEN_ZAS FROM {Den} j WHERE "
                           "j.DEN_KAV = k.SKL_KAV AND j.DEN_IND = k.SKL_IND ORDER BY j.DEN_RAD "
                           "DESC LIMIT 1) FROM {SKL} k WHERE k.SKL_KAV = ? AND k.SKL_IND = ?"),
            {kav, ind});
        r.next();
        const double sta = r.value(0).toDouble();
        const double snc = r.value(1).toDouble();
        const double net = price / 1.2;
        const QDate day = QDate::currentDate();
        d.db.exec(QStringLiteral("INSERT INTO {Den} (DEN_DAT, DEN_KDY, DEN_DOK, DEN_KAV, DEN_IND, "
                                 "DEN_OPE, DEN_KUS, DEN_HPC, DEN_HNC, DEN_DAN, DEN_ZAS, DEN_REF) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {day.toString(Qt::ISODate),
                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), number, kav, ind,
                   QStringLiteral("005"), -1.0, -net, -snc, 20.0, sta - 1, QStringLiteral("BE")});
        d.db.exec(QStringLiteral("UPDATE {SKL} SET SKL_STA = ? WHERE SKL_KAV = ? AND SKL_IND = ?"),
                  {sta - 1, kav, ind});
        d.db.exec(QStringLiteral("UPDATE {SOR} SET SOR_STA = SOR_STA - 1, SOR_PPO = ? WHERE "
                                 "SOR_KAV = ?"),
                  {day.toString(Qt::ISODate), kav});
        d.db.exec(QStringLiteral("UPDATE {UCE} SET HLA_CUH = HLA_CUH + ?, HLA_PCA = HLA_PCA + ?, "
                                 "HLA_NCA = HLA_NCA + ?, HLA_Z22 = HLA_Z22 + ?, HLA_D22 = "
                                 "HLA_D22 + ? WHERE HLA_DO1 = ?"),
                  {price, price, snc, net, price - net, number});
        tx.commit();
    }

    void close() {
        Transaction tx(d.db);
        const double pca = d.db.scalar(QStringLiteral("SELECT HLA_PCA FROM {UCE} WHERE HLA_DO1 = "
                                                      "?") +
                                           d.db.forUpdate(),
                                       {number})
                               .toDouble();
        d.db.exec(QStringLiteral("UPDATE {UCE} SET HLA_CUH = ?, HLA_FHV = ? WHERE HLA_DO1 = ?"),
                  {pca, 0.0, number});
        tx.commit();
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int benchReceipt(TData& d, const QString& engine) {
    fillItems(d);
    std::vector<double> scanMs;
    scanMs.reserve(kScans);
    double op = 0, raw = 0;
    int sold = 0;
    // Alternating halves, so that neither side runs only on a warm or a grown journal.
    for (int half = 0; half < 2; ++half) {
        QElapsedTimer t;
        t.start();
        DocumentHeader h;
        DokladObsah lines;
        for (int i = 0; i < kScans / 2; ++i) {
            if (i % kLinesPerReceipt == 0) {
                if (!h.isNew()) {
                    UkonceniUctenky(d, h);
                }
                h = newReceiptHeader(d);
                lines.clear();
            }
            QElapsedTimer scan;
            scan.start();
            QuickEntry entry;
            for (QChar c : ean((i * 7) % kItems)) {
                entry.digit(c);
            }
            if (const auto sale = entry.enter(d)) {
                sold += int(DoDirectProdej(d, h, lines, sale->card, sale->quantity).sold);
            }
            scanMs.push_back(double(scan.nsecsElapsed()) / 1e6);
        }
        UkonceniUctenky(d, h);
        op += double(t.nsecsElapsed()) / 1e9;

        t.restart();
        RawCounter counter{d, {}};
        for (int i = 0; i < kScans / 2; ++i) {
            if (i % kLinesPerReceipt == 0) {
                if (!counter.number.isEmpty()) {
                    counter.close();
                }
                counter.newReceipt();
            }
            counter.scan(ean((i * 7) % kItems));
        }
        counter.close();
        raw += double(t.nsecsElapsed()) / 1e9;
    }
    std::printf(
        "receipt %s: %d scans sold %d pieces, %.0f scans/s, raw %.0f/s, ratio %.2f; "
        "scan to line p50 %.2f ms, p99 %.2f ms\n",
        engine.toUtf8().constData(), kScans, sold, kScans / op, kScans / raw, raw / op,
        percentile(scanMs, 0.5), percentile(scanMs, 0.99));
    std::fflush(stdout);
    return sold == kScans ? 0 : 1;
}

}  // namespace zborn
