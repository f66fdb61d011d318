#pragma once
// The invoice as the editor works on it: the header (new until its first line numbers it), the
// sale-line posting with its allocation over variants, changes by difference and final totals.

#include <QDate>
#include <QString>
#include <QVariantMap>

#include "stock/DokladObsah.h"

namespace zborn {

class TData;

// The header fields the editor keeps while it works; written to FAK0001 when the first line
// numbers the invoice and updated after every line.
struct InvoiceHeader {
    QString HLA_DO1;  // empty while the invoice is new
    QDate HLA_DAT, HLA_DVS, HLA_DZP, HLA_DSP;
    QString HLA_ODB, HLA_ODP, HLA_NAC, HLA_FUH, HLA_FDO, HLA_CEN, HLA_DO2, HLA_REF;
    double HLA_SLE = 0;
    double HLA_CUH = 0, HLA_FHV = 0, HLA_PCA = 0, HLA_NCA = 0;
    double HLA_Z00 = 0, HLA_Z05 = 0, HLA_Z22 = 0, HLA_D05 = 0, HLA_D22 = 0, HLA_SBD = 0;

    bool isNew() const { return HLA_DO1.isEmpty(); }
    QVariantMap values() const;
    static InvoiceHeader fromRecord(const class Record& r);
};

// A header for a new invoice: issue, creation and due date today.
InvoiceHeader newInvoiceHeader();

// Takes over the customer's defaults for a new invoice (branch, due date, payment and transport
// forms, price list, discount); false when the customer does not exist.
bool applyCustomer(TData& d, InvoiceHeader& h, const QString& customerCode);
// The taxable-supply date is never more than 15 days before the date of issue.
QDate clampTaxableSupplyDate(const QDate& issued, const QDate& supply);
// The default line discount must lie strictly between -10 and 100.
bool isValidInvoiceDiscount(double percent);

// Numbers a new invoice and stores its header in one transaction; false leaves it new and the
// counter untouched.
bool numberInvoice(TData& d, InvoiceHeader& h);

// One line to sell: list price and sale price per unit in the price basis, VAT rate and
// purchase price.
struct SaleInput {
    QString kav, ind;
    double quantity = 0;
    double salePrice = 0;  // P
    double listPrice = 0;  // L
    double vat = 0;
    double purchasePrice = 0;  // C
    QString name, group;
};

// Posts one sale line (journal "004" and "300", the in-memory line and the header increments) in
// one transaction, so that journal and header never disagree. False discards the line.
bool postSaleLine(TData& d, InvoiceHeader& h, DokladObsah& lines, const SaleInput& in,
                  bool stockCheck);

struct AllocationResult {
    double invoiced = 0;
    double missing = 0;  // not on stock in any variant
    int lines = 0;
};

// A discount-type sale of a card: numbers a new invoice, then spreads the quantity over the
// card's variants holding stock (a non-stock item takes its first variant whole). What cannot be
// covered is reported to the user instead of being dropped silently.
AllocationResult sellCard(TData& d, InvoiceHeader& h, DokladObsah& lines, const QString& kav,
                          double quantity, double salePrice, double listPrice);

// Changes a line's quantity by posting the difference; refused while the invoice carries
// document discounts or when stock would go negative.
bool changeLineQuantity(TData& d, InvoiceHeader& h, DokladObsah& lines, int lineIndex,
                        double newQuantity, double listPrice);

// Final header totals: two-decimal bands, the total rounded up to crowns, the rounding difference.
void Ukonceni(TData& d, InvoiceHeader& h);

// Loads an existing invoice's header and lines for the editor.
bool loadInvoice(TData& d, const QString& number, InvoiceHeader& h, DokladObsah& lines);

}  // namespace zborn
