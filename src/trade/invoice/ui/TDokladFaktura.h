#pragma once
// The invoice editor "Faktura vydaná odběrateli": header fields with their pickers, the line grid
// over the invoice in memory, adding and changing lines, discounts, notes, printing and closing.

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

#include "stock/DokladObsah.h"
#include "trade/invoice/Invoice.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zborn {

class TData;
class CodeField;

// The grid of the lines in memory with the captions and formats of DokladObsah.
class InvoiceLinesModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceLinesModel)

public:
    InvoiceLinesModel(const DokladObsah& lines, QObject* parent = nullptr);
    void refresh();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DokladObsah& lines_;
};

// Prints an invoice with its delivery note through the print dialog; preview when asked by the
// caller (Shift+F8) or the dialog. False when cancelled or nothing was printed.
bool printInvoice(TData& d, const QString& number, QWidget* parent, bool preview);
// Tests send the printed pages to this PDF file instead of the printer when it is set.
QString& invoicePdfOutput();

class TDokladFaktura final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDokladFaktura)

public:
    // A new invoice when `number` is empty, otherwise the stored one in edit mode.
    TDokladFaktura(TData& d, const QString& number = {}, QWidget* parent = nullptr);

    // False when the stored invoice cannot be edited (its price list is unknown).
    bool loaded() const { return loaded_; }
    const InvoiceHeader& header() const { return h_; }
    const DokladObsah& lines() const { return lines_; }
    QTableView* grid() const { return grid_; }
    CodeField* customerField() const { return customer_; }
    CodeField* branchField() const { return branch_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* changeButton() const { return changeButton_; }
    QPushButton* discountsButton() const { return discountsButton_; }

    // Operations of the editor.
    QString OdberateleValid(const QString& code);
    void OdberateleShow();
    QString OdbPobValid(const QString& code);
    void OdbPobShow();
    void addLine();
    void changeLine();
    void closeEditor();
    void printFromEditor(bool preview);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QAction* addKey(const QKeySequence& key, std::function<void()> action);
    QPushButton* addButton(const QString& caption, const QKeySequence& key,
                           std::function<void()> action);
    CodeField* addCodeField(const char* prefix, QString InvoiceHeader::*member);
    void showCustomer(const QString& name, const QString& street, const QString& city,
                      const QString& zip);
    void showPriceList();
    void refresh();
    void afterFirstLine();
    void showUnpaid();
    bool headerComplete() const;

    TData& d_;
    InvoiceHeader h_;
    DokladObsah lines_;
    bool newInvoice_ = true;
    bool editMode_ = false;
    bool loaded_ = true;
    QString calcType_;
    QString customerShown_, branchShown_;

    CodeField* customer_ = nullptr;
    CodeField* branch_ = nullptr;
    QLineEdit* order_ = nullptr;
    QDateEdit* supply_ = nullptr;
    QDateEdit* due_ = nullptr;
    CodeField* priceList_ = nullptr;
    QLineEdit* discount_ = nullptr;
    CodeField* payment_ = nullptr;
    CodeField* transport_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* street_ = nullptr;
    QLabel* city_ = nullptr;
    QLabel* zip_ = nullptr;
    QLabel* priceListLabel_ = nullptr;
    QLabel* discountKind_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* total_ = nullptr;
    QTableView* grid_ = nullptr;
    InvoiceLinesModel* model_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* discountsButton_ = nullptr;
    QPushButton* escButton_ = nullptr;
};

}  // namespace zborn
