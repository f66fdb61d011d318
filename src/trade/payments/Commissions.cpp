#include "trade/payments/Commissions.h"

#include "core/config/TData.h"

namespace zborn {

bool isRepresentativeCode(const QString& code) {
    return code.trimmed().size() == 3;
}

bool representativeExists(TData& d, const QString& code) {
    return isRepresentativeCode(code) &&
           d.db.selectOne(QStringLiteral("SELECT OBC_KOD FROM {OBC} WHERE OBC_KOD = ?"),
                          {code.trimmed()}, "representative")
               .has_value();
}

bool saveRepresentative(TData& d, qint64 rowId, const QVariantMap& values) {
    QVariantMap v = values;
    if (rowId == 0) {
        const QString code = v.value(QStringLiteral("OBC_KOD")).toString().trimmed();
        v.insert(QStringLiteral("OBC_KOD"), code);
        if (representativeExists(d, code)) {
            d.user().message(QStringLiteral("Obchodník s kódem ") + code +
                             QStringLiteral(" již existuje."));
            return false;
        }
        d.db.insert("OBC", v, "representative");
        return true;
    }
    // The code of a stored representative stays; invoices refer to it.
    v.remove(QStringLiteral("OBC_KOD"));
    d.db.update("OBC", v, QStringLiteral("ROW_ID = ?"), {rowId}, "representative");
    return true;
}

void saveCommissionShare(TData& d, const QString& invoice, qint64 rowId,
                         const QVariantMap& values) {
    QVariantMap v = values;
    v.remove(QStringLiteral("DPR_OBN"));
    v.insert(QStringLiteral("DPR_FAK"), invoice);
    v.insert(QStringLiteral("DPR_OBC"), v.value(QStringLiteral("DPR_OBC")).toString().trimmed());
    if (rowId == 0) {
        d.db.insert("DPR", v, "commission share");
    } else {
        d.db.update("DPR", v, QStringLiteral("ROW_ID = ? AND DPR_FAK = ?"), {rowId, invoice},
                    "commission share");
    }
}

}  // namespace zborn
