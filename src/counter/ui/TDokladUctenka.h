#pragma once
// The receipt screen at the counter: quick entry by keys and scanner, the new-line and
// correction forms, the payment form with the change dialog, closing, printing and the drawer.

#include <QDialog>

#include "counter/QuickEntry.h"
#include "stock/Document.h"
#include "stock/DokladObsah.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zborn {

class TData;
class CodeField;
class DocumentLinesModel;

class TDokladUctenka final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDokladUctenka)

public:
    // A new receipt when `number` is empty, otherwise the stored one.
    TDokladUctenka(TData& d, const QString& number, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    const DocumentHeader& header() const { return h_; }
    const DokladObsah& lines() const { return lines_; }
    QTableView* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* changeButton() const { return change_; }
    QLineEdit* paymentField() const;
    QLabel* display() const { return display_; }

    void addLine();
    void changeLine();
    void Ukonceni();
    void printReceipt();
    // The payment form was confirmed: cash with something to pay opens the change dialog.
    void paymentConfirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // True when the key belonged to the quick entry.
    bool quickKey(QKeyEvent* event);
    void sell(const QString& card, double quantity);
    void refresh();
    void afterNumbering();

    TData& d_;
    DocumentHeader h_;
    DokladObsah lines_;
    QuickEntry entry_;
    bool loaded_ = true;
    bool locked_ = false;
    QTableView* grid_ = nullptr;
    DocumentLinesModel* model_ = nullptr;
    QLabel* display_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* paymentName_ = nullptr;
    CodeField* payment_ = nullptr;
    CodeField* priceList_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* change_ = nullptr;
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
