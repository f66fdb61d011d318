#include "counter/CashCount.h"

#include <QDateTime>

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "core/numbering/Numbering.h"
#include "core/store/Guarded.h"
#include "counter/CashReceipt.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString s(const char* latin) {
    return QString::fromLatin1(latin);
}

struct OpenReceipt {
    QString number, paymentForm;
    double total = 0, rounding = 0;
};

// Adds one receipt's journal records to the count's lines and totals. Each record keeps its own
// quantity (fractions too), stock value and VAT; the line's VAT is the sum of its records' VAT.
void addReceipt(TData& d, const OpenReceipt& r, CashCountHeader& h, DokladObsah& lines) {
    for (const Record& j : d.db.select(
             QStringLiteral("SELECT j.DEN_KAV, j.DEN_IND, j.DEN_KUS, j.DEN_HPC, j.DEN_HNC, "
                            "j.DEN_DAN, s.SOR_NAC, s.SOR_KAV FROM {Den} j LEFT JOIN {SOR} s ON "
                            "s.SOR_KAV = j.DEN_KAV WHERE j.DEN_DOK = ? ORDER BY j.DEN_KAV, "
                            "j.DEN_IND, j.DEN_RAD"),
             {r.number}, "cash count journal")) {
        const double q = -j.number(s("DEN_KUS"));
        const double rate = j.number(s("DEN_DAN"));
        const double b = -j.number(s("DEN_HPC"));
        const double t = b / 100 * rate;
        const double w = b + t;
        const double n = -j.number(s("DEN_HNC"));
        const QString kav = j.text(s("DEN_KAV"));
        const QString ind = j.text(s("DEN_IND"));
        DokladRadek* line = lines.find(kav, ind);
        if (!line) {
            DokladRadek fresh;
            fresh.DOK_KAV = kav;
            fresh.DOK_IND = ind;
            fresh.DOK_DAN = rate;
            fresh.DOK_CIS = r.number;
            fresh.DOK_NAZ = j.value(s("SOR_KAV")).isNull() ? QStringLiteral("Sortiment ") + kav
                                                           : j.text(s("SOR_NAC"));
            line = &lines[lines.append(fresh)];
        }
        line->DOK_KUS += q;
        line->DOK_PCC += w;
        line->DOK_PCS += w;
        line->DOK_NCC += n;
        line->DOK_DPH += t;
        if (line->DOK_KUS != 0) {
            line->DOK_PC1 = line->DOK_PCC / line->DOK_KUS;
            line->DOK_NC1 = line->DOK_NCC / line->DOK_KUS;
        }
        h.HLA_PCA += w;
        h.HLA_CUH += w;
        h.HLA_NCA += n;
        const int band = int(RoundTo(rate, 0));
        if (band == d.settings.dan22) {
            h.HLA_Z22 += b;
            h.HLA_D22 += t;
        } else if (band == d.settings.dan05) {
            h.HLA_Z05 += b;
            h.HLA_D05 += t;
        } else if (band == d.settings.dan00) {
            h.HLA_Z00 += b;
        }
    }
    // The takings by payment form are the receipts' closed totals: the cash in the drawer.
    if (r.paymentForm == kPaymentCash) {
        h.HLA_HOT += r.total;
    } else if (r.paymentForm == kPaymentCard) {
        h.HLA_KAR += r.total;
    }
    h.HLA_FHV += r.rounding;
    if (h.HLA_DO2.isEmpty()) {
        h.HLA_DO2 = r.number;
    }
    h.HLA_DO3 = r.number;
}

std::vector<OpenReceipt> receiptsOf(TData& d, const QString& countNumber) {
    std::vector<OpenReceipt> out;
    for (const Record& r : d.db.select(QStringLiteral("SELECT HLA_DO1, HLA_FUH, HLA_CUH, HLA_FHV "
                                                      "FROM {UCE} WHERE HLA_DO2 = ? ORDER BY "
                                                      "HLA_DO1"),
                                       {countNumber}, "cash count receipts")) {
        out.push_back({r.text(s("HLA_DO1")), r.text(s("HLA_FUH")), r.number(s("HLA_CUH")),
                       r.number(s("HLA_FHV"))});
    }
    return out;
}

QVariantMap totals(const CashCountHeader& h) {
    return {{s("HLA_DO2"), h.HLA_DO2}, {s("HLA_DO3"), h.HLA_DO3}, {s("HLA_CUH"), h.HLA_CUH},
            {s("HLA_FHV"), h.HLA_FHV}, {s("HLA_PCA"), h.HLA_PCA}, {s("HLA_NCA"), h.HLA_NCA},
            {s("HLA_Z00"), h.HLA_Z00}, {s("HLA_Z05"), h.HLA_Z05}, {s("HLA_Z22"), h.HLA_Z22},
            {s("HLA_D05"), h.HLA_D05}, {s("HLA_D22"), h.HLA_D22}, {s("HLA_HOT"), h.HLA_HOT},
            {s("HLA_KAR"), h.HLA_KAR}};
}

}  // namespace

