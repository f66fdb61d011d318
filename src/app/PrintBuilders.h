#pragma once
// Every printed document the program knows, registered with the print engine; the composition
// roots (the desktop program, zborn-admin and the tests) call this once at start, so the engine
// includes no document kind.

#include "counter/CounterPagePrint.h"
#include "goods/GoodsPrint.h"
#include "inventory/repricing/RepricingPrint.h"
#include "inventory/stocktaking/StocktakingPrint.h"
#include "reports/CashDocumentPrint.h"
#include "reports/CreditNotePrint.h"
#include "reports/InvoicePrintData.h"
#include "reports/PrintRegistry.h"
#include "reports/ReservationPrint.h"

namespace zborn {

// Fills the program's print registry; later calls change nothing.
inline void registerProgramPrints() {
    static const bool registered = [] {
        PrintRegistry& r = programPrintRegistry();
        registerInvoicePrints(r);
        registerCreditNotePrints(r);
        registerRepricingPrints(r);
        registerStocktakingPrints(r);
        registerGoodsPrints(r);
        registerReservationPrints(r);
        registerCashDocumentPrint(r);
        registerCounterPrints(r);
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace zborn
