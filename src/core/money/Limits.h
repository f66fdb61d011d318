#pragma once
// The largest figures the program takes from a file: below them a quantity keeps its three
// decimals and an amount its hellers exactly in a double, and the sums of a document, the journal
// and the stock stay finite and printable. Every import checks its numbers against these.

#include <QString>
#include <cmath>

namespace zborn {

inline constexpr double kQuantityLimit = 1e9;  // |quantity| below it
inline constexpr double kAmountLimit = 1e12;   // |amount| or |price| below it

inline bool quantityInRange(double q) {
    return std::isfinite(q) && std::fabs(q) < kQuantityLimit;
}
inline bool amountInRange(double a) {
    return std::isfinite(a) && std::fabs(a) < kAmountLimit;
}

// What is wrong with an outside quantity, or empty: missing (NaN), outside the limit, zero
// (a line without pieces would be dropped unseen) or below zero.
inline QString quantityFault(double q) {
    if (std::isnan(q)) {
        return QStringLiteral("chybí počet kusů");
    }
    if (!quantityInRange(q)) {
        return QStringLiteral("počet kusů je mimo povolený rozsah (pod 1 000 000 000)");
    }
    if (q == 0) {
        return QStringLiteral("počet kusů je nulový");
    }
    if (q < 0) {
        return QStringLiteral("počet kusů je záporný");
    }
    return {};
}

// What is wrong with an outside price (`what` names it), or empty: outside the limit or below
// zero (a credit is a document of its own kind, never a negative price).
inline QString priceFault(const QString& what, double price) {
    if (!amountInRange(price)) {
        return what + QStringLiteral(" je mimo povolený rozsah (pod 1 000 000 000 000)");
    }
    if (price < 0) {
        return what + QStringLiteral(" je záporná");
    }
    return {};
}

// An outside amount that may be negative (a total, a rate), or empty.
inline QString amountFault(const QString& what, double amount) {
    return amountInRange(amount)
               ? QString()
               : what + QStringLiteral(" je mimo povolený rozsah (pod 1 000 000 000 000)");
}

}  // namespace zborn