OpenReceipts collectOpenReceipts(TData& d) {
    OpenReceipts o;
    storeChecked(d, [&] {
        for (const Record& r : d.db.select(
                 QStringLiteral("SELECT HLA_DO1, HLA_DAT, HLA_FUH, HLA_CUH FROM {UCE} WHERE "
                                "HLA_DO2 = ? ORDER BY HLA_DO1"),
                 {kOpenReceipt}, "open receipts")) {
            const QString number = r.text(s("HLA_DO1"));
            const QDate day = r.date(s("HLA_DAT"));
            const QString form = r.text(s("HLA_FUH"));
            const double total = r.number(s("HLA_CUH"));
            if (o.count == 0) {
                o.firstNumber = number;
                o.firstDate = day;
            }
            o.lastNumber = number;
            o.lastDate = day;
            ++o.count;
            o.total += total;
            if (form == kPaymentCash) {
                o.cash += total;
            } else if (form == kPaymentCard) {
                o.card += total;
            }
            o.byPayment.add(form, total);
        }
        o.byPayment.lookupNames(d);
        return true;
    });
    return o;
}

std::optional<CashCountHeader> createCashCount(TData& d, DokladObsah& lines,
                                               const CountProgress& progress) {
    const OpenReceipts open = collectOpenReceipts(d);
    if (open.count == 0) {
        d.user().message(QStringLiteral("Nejsou nové pokladní doklady"));
        return std::nullopt;
    }
    CashCountHeader h;
    DokladObsah built;
    if (!progress) {
        d.user().progressStart(QStringLiteral("Příprava výčetky prodejny"), open.count);
    }
    const QString number = issueDocumentNumber(
        d, cashCountKind().counter,
        [&](const QString& n) {
            h = CashCountHeader{};
            built.clear();
            h.HLA_DO1 = n;
            h.HLA_DAT = QDate::currentDate();
            d.db.insert(cashCountKind().table,
                        {{s("HLA_DO1"), n},
                         {s("HLA_DAT"), h.HLA_DAT},
                         {s("HLA_DVS"), h.HLA_DAT},
                         {s("HLA_DZP"), h.HLA_DAT},
                         {s("HLA_REF"), d.currentUser.USR_INI}},
                        "cash count");
            // The receipts open now, in number order; one that another count has taken
            // meanwhile is left to that count.
            int done = 0;
            for (const OpenReceipt& r : receiptsOf(d, kOpenReceipt)) {
                const int stamped = d.db.update("UCE", {{s("HLA_DO2"), n}},
                                                QStringLiteral("HLA_DO1 = ? AND HLA_DO2 = ?"),
                                                {r.number, kOpenReceipt}, "cash count stamp");
                if (stamped == 1) {
                    addReceipt(d, r, h, built);
                }
                ++done;
                if (progress) {
                    progress(r.number, done, open.count);
                } else {
                    d.user().progressText(QStringLiteral("Zpracovává se účtenka ") + r.number);
                    d.user().progressStep(done);
                }
            }
            d.db.update(cashCountKind().table, totals(h), QStringLiteral("HLA_DO1 = ?"), {n},
                        "cash count");
        },
        QStringLiteral("Výčetku nelze založit, žádná účtenka nebyla uzavřena."));
    if (!progress) {
        d.user().progressEnd();
    }
    if (number.isEmpty()) {
        return std::nullopt;
    }
    lines = built;
    return h;
}

std::optional<CashCountHeader> rebuildCashCount(TData& d, const QString& number,
                                                DokladObsah& lines) {
    std::optional<CashCountHeader> result;
    DokladObsah built;
    inTransaction(d, [&] {
        const auto r =
            d.db.selectOne(QStringLiteral("SELECT HLA_DO1, HLA_DAT FROM {VCT} WHERE HLA_DO1 = ?") +
                               d.db.forUpdate(),
                           {number}, "cash count");
        if (!r) {
            return QString();
        }
        CashCountHeader h;
        h.HLA_DO1 = number;
        h.HLA_DAT = r->date(s("HLA_DAT"));
        for (const OpenReceipt& receipt : receiptsOf(d, number)) {
            addReceipt(d, receipt, h, built);
        }
        d.db.update(cashCountKind().table, totals(h), QStringLiteral("HLA_DO1 = ?"), {number},
                    "cash count");
        result = h;
        return QString();
    });
    if (result) {
        lines = built;
    }
    return result;
}

}  // namespace zborn
