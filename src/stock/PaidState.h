#pragma once
// The paid state of an invoice or credit note header (HLA_PLA, HLA_BPL, HLA_BDP), always
// recomputed from all the payments recorded against that document and kind.

#include <QDate>
#include <QString>

namespace zborn {

class TData;
struct DocumentKind;

struct PaidState {
    bool paid = false;
    double amount = 0;  // the sum of the payments, in hellers
    QDate date;         // the latest statement date; invalid without payments
    int payments = 0;
};

// The payments of the document read now; throws StoreError.
PaidState readPaidState(TData& d, const DocumentKind& kind, const QString& number);

// Recomputes and stores the header's paid state against its stored total: paid once the payments
// reach HLA_CUH in hellers; no payments leave it unpaid. Joins the caller's transaction and locks
// the header row there; throws StoreError.
void storePaidState(TData& d, const DocumentKind& kind, const QString& number);

}  // namespace zborn
