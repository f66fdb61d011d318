#pragma once
// The invoice line dialogs: "Sleva v % od základních cen" customers get TFakturaPolozkaForm (list
// price less a discount), the others TFakturaPolozkaUpForm (purchase price plus a markup).

#include <QDialog>

#include "stock/DokladObsah.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zborn {

class TData;
class CodeField;
struct DocumentHeader;
using InvoiceHeader = DocumentHeader;

// What both dialogs share: the fields, spinners, checks and the values the editor reads after OK.
class InvoiceLineDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceLineDialog)

public:
    // The filled line: card, variant, name, group, VAT, purchase and sale price, quantity.
    DokladRadek line;
    double listPrice = 0;  // price-list price, or the variant's purchase price
    double discount = 0;   // discount or markup in percent
    double stock = 0;
    double freeQuantity = 0;
    bool stockItem = true;

    // Change mode: only the quantity can be changed; stock and free quantity as the editor shows
    // them, with the old quantity added back.
    void setChangeMode(const DokladRadek& current, double list, double stockShown,
                       double freeShown);

    CodeField* cardField() const { return card_; }
    QLineEdit* discountField() const { return discount_; }
    QLineEdit* priceField() const { return price_; }
    QLineEdit* quantityField() const { return quantity_; }
    QLineEdit* vatField() const { return vat_; }
    QLabel* discountLabel() const { return discountLabel_; }
    QLabel* stockLabel() const { return stockValue_; }
    QLabel* freeLabel() const { return freeValue_; }
    QLabel* listLabel() const { return listValue_; }
    QPushButton* saveButton() const { return save_; }

protected:
    InvoiceLineDialog(TData& d, const InvoiceHeader& h, bool newLine, bool markup, QWidget* parent);

    // The card as typed (`picked` false) or chosen with the list button.
    virtual bool loadCard(const QString& kav, bool picked) = 0;
    virtual bool checkDiscount() = 0;
    virtual void recomputePrice() = 0;
    virtual void spinDiscount(int step, bool withPrice) = 0;
    virtual bool checkQuantity() = 0;

    // Ctrl+Up and Ctrl+Down step the discount or the quantity.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showPrice();
    void showDiscount();
    void showStock(bool stockTracked, const QString& stockText, const QString& freeText);
    QFormLayout* form() const { return form_; }
    void spinQuantity(int step, bool bounded);
    bool checkQuantityIn(bool wholePieces);

    TData& d_;
    QString customer_, priceList_;
    double headerDiscount_ = 0;
    double maxDiscount_ = 100;
    bool newLine_ = true;
    QString cardKav_;

    void save();
    bool checkCard();
    QWidget* withSpinner(QLineEdit* edit, bool quantity);

    QFormLayout* form_ = nullptr;
    CodeField* card_ = nullptr;
    QLabel* cardName_ = nullptr;
    QLineEdit* discount_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* vat_ = nullptr;
    QLabel* discountLabel_ = nullptr;
    QLabel* stockValue_ = nullptr;
    QLabel* freeValue_ = nullptr;
    QLabel* listValue_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<QWidget*> spinners_;
};

// Discount dialog: the price-list price less the customer's discount, rounded to tenths.
class TFakturaPolozkaForm final : public InvoiceLineDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakturaPolozkaForm)

public:
    TFakturaPolozkaForm(TData& d, const InvoiceHeader& h, bool newLine, QWidget* parent = nullptr);

protected:
    bool loadCard(const QString& kav, bool picked) override;
    bool checkDiscount() override;
    void recomputePrice() override;
    void spinDiscount(int step, bool withPrice) override;
    bool checkQuantity() override;
};

// Markup dialog: the variant's purchase price plus the customer's markup; prices net of VAT.
class TFakturaPolozkaUpForm final : public InvoiceLineDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakturaPolozkaUpForm)

public:
    TFakturaPolozkaUpForm(TData& d, const InvoiceHeader& h, bool newLine,
                          QWidget* parent = nullptr);
    CodeField* variantField() const { return variant_; }
    void setChangeVariant(const QString& ind);

protected:
    bool loadCard(const QString& kav, bool picked) override;
    bool checkDiscount() override;
    void recomputePrice() override;
    void spinDiscount(int step, bool withPrice) override;
    bool checkQuantity() override;

private:
    bool loadVariant(const QString& ind);

    CodeField* variant_ = nullptr;
    double cardFree_ = 0;
};

}  // namespace zborn
