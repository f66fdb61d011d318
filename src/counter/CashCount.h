#pragma once
// Cash counts: a count closes every open cash receipt, sums what they sold from the journal into
// one line per card variant, records the takings by payment form and stamps each receipt with
// its number. Its lines are never stored; they are rebuilt from its receipts whenever needed.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "stock/DokladObsah.h"

namespace zborn {

class TData;

struct CashCountHeader {
    QString HLA_DO1, HLA_DO2, HLA_DO3;
    QDate HLA_DAT;
    double HLA_CUH = 0, HLA_FHV = 0, HLA_PCA = 0, HLA_NCA = 0;
    double HLA_Z00 = 0, HLA_Z05 = 0, HLA_Z22 = 0, HLA_D05 = 0, HLA_D22 = 0;
    double HLA_HOT = 0, HLA_KAR = 0;
};

// The receipts no count has closed yet, as the preparation dialog shows them.
struct OpenReceipts {
    int count = 0;
    QString firstNumber, lastNumber;
    QDate firstDate, lastDate;
    double total = 0, cash = 0, card = 0;
    SumUhrada byPayment;
};
OpenReceipts collectOpenReceipts(TData& d);

/*
 * A new count in one transaction:
 *  1. the count number from CIS_VCT and its header;
 *  2. the open receipts as they stand now, in number order, each stamped with the count number
 *     before its journal records are summed into the lines and totals;
 *  3. the header's totals.
 * A failure rolls back everything (no number used, no receipt stamped) after the message.
 * The header and lines of the new count, or nothing.
 */
// What the pass reports after each receipt: its number, the receipts done and their total.
using CountProgress = std::function<void(const QString& receipt, int done, int total)>;
// `progress` empty: the session's progress window.
std::optional<CashCountHeader> createCashCount(TData& d, DokladObsah& lines,
                                               const CountProgress& progress = {});

// Rebuilds the count's lines and totals from the receipts it stamped and stores the totals;
// the same sums as the first pass. Nothing when the count does not exist (after a message on a
// store error).
std::optional<CashCountHeader> rebuildCashCount(TData& d, const QString& number,
                                                DokladObsah& lines);

}  // namespace zborn
