#include "trade/payments/Payments.h"

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "core/store/Guarded.h"
#include "stock/Document.h"
#include "stock/PaidState.h"

namespace zborn {

namespace {

QString s(const char* latin) {
    return QString::fromLatin1(latin);
}

QVariantMap paymentValues(const Payment& p) {
    return {{s("VYP_DO2"), p.VYP_DO2.left(10)},
            {s("VYP_DVS"), p.VYP_DVS},
            {s("VYP_TYP"), p.VYP_TYP.left(3)},
            {s("VYP_HOD"), RoundTo(p.VYP_HOD, 2)}};
}

}  // namespace

void PaymentDefaults::remember(const Payment& p) {
    statement = p.VYP_DO2.left(10);
    type = p.VYP_TYP.left(3);
    date = p.VYP_DVS;
}

Payment proposePayment(TData& d, const DocumentKind& kind, const QString& number,
                       const PaymentDefaults& defaults) {
    Payment p;
    p.VYP_DO2 = defaults.statement;
    p.VYP_TYP = defaults.type;
    p.VYP_DVS = defaults.date;
    const auto r =
        d.db.selectOne(QStringLiteral("SELECT HLA_CUH, HLA_BPL FROM {%1} WHERE HLA_DO1 = ?")
                           .arg(QLatin1String(kind.table)),
                       {number}, "payment");
    if (r) {
        const double rest = RoundTo(r->number(s("HLA_CUH")) - r->number(s("HLA_BPL")), 2);
        p.VYP_HOD = rest > 0 ? rest : 0;
    }
    return p;
}

bool addPayment(TData& d, const DocumentKind& kind, const QString& number, const Payment& p) {
    if (!kind.payments || number.isEmpty()) {
        return false;
    }
    return inTransaction(d, [&] {
        QVariantMap v = paymentValues(p);
        v.insert(s("VYP_DO1"), number);
        v.insert(s("VYP_DRU"), kind.code);
        v.insert(s("VYP_DAT"), QDate::currentDate());
        d.db.insert("VYP", v, "payment");
        storePaidState(d, kind, number);
        return QString();
    });
}

bool changePayment(TData& d, const DocumentKind& kind, const QString& number, qint64 rowId,
                   const Payment& p) {
    if (!kind.payments) {
        return false;
    }
    return inTransaction(d, [&] {
        // Only a payment of this document may be changed through it.
        const int n = d.db.update("VYP", paymentValues(p),
                                  QStringLiteral("ROW_ID = ? AND VYP_DRU = ? AND VYP_DO1 = ?"),
                                  {rowId, kind.code, number}, "payment");
        if (n != 1) {
            return QStringLiteral("Platba nebyla nalezena.");
        }
        storePaidState(d, kind, number);
        return QString();
    });
}

bool paymentTypeExists(TData& d, const QString& code) {
    const QString c = code.trimmed();
    return c.size() == 3 &&
           d.db.selectOne(QStringLiteral("SELECT BPT_KOD FROM {BPT} WHERE BPT_KOD = ?"), {c},
                          "payment type")
               .has_value();
}

}  // namespace zborn
