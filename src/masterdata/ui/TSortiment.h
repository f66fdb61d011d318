#pragma once
// The item screens: the item editor for new and changed cards, the variants screen with its
// variant editor, the catalogue and variant pick lists, and the item search dialog.

#include <QString>
#include <optional>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"

namespace zborn {

// "Editace položky sortimentu": new cards get every field and the stock price of variant "01".
class TEditaceSortimentu final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditaceSortimentu)

public:
    TEditaceSortimentu(TData& data, bool isNew, QWidget* parent = nullptr);

private:
    void calculate();

    TData& d_;
    bool isNew_;
};

// New card (F2 of the stock overview); the new card's number, or empty.
QString novaKarta(TData& d, QWidget* parent);
// Change card (F4): needs right "002" and the card's record lock.
bool opravaKarty(TData& d, QWidget* parent, const QString& kav);

// "Přehled variant karty " + card: the card's variants with F2, F4, F10 and F12.
class TVariantyKarty final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVariantyKarty)

public:
    TVariantyKarty(TData& data, const QString& kav, QWidget* parent = nullptr,
                   bool pickList = false);

private:
    void newVariant();
    QString kav_;
    bool pickList_;
};

// The catalogue pick list "Přehled položek sortimentu" ordered by name, on `start`.
std::optional<QString> pickItem(TData& d, QWidget* parent, const QString& start);
// The variant pick list "Přehl. nák. cen" of a card.
std::optional<QString> pickVariant(TData& d, QWidget* parent, const QString& kav);

// "Hledej položku databáze" over a catalogue grid: reorders it by the chosen index and moves to
// the first card at or after the text. `barCode` preselects the bar code and closes on a find.
void hledejPolozku(TData& d, OverviewDialog& list, bool barCode);

// The ORDER BY of the catalogue by one of its indexes ("NAC" in Czech order).
QString catalogueOrder(TData& d, const QString& index);

}  // namespace zborn
