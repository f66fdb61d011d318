#pragma once
// Sales representatives (OBC0001) and the split of an invoice's commission among them
// (DPR0001). The figures are stored, not evaluated: no commission is computed from them.

#include <QString>
#include <QVariantMap>

namespace zborn {

class TData;

// A representative's code is exactly three characters once trimmed.
bool isRepresentativeCode(const QString& code);
bool representativeExists(TData& d, const QString& code);

// Stores a representative: a new one (`rowId` 0) is refused, after the message, when its code is
// taken. Throws StoreError.
bool saveRepresentative(TData& d, qint64 rowId, const QVariantMap& values);

// Stores a share of the invoice's commission (`rowId` 0: a new one); the shares of one invoice
// are not checked against each other. Throws StoreError.
void saveCommissionShare(TData& d, const QString& invoice, qint64 rowId, const QVariantMap& values);

}  // namespace zborn
