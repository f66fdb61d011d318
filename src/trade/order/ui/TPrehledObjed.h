#pragma once
// The overview of received orders "Přehled přijatých objednávek " with its search TObjHle and
// the conversion TObjDialogPrevod into an invoice or a proforma.

#include "trade/proforma/ui/TProformyPrehled.h"

namespace zborn {

class TPrehledObjed final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledObjed)

public:
    explicit TPrehledObjed(TData& d, QWidget* parent = nullptr);
};

class TObjHle final : public TFakHle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TObjHle)

public:
    explicit TObjHle(QWidget* parent = nullptr);
};

// "Převod objednávky": into an invoice (target 0) or a proforma (target 1).
class TObjDialogPrevod final : public ConversionDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TObjDialogPrevod)

public:
    TObjDialogPrevod(TData& d, const ConversionSource& source, QWidget* parent = nullptr);
};

// ObjednavkaPrevod: the checks, the choice, the conversion and the new document's print.
void ObjednavkaPrevod(TData& d, const QString& number, QWidget* parent);

}  // namespace zborn
