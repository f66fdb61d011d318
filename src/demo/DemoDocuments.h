#pragma once
// A year of believable trade for the demo unit: supplier receipts, invoices with price
// differences and their payments, credit notes against some of them, cash sales with their cash
// counts and a cash book, proformas and received orders, documents between units and returns,
// all posted through the program's own operations.

namespace zborn {

class TData;

struct DemoDocumentCounts {
    int receipts = 0;
    int invoices = 0;
    int creditNotes = 0;
    int cashSales = 0;
    int movements = 0;
    int issueSlips = 0;
    int unitReceipts = 0;
    int supplierReturns = 0;
    int proformas = 0;
    int orders = 0;
    int cashCounts = 0;
    int cashBook = 0;
};

// Posts into the open session's unit; each document is dated back over the last year.
DemoDocumentCounts writeDemoDocuments(TData& d);

}  // namespace zborn
