#pragma once
// The ISDOC 6.0.2 file of an invoice (document type 1) or a credit note (type 2, referring to
// its invoice): the document's own UUID, kept with its header from the first export on, the
// owner as supplier, the customer and its branch, the lines, one VAT subtotal per band, the
// totals with the rounding and the payment means of the payment form.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zborn {

class TData;

// The XML of the document printed as `printKind` (the invoice's or the credit note's); nothing
// after a message when the document or the kind is unknown.
std::optional<QByteArray> isdocDocument(TData& d, int printKind, const QString& number);

// Writes the file; false after a message.
bool exportIsdoc(TData& d, int printKind, const QString& number, const QString& file);

}  // namespace zborn
