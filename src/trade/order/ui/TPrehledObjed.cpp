#include "trade/order/ui/TPrehledObjed.h"

#include "core/config/TData.h"
#include "trade/invoice/ui/TDokladFaktura.h"
#include "trade/order/Order.h"
#include "trade/proforma/ui/ReservationEditor.h"

namespace zborn {

TPrehledObjed::TPrehledObjed(TData& d, QWidget* parent)
    : DocumentOverview(d,
                       {&orderKind(),
                        QStringLiteral("Přehled přijatých objednávek "),
                        QStringLiteral("TPrehledObjed"),
                        1,
                        [](TData& data, const QString& number, QWidget* p) {
                            return std::unique_ptr<DocumentEditor>(
                                std::make_unique<TDokladObjednavka>(data, number, p));
                        },
                        [](TData& data, const QString& number, QWidget* p, bool preview) {
                            return printReservation(data, orderKind(), number, p, preview);
                        },
                        execSearch<TObjHle>,
                        {},
                        ObjednavkaPrevod,
                        reservationColumns()},
                       parent) {}

TObjHle::TObjHle(QWidget* parent)
    : TFakHle({QStringLiteral("Hledej dle čísla objednávky (naše)"),
               QStringLiteral("Hledej název odběratele"),
               QStringLiteral("Hledej dle čísla objednávky odběratele "),
               QStringLiteral("Hledej dle čísla následného dokladu")},
              parent) {
    setObjectName(QStringLiteral("TObjHle"));
}

TObjDialogPrevod::TObjDialogPrevod(TData& d, const ConversionSource& source, QWidget* parent)
    : ConversionDialog(d, QStringLiteral("Převod objednávky"), QStringLiteral("Hodnota objednávky"),
                       source,
                       {QStringLiteral("Převod objednávky na fakturu"),
                        QStringLiteral("Převod objednávky na  proformu")},
                       parent) {
    setObjectName(QStringLiteral("TObjDialogPrevod"));
}

void ObjednavkaPrevod(TData& d, const QString& number, QWidget* parent) {
    const auto source = conversionSource(d, orderKind(), number, false);
    if (!source) {
        return;
    }
    TObjDialogPrevod dialog(d, *source, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (dialog.target() == 0) {
        // The invoice rights are asked for once the user chose an invoice.
        const auto checked = conversionSource(d, orderKind(), number, true);
        const QString invoice = checked ? convertOrderToInvoice(d, *checked) : QString();
        if (!invoice.isEmpty()) {
            printInvoice(d, invoice, parent, false);
        }
        return;
    }
    const QString proforma = convertOrderToProforma(d, *source);
    if (!proforma.isEmpty()) {
        printReservation(d, proformaKind(), proforma, parent, false);
    }
}

}  // namespace zborn
