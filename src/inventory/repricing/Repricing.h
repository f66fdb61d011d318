#pragma once
// Repricing documents: new sale prices of an item, valued per variant as value-only "010"
// records in both journals, kept as lines of PRP0001 and summed in the header PRH0001.

#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "stock/Document.h"

namespace zborn {

class TData;

const DocumentKind& repricingKind();

// Sale prices PC1 … PC7 of an item, index 0 being PC1.
using SalePrices = std::array<double, 7>;

struct RepricingHeader {
    QString PRH_DO1, PRH_DO2, PRH_POP;
    QDate PRH_DAT;
    double PRH_ZPC = 0, PRH_ZPP = 0, PRH_ZNC = 0, PRH_ZNP = 0;
};

std::optional<RepricingHeader> loadRepricing(TData& d, const QString& number);

// Numbers a new repricing with its calculation number and description; empty after the message.
QString numberRepricing(TData& d, const QString& calculation, const QString& description);

// The same inside the caller's open transaction; throws StoreError.
QString numberRepricingInTransaction(TData& d, const QString& calculation,
                                     const QString& description);

// Stores "Číslo kalkulace" and "Popis přecenění" of a numbered repricing; false after a message.
bool saveRepricingTexts(TData& d, const QString& number, const QString& calculation,
                        const QString& description);

// The item's current sale prices; nothing when the card is missing.
std::optional<SalePrices> currentPrices(TData& d, const QString& kav);

enum class RepricingResult { Done, NoCard, Refused };

// Reprices one card in one transaction: per variant the value records of the change of PC1 (stock)
// and PC5 (rental stock) valued at the item's old prices, a line and the header sums, then the new
// prices on the item. A refused record writes nothing (the message names the card). Prices from
// index `given` on keep the item's own values.
RepricingResult PrecenKartu(TData& d, const QString& number, const QString& kav,
                            const SalePrices& prices, int given = 7);

// The repricing of one card inside the caller's transaction: a refusal text (the caller rolls
// back), or empty; `missing` when the card does not exist (nothing written).
QString repriceCardInTransaction(TData& d, const QString& number, const QString& kav,
                                 const SalePrices& prices, int given, bool* missing);

// The items of a kind, subgroup and group as typed.
struct ItemGroupFilter {
    QString kind, subgroup, group;
};

// Reprices every item of the filter with PC1 … PC5 given, each keeping its PC6 and PC7; the count
// of items repriced, stopping at the first refusal or when the user cancels.
int precenSkupinu(TData& d, const QString& number, const ItemGroupFilter& filter,
                  const std::array<double, 5>& prices);

}  // namespace zborn
