#pragma once
// The invoice overview "Přehled vydaných faktur" with its keys, rights and colours, the search
// "Hledej položku databáze", the supplementary data and the customer's unpaid invoices.

#include <QDialog>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zborn {

class TFakturyPrehled final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakturyPrehled)

public:
    explicit TFakturyPrehled(TData& d, QWidget* parent = nullptr);

    QPushButton* newButton() const { return new_; }
    QPushButton* changeButton() const { return change_; }
    QString currentNumber() const;

    void newInvoice();
    void openInvoice();
    void print(bool preview);
    // The payments of the invoice.
    void Platby(const QString& number);
    // Moves to the nearest invoice by the search's choice (0 number, 1 customer name, 2 order,
    // 3 proforma).
    void searchBy(int choice, const QString& text);

private:
    void updateRights();
    void showList(const QString& title, const char* prefix, const std::vector<GridColumn>& columns,
                  const QString& tail, const QString& number);

    QPushButton* new_ = nullptr;
    QPushButton* change_ = nullptr;
};

// "Hledej položku databáze": the text and the choice of what it is.
class TFakHle final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakHle)

public:
    explicit TFakHle(QWidget* parent = nullptr);
    QString text() const;
    int choice() const;
    QLineEdit* textField() const { return text_; }
    QPushButton* searchButton() const { return search_; }

private:
    QLineEdit* text_ = nullptr;
    QPushButton* search_ = nullptr;
    QList<QRadioButton*> choices_;
};

// "Doplňkové údaje faktury": job number and the representative the commission goes to.
class TFakDoplForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakDoplForm)

public:
    TFakDoplForm(TData& d, const QString& number, QWidget* parent = nullptr);
};

// "Přehled nezaplacených faktur" of one customer's branch.
class TPrehledNezFak final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledNezFak)

public:
    TPrehledNezFak(TData& d, const QString& customer, const QString& branch,
                   QWidget* parent = nullptr);
    bool hasRows() const;
};

}  // namespace zborn
