#pragma once
// The credit-note overview "Přehled vydaných dobropisů" with its keys and rights, the search
// TDobHle and the supplementary data "Doplňkové údaje dobropisu".

#include "documents/ui/DocumentOverview.h"
#include "trade/invoice/ui/TFakturyPrehled.h"

class QPushButton;

namespace zborn {

class TDobropisyPrehled final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDobropisyPrehled)

public:
    explicit TDobropisyPrehled(TData& d, QWidget* parent = nullptr);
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
