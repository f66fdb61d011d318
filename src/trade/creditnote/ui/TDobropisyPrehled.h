#pragma once
// The credit-note overview "Přehled vydaných dobropisů" with its keys and rights, the search
// TDobHle and the supplementary data "Doplňkové údaje dobropisu".

#include "core/ui/OverviewDialog.h"
#include "trade/invoice/ui/TFakturyPrehled.h"

class QPushButton;

namespace zborn {

class TDobropisyPrehled final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDobropisyPrehled)

public:
    explicit TDobropisyPrehled(TData& d, QWidget* parent = nullptr);

    QPushButton* newButton() const { return new_; }
    QPushButton* changeButton() const { return change_; }
    QString currentNumber() const;

    void newCreditNote();
    void openCreditNote();
    void print(bool preview);
    // Moves to the nearest credit note by the search's choice (0 number, 1 customer name,
    // 2 credited invoice, 3 proforma).
    void searchBy(int choice, const QString& text);

private:
    void updateRights();

    QPushButton* new_ = nullptr;
    QPushButton* change_ = nullptr;
};

// "Hledej položku databáze" with the credit note's choices.
class TDobHle final : public TFakHle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDobHle)

public:
    explicit TDobHle(QWidget* parent = nullptr);
};

// "Doplňkové údaje dobropisu".
class TDopDoplForm final : public DocumentSupplementaryForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDopDoplForm)

public:
    TDopDoplForm(TData& d, const QString& number, QWidget* parent = nullptr);
};

}  // namespace zborn
