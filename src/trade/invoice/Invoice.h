#pragma once
// The invoice as the editor works on it: the header (new until its first line numbers it), the
// sale-line posting with its allocation over variants, changes by difference and final totals.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "stock/Document.h"
#include "stock/DokladObsah.h"

namespace zborn {

class TData;

using InvoiceHeader = DocumentHeader;

// Writes the header fields the editor changes after numbering (dates, codes, name, order number);
// the totals are left to the postings. False after a message on a store error.
bool saveInvoiceHeader(TData& d, const InvoiceHeader& h);

// A header for a new invoice: issue, creation and due date today.
InvoiceHeader newInvoiceHeader();

// The taxable-supply date is never more than 15 days before the date of issue.
QDate clampTaxableSupplyDate(const QDate& issued, const QDate& supply);
// The default line discount must lie strictly between -10 and 100.
bool isValidInvoiceDiscount(double percent);

// Numbers a new invoice and stores its header in one transaction; false leaves it new and the
// counter untouched.
bool numberInvoice(TData& d, InvoiceHeader& h);

struct AllocationResult {
    double invoiced = 0;
    double missing = 0;  // not on stock in any variant
    int lines = 0;
};

// A discount-type sale of a card: numbers a new invoice, then spreads the quantity over the
// card's variants holding stock (a non-stock item takes its first variant whole). What cannot be
// covered is reported to the user instead of being dropped silently.
// `vat` overrides the card's VAT rate when the line dialog changed it. `alongside` runs in each
// portion's transaction with the portion's quantity (a conversion moves its source lines there).
AllocationResult sellCard(TData& d, InvoiceHeader& h, DokladObsah& lines, const QString& kav,
                          double quantity, double salePrice, double listPrice,
                          std::optional<double> vat = std::nullopt,
                          const std::function<QString(double portion)>& alongside = {});

// A markup-type sale of one variant: the list price is its purchase price and every price is net
// of VAT. Numbers a new invoice first; a stock item is checked against the variant's stock.
bool sellVariant(TData& d, InvoiceHeader& h, DokladObsah& lines, const QString& kav,
                 const QString& ind, double quantity, double salePrice, double vat);

// Changes a line's quantity by posting the difference; refused while the invoice carries
// document discounts or when stock would go negative. `listPriceNet`: the list price is a
// purchase price and takes no VAT conversion (markup customers).
bool changeLineQuantity(TData& d, InvoiceHeader& h, DokladObsah& lines, int lineIndex,
                        double newQuantity, double listPrice, bool listPriceNet = false);

// Opening an invoice needs right "008" on the day it was created, "009" later.
bool canEditInvoice(TData& d, const QDate& created);

enum class InvoiceRowState { Normal, Unpaid, Overdue };
// How the overview marks a row: unpaid with an amount due, overdue once today is past the due
// date.
InvoiceRowState invoiceRowState(bool paid, double total, const QDate& due, const QDate& today);

// The key the search moves to for a typed invoice number: a shorter number is prefixed with the
// leading characters of the current invoice's number, so "123" finds "0000000123".
QString invoiceNumberSearchKey(const QString& typed, const QString& currentNumber);

// After printing from the overview: the total rounded up to crowns from the stored bands and
// discounts, with its rounding difference. False after a message on a store error.
bool finishPrintedInvoice(TData& d, const QString& number);

// Final header totals: two-decimal bands, the total rounded up to crowns, the rounding difference.
void Ukonceni(TData& d, InvoiceHeader& h);

// Loads an existing invoice's header and lines for the editor.
bool loadInvoice(TData& d, const QString& number, InvoiceHeader& h, DokladObsah& lines);

}  // namespace zborn
