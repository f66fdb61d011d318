#pragma once
// The options a report's selection dialog hands to the report (kept here until the report
// pipeline brings its own header with them).

#include <QDate>
#include <QString>

namespace zborn {

struct ReportOptions {
    QDate from, to;
    bool spreadsheet = false;
    bool filterActive = false;
    QString filterCode;
    bool includeCreditNotes = false;
    int sortOrder = 0;
    double marginLow = 0, marginHigh = 0;
    QString customer, branch, manufacturer, card;
    int dateKind = 0;   /* invoices: 0 issue, 1 taxable supply, 2 due */
    int paidFilter = 0; /* 0 all, 1 paid, 2 unpaid */
    bool variantLevel = false;
    bool ignoreStockDate = false;
};

}  // namespace zborn
