#pragma once
// The proforma overview "Přehled vystavených proforem " with its search TPrfHle, and the
// conversion of a proforma into an invoice through TDialogPrevod; the conversion choice
// TObjDialogPrevod of orders shares the dialog.

#include <QDialog>

#include "documents/ui/DocumentOverview.h"
#include "trade/invoice/ui/TFakturyPrehled.h"
#include "trade/proforma/Reservations.h"

class QPushButton;
class QRadioButton;

namespace zborn {

class TProformyPrehled final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TProformyPrehled)

public:
    explicit TProformyPrehled(TData& d, QWidget* parent = nullptr);
};

class TPrfHle final : public TFakHle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrfHle)

public:
    explicit TPrfHle(QWidget* parent = nullptr);
};

// The read-only summary of a conversion with "Převod" and "Storno"; with `targets`, radio
// buttons to choose what the document becomes.
class ConversionDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConversionDialog)

public:
    // The chosen target, 0 for the first.
    int target() const;
    QPushButton* convertButton() const { return convert_; }
    QRadioButton* targetButton(int i) const { return targets_.value(i); }

protected:
    ConversionDialog(TData& d, const QString& caption, const QString& valueLabel,
                     const ConversionSource& source, const QStringList& targets, QWidget* parent);

private:
    QList<QRadioButton*> targets_;
    QPushButton* convert_ = nullptr;
};

class TDialogPrevod final : public ConversionDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDialogPrevod)

public:
    TDialogPrevod(TData& d, const ConversionSource& source, QWidget* parent = nullptr);
};

// The overview columns of proformas and orders.
std::vector<GridColumn> reservationColumns();

// ProformaPrevod: the checks, the dialog, the conversion and the invoice's print.
void ProformaPrevod(TData& d, const QString& number, QWidget* parent);

}  // namespace zborn
