#pragma once
// The cashier's quick entry on the receipt: digits fill the card buffer (or, from a bar-code
// scanner, the EAN buffer), the multiply key turns the digits so far into the quantity, Enter
// sells. The screen feeds it keys; the sale itself is the receipt's DoDirectProdej.

#include <QString>
#include <optional>

namespace zborn {

class TData;

class QuickEntry {
public:
    // What Enter asks for: the card and quantity to sell, or nothing.
    struct Sale {
        QString card;
        double quantity = 1;
    };

    void digit(QChar c);
    // The multiply key: the digits typed so far become the quantity (first eight, once).
    void multiply();
    // Ctrl+F12: the next digits are an EAN code.
    void eanMode() { ean_ = true; }
    bool inEanMode() const { return ean_; }
    /*
     * Enter: an EAN (typed in EAN mode, or a code longer than a card number, as a scanner
     * types it) is looked up in the catalogue first; then the card and the quantity (1 when none
     * was typed) go to the sale. The buffers are cleared whatever happens.
     */
    std::optional<Sale> enter(TData& d);
    void clear();

    bool empty() const { return card_.isEmpty() && eanBuffer_.isEmpty() && !quantitySet_; }
    // The large label above the grid: "3x 100001".
    QString display() const { return display_; }

private:
    QString card_, eanBuffer_, display_;
    bool ean_ = false;
    bool quantitySet_ = false;
    double quantity_ = 1;
};

// The card of an EAN code; nothing when no item carries it.
std::optional<QString> cardOfEan(TData& d, const QString& ean);

}  // namespace zborn
