#include "stock/PaidState.h"

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "stock/Document.h"

namespace zborn {

PaidState readPaidState(TData& d, const DocumentKind& kind, const QString& number) {
    PaidState state;
    const auto r = d.db.selectOne(
        QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(VYP_HOD), 0) AS S, MAX(VYP_DVS) AS L "
                       "FROM {VYP} WHERE VYP_DRU = ? AND VYP_DO1 = ?"),
        {kind.code, number}, "paid state");
    if (!r) {
        return state;
    }
    state.payments = int(r->integer(QStringLiteral("N")));
    state.amount = RoundTo(r->number(QStringLiteral("S")), 2);
    state.date = r->date(QStringLiteral("L"));
    return state;
}

void storePaidState(TData& d, const DocumentKind& kind, const QString& number) {
    const auto header = d.db.selectOne(QStringLiteral("SELECT HLA_CUH FROM {%1} WHERE HLA_DO1 = ?")
                                               .arg(QLatin1String(kind.table)) +
                                           d.db.forUpdate(),
                                       {number}, "paid state");
    if (!header) {
        return;
    }
    const PaidState state = readPaidState(d, kind, number);
    const double total = header->number(QStringLiteral("HLA_CUH"));
    d.db.update(kind.table,
                {{QStringLiteral("HLA_PLA"), state.payments > 0 && isPaid(state.amount, total)},
                 {QStringLiteral("HLA_BPL"), state.amount},
                 {QStringLiteral("HLA_BDP"), state.date}},
                QStringLiteral("HLA_DO1 = ?"), {number}, "paid state");
}

}  // namespace zborn
