#pragma once
// The overview of one document kind: the grid of its headers with the keys every document
// overview shares (new, open, search, print and preview, payments, supplementary data, header
// repair), rights by the kind, the editor held while it is open, and the payments list.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/ui/OverviewDialog.h"
#include "trade/payments/Payments.h"

class QMenuBar;
class QPushButton;

namespace zborn {

struct DocumentKind;
class DocumentEditor;

struct DocumentOverviewSetup {
    const DocumentKind* kind = nullptr;
    QString caption;
    QString objectName;
    int heightKind = 1;
    // The editor of a new (empty number) or stored document.
    std::function<std::unique_ptr<DocumentEditor>(TData&, const QString&, QWidget*)> editor;
    // Prints with the kind's print dialog; true when something was printed.
    std::function<bool(TData&, const QString&, QWidget*, bool preview)> print;
    // The search dialog: the chosen search (0 number, 1 customer name, 2 and 3 the kind's other
    // numbers) and the typed text; false when cancelled.
    std::function<bool(QWidget*, int*, QString*)> search;
    // The supplementary-data form; true when it was saved.
    std::function<bool(TData&, const QString&, QWidget*)> supplementary;
    // F11 "F11 Převod" instead of the supplementary data: converts the document.
    std::function<void(TData&, const QString&, QWidget*)> convert;
    // The grid's columns; empty: those of invoices and credit notes.
    std::vector<GridColumn> columns;
};

// What an overview of another kind than the sales documents shows differently.
struct DocumentOverviewOptions {
    // F9 with its caption; none: the payments of a kind that has them.
    QString f9Caption;
    std::function<void(TData&, const QString&, QWidget*)> f9;
    // The captions of F2, F4 and F8; empty: "F2 Nový", "F4 Oprava", "F8 Tisk".
    QString newCaption, openCaption, printCaption;
    bool preview = true;        // Shift+F8 previews the print
    bool finishOnPrint = true;  // a printed document gets its final totals
    bool headerRepair = true;   // Ctrl+F12 rebuilds the header from the journal
};

class DocumentOverview : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentOverview)

public:
    DocumentOverview(TData& d, DocumentOverviewSetup setup, QWidget* parent);
    DocumentOverview(TData& d, DocumentOverviewSetup setup, DocumentOverviewOptions options,
                     QWidget* parent);

    QPushButton* newButton() const { return new_; }
    QPushButton* changeButton() const { return change_; }
    QString currentNumber() const;

    void newDocument();
    void openDocument();
    void print(bool preview);
    // The payments recorded against the document.
    void Platby(const QString& number);
    // Moves to the nearest document by the search's choice (0 number, 1 customer name, 2 the
    // kind's second number, 3 proforma, 4 unit); nothing at or after the key gives the last one.
    virtual void searchBy(int choice, const QString& text);
    // The header totals of the current document rebuilt from the journal, with the message.
    void repairHeader();

protected:
    QMenuBar* menus() const { return bar_; }
    // The menu bar's closing action, before which a kind inserts menus of its own.
    QAction* quitAction() const { return quit_; }
    GridModel* model() const { return model_; }
    void updateRights();

private:
    DocumentOverviewSetup setup_;
    DocumentOverviewOptions options_;
    GridModel* model_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* change_ = nullptr;
    // What the next new payment starts with, while this overview stays open.
    PaymentDefaults paymentDefaults_;
    QMenuBar* bar_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* newAction_ = nullptr;
    QAction* changeAction_ = nullptr;
};

// A form of the document shown modally; true when it was saved.
template <class Form>
bool execAccepted(TData& d, const QString& number, QWidget* parent) {
    Form form(d, number, parent);
    return form.exec() == QDialog::Accepted;
}

// A search dialog shown modally: its choice and text, false when cancelled.
template <class Search>
bool execSearch(QWidget* parent, int* choice, QString* text) {
    Search dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *choice = dialog.choice();
    *text = dialog.text();
    return true;
}

// "Přehled úhrad": the payments recorded against a document of that kind, with new and changed
// payments starting from the overview's defaults.
void showPayments(TData& d, QWidget* parent, const DocumentKind& kind, const QString& number,
                  PaymentDefaults& defaults);

}  // namespace zborn
