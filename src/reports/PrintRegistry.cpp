#include "reports/PrintRegistry.h"

#include <algorithm>

#include "counter/CounterPagePrint.h"
#include "goods/GoodsPrint.h"
#include "inventory/repricing/RepricingPrint.h"
#include "inventory/stocktaking/StocktakingPrint.h"
#include "reports/CashDocumentPrint.h"
#include "reports/CreditNotePrint.h"
#include "reports/InvoicePrintData.h"
#include "reports/ReservationPrint.h"

namespace zborn {

bool PrintRegistry::add(PrintRegistration registration) {
    for (const int kind : registration.kinds) {
        if (find(kind)) {
            return false;
        }
    }
    entries_.push_back(std::move(registration));
    return true;
}

const PrintRegistration* PrintRegistry::find(int kind) const {
    for (const PrintRegistration& r : entries_) {
        if (std::find(r.kinds.begin(), r.kinds.end(), kind) != r.kinds.end()) {
            return &r;
        }
    }
    return nullptr;
}

const PrintRegistry& printRegistry() {
    // Each printed document adds its kinds here.
    static const PrintRegistry registry = [] {
        PrintRegistry r;
        registerInvoicePrints(r);
        registerCreditNotePrints(r);
        registerRepricingPrints(r);
        registerStocktakingPrints(r);
        registerGoodsPrints(r);
        registerReservationPrints(r);
        registerCashDocumentPrint(r);
        registerCounterPrints(r);
        return r;
    }();
    return registry;
}

}  // namespace zborn
