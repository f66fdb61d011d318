#pragma once
// "Přehled úhrad": the payments of one invoice or credit note, with new and changed payments
// through "Uhrada dokladu" and the payment types list "Přehled typu plateb".

#include <optional>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"
#include "trade/payments/Payments.h"

namespace zborn {

struct DocumentKind;

// "Uhrada dokladu": the payment's type, statement number and date and the amount; "Zapiš" stores
// it through `store` (false keeps the dialog open).
class TUhradaForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TUhradaForm)

public:
    TUhradaForm(TData& d, const Payment& p, std::function<bool(const Payment&)> store,
                QWidget* parent = nullptr);
    Payment payment() const;
};

// The payment types list in selection mode; the chosen code, nothing on Esc.
std::optional<QString> pickPaymentType(TData& d, QWidget* parent, const QString& start);

// The payments window of the invoice (TPrehledUhrad) or credit note (TPrehledUhradDob) overview.
class TPrehledUhrad final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledUhrad)

public:
    TPrehledUhrad(TData& d, const DocumentKind& kind, const QString& number,
                  PaymentDefaults& defaults, QWidget* parent = nullptr);

    void newPayment();
    void editPayment();

private:
    const DocumentKind& kind_;
    QString number_;
    PaymentDefaults& defaults_;
};

}  // namespace zborn
