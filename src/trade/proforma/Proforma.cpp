#include "trade/proforma/Proforma.h"

#include "core/config/TData.h"

namespace zborn {

QString convertProformaToInvoice(TData& d, const ConversionSource& proforma) {
    const QString number = proforma.header.HLA_DO1;
    DocumentHeader invoice = convertedHeader(proforma.header);
    if (!numberConversion(d, proformaKind(), number, invoiceKind(), invoice, number)) {
        return {};
    }
    sellOpenLines(d, proformaKind(), number, invoice, false, true);
    return invoice.HLA_DO1;
}

}  // namespace zborn
