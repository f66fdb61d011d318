#pragma once
// The discounts of one invoice: the list "Přehled slev na faktuře" with F2 new and F4 change,
// the editor "Zadání slevy do faktury" and the pick list of discount types.

#include <optional>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"
#include "trade/lines/DocumentDiscounts.h"

namespace zborn {

struct DocumentHeader;
using InvoiceHeader = DocumentHeader;

class TPrehledSlevyFak final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledSlevyFak)

public:
    // The header and lines are the editor's; they follow every discount written.
    TPrehledSlevyFak(TData& d, InvoiceHeader& h, DokladObsah& lines, QWidget* parent = nullptr);

private:
    void edit(bool isNew);

    InvoiceHeader& h_;
    DokladObsah& lines_;
};

// One discount: a new one (`existing` empty) picks its type first.
class TFakturaSlevaForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakturaSlevaForm)

public:
    TFakturaSlevaForm(TData& d, InvoiceHeader& h, DokladObsah& lines,
                      const std::optional<DocumentDiscount>& existing, QWidget* parent = nullptr);

private:
    bool takeType(const DiscountType& type);
    void fill();

    TData& d_;
    InvoiceHeader& h_;
    DokladObsah& lines_;
    std::optional<DocumentDiscount> disc_;
    bool isNew_;
    double oldAmount_ = 0;
    QString duplicate_;
};

// "TPrehledTypySlevFak": the discount types of FTS0000; the picked code.
std::optional<QString> pickDiscountType(TData& d, QWidget* parent, const QString& start);

}  // namespace zborn
