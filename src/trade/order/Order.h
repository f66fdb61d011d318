#pragma once
// The conversion of a received order into an invoice (selling what is free of its open
// quantities) or into a proforma (reserving it); what cannot be converted stays open on the
// order and in SOR_REQ.

#include <QString>

#include "trade/proforma/Reservations.h"

namespace zborn {

// The new invoice's number, empty when none was created. Its due date is today plus the
// customer's payment days, as a new invoice's.
QString convertOrderToInvoice(TData& d, const ConversionSource& order);
// The new proforma's number, empty when none was created.
QString convertOrderToProforma(TData& d, const ConversionSource& order);

}  // namespace zborn
