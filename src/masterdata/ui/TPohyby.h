#pragma once
// The journal views: all stock movements with their search, the movements of one card variant,
// and the repricing history of one variant.

#include <QString>

#include "core/ui/OverviewDialog.h"

namespace zborn {

// "Přehled pohybů skladu": the journal by date; F5 searches by document, date or card.
class TPohybySkladu final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPohybySkladu)

public:
    explicit TPohybySkladu(TData& data, QWidget* parent = nullptr);

    // The search of the movement overview; the chosen index stays as the grid's order.
    enum class Hledani { Doklad, Datum, Karta };
    void hledej(Hledani how, const QString& text);

private:
    void searchDialog();
};

// "Skladová karta varianty": the journal of one card variant.
void skladovaKartaVarianty(TData& d, QWidget* parent, const QString& kav, const QString& ind);
// "Přehled přecenění karty": the repricing lines of one card variant.
void preceneniKarty(TData& d, QWidget* parent, const QString& kav, const QString& ind);

}  // namespace zborn
