#include "counter/QuickEntry.h"

#include <optional>

#include "core/config/TData.h"
#include "core/store/Guarded.h"

namespace zborn {

namespace {

// Card numbers have six characters; a scanner types eight (EAN-8) or thirteen.
constexpr int kCardWidth = 6;

}  // namespace

void QuickEntry::digit(QChar c) {
    if (ean_) {
        eanBuffer_ += c;
    } else {
        card_ += c;
    }
    display_ += c;
}

void QuickEntry::multiply() {
    if (card_.isEmpty() || quantitySet_) {
        return;
    }
    quantitySet_ = true;
    quantity_ = card_.left(8).toInt();
    card_.clear();
    display_ += QStringLiteral("x ");
}

std::optional<QuickEntry::Sale> QuickEntry::enter(TData& d) {
    QString ean = eanBuffer_;
    if (ean.isEmpty() && card_.trimmed().size() > kCardWidth) {
        ean = card_.trimmed();
    }
    std::optional<Sale> sale;
    QString card = card_.trimmed();
    bool eanKnown = true;
    if (!ean.isEmpty()) {
        const auto found = cardOfEan(d, ean);
        eanKnown = found.has_value();
        if (found) {
            card = *found;
        } else {
            d.user().message(QStringLiteral("EAN ") + ean + QStringLiteral(" nebyl nalezen !!!"));
        }
    }
    if (eanKnown && !card.isEmpty()) {
        sale = Sale{card, quantitySet_ ? quantity_ : 1};
    }
    clear();
    return sale;
}

void QuickEntry::clear() {
    card_.clear();
    eanBuffer_.clear();
    display_.clear();
    ean_ = false;
    quantitySet_ = false;
    quantity_ = 1;
}

std::optional<QString> cardOfEan(TData& d, const QString& ean) {
    std::optional<QString> card;
    storeChecked(d, [&] {
        const QVariant v =
            d.db.scalar(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_EAN = ? ORDER BY "
                                       "SOR_KAV"),
                        {ean}, "EAN");
        if (v.isValid() && !v.isNull()) {
            card = v.toString();
        }
        return true;
    });
    return card;
}

}  // namespace zborn
