#pragma once
// A supplier receipt sold on to a customer: its lines become invoice lines priced from their
// stock price plus a markup or from a price list less a discount, on a new invoice or on the
// customer's last one. The receipt keeps the invoice it went to, so it is converted once.

#include <QDate>
#include <QString>
#include <optional>

namespace zborn {

class TData;

enum class ConversionPricing {
    Markup,     // net price = stock price of the received piece plus the markup
    PriceList,  // the item's price in the price list less the discount
};

struct ConversionRequest {
    QString receipt;
    QString customer, branch;
    QString order;  // the invoice's HLA_DO2; the receipt number unless typed otherwise
    QDate supplyDate, dueDate;
    QString payment, transport;  // proposed from the customer or its branch
    bool appendToLast = false;   // "Doplnit do poslední faktury tohoto odběratele"
    ConversionPricing pricing = ConversionPricing::Markup;
    double markup = 0;  // percent
    QString priceList;
    double discount = 0;  // percent
};

// The dialog's proposals for the customer: branch (empty with several), due date, payment and
// transport forms, price list, markup and discount. Nothing for an unknown customer.
std::optional<ConversionRequest> proposeConversion(TData& d, const QString& receipt,
                                                   const QString& customer);

// The invoice the receipt was converted to (kept in its HLA_DO3); empty when not yet.
QString convertedInvoice(TData& d, const QString& receipt);

struct ConversionResult {
    QString invoice;
    int lines = 0;
    bool created = false;
};

/*
 * Converts the receipt:
 *  1. under the receipt's record lock, refuse one already converted (naming its invoice);
 *  2. price every line whose quantity rounds (ties to even) to a whole piece other than 0 and
 *     whose stock allows the sale; with none, stop before anything is written;
 *  3. take the customer's last invoice (rights "008" today, "009" earlier, its record lock) or
 *     create one (right "008"), numbered when the first line is posted;
 *  4. post each line as a sale ("004") with its header values, one transaction per line;
 *  5. record the invoice on the receipt and finish the invoice by its own closing rule.
 * Nothing after the message when it stops.
 */
std::optional<ConversionResult> convertReceipt(TData& d, const ConversionRequest& request);

}  // namespace zborn
