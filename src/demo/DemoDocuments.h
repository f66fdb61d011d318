#pragma once
// A year of believable trade for the demo unit: supplier receipts, invoices with price
// differences, credit notes against some of them and cash sales, all posted through the program's
// own operations.

namespace zborn {

class TData;

struct DemoDocumentCounts {
    int receipts = 0;
    int invoices = 0;
    int creditNotes = 0;
    int cashSales = 0;
    int movements = 0;
    int cashCounts = 0;
    int cashBook = 0;
};

// Posts into the open session's unit; each document is dated back over the last year.
DemoDocumentCounts writeDemoDocuments(TData& d);

}  // namespace zborn
