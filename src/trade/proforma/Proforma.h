#pragma once
// The conversion of a proforma into an invoice: the invoice takes the proforma's customer, forms,
// price list and due date, sells the reserved quantities over the card variants and releases the
// reservation of what it sold and of what no variant could supply.

#include <QString>

#include "trade/proforma/Reservations.h"

namespace zborn {

// The invoice's number; empty when it could not be created (after the message).
QString convertProformaToInvoice(TData& d, const ConversionSource& proforma);

}  // namespace zborn
