#pragma once
// The receipt screen at the counter on the shared document editor: quick entry by keys and
// scanner, the new-line and correction forms, the payment form with the change dialog, closing,
// printing and the drawer.

#include <QDialog>

#include "counter/QuickEntry.h"
#include "documents/ui/DocumentEditor.h"

class QLabel;
class QLineEdit;

namespace zborn {

class TData;
class CodeField;

class TDokladUctenka final : public DocumentEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDokladUctenka)

public:
    // A new receipt when `number` is empty, otherwise the stored one.
    TDokladUctenka(TData& d, const QString& number, QWidget* parent = nullptr);

    QLineEdit* paymentField() const;
    QLabel* display() const { return display_; }

    void addLine() override;
    void changeLine() override;
    // "Ukončení": a numbered receipt closes with its rounded total, an unnumbered one is dropped.
    void closeEditor() override;
    void printFromEditor(bool preview) override;
    // The payment form was confirmed: cash with something to pay opens the change dialog.
    void paymentConfirmed();

protected:
    bool load(const QString& number) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the key belonged to the quick entry.
    bool quickKey(QKeyEvent* event);
    void sell(const QString& card, double quantity);
    // Selects the line the card was just sold on and brings it into view.
    void showSold(const QString& card);
    void refreshReceipt();
    void afterNumbering();

    QuickEntry entry_;
    QLabel* display_ = nullptr;
    QLabel* paymentName_ = nullptr;
    CodeField* payment_ = nullptr;
};

// "Výpočet vrácené částky ": the amount to pay by the closing rule, the cash handed over and the
// change; leaving the entry stores the cash handed over.
class TZaplacenoForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZaplacenoForm)

public:
    TZaplacenoForm(TData& d, DocumentHeader& h, QWidget* parent = nullptr);
    QLineEdit* paidField() const { return paid_; }
    QLabel* changeLabel() const { return change_; }

private:
    void paidLeft();

    TData& d_;
    DocumentHeader& h_;
    QLineEdit* paid_ = nullptr;
    QLabel* change_ = nullptr;
};

// "Forma úhrady účtenky": the payment forms allowed for receipts; the chosen code or nothing.
std::optional<QString> pickReceiptPayment(TData& d, QWidget* parent, const QString& start);

}  // namespace zborn
