#pragma once
// Amounts: every rounding rule of the program, exact on decimal ties (4,515 rounds to 4,52 although
// its binary value lies below the tie), and the equality and order of amounts in hellers.

#include <QString>
#include <QtGlobal>

namespace zborn {

// Half away from zero to n decimals (0 <= n <= 9); a result within 1e-8 of zero is exactly 0.
double RoundTo(double x, int decimals);
// Half to even to n decimals (92,25 -> 92,2 at one decimal).
double RoundHalfEven(double x, int decimals);

// Document totals: up to the next whole crown unless within 0,005 above one (negative totals go
// toward zero); to the nearest half crown by the fraction (below 0,25 down, below 0,75 to ,50,
// else up); up to the next tenth unless within 0,0005 above one.
double RoundUpToCrowns(double x);
double RoundToHalfCrowns(double x);
double RoundUpToTenths(double x);

// An amount in whole hellers, rounded half away from zero on its decimal value.
qint64 hellers(double amount);
// -1, 0 or 1 as a is below, equal to or above b in hellers.
int compareAmounts(double a, double b);
inline bool amountsEqual(double a, double b) {
    return compareAmounts(a, b) == 0;
}
inline bool isZeroAmount(double a) {
    return hellers(a) == 0;
}
// Paid once the payments reach the total in hellers (999,93 + 0,04 + 0,03 pays 1000,00).
inline bool isPaid(double paid, double total) {
    return compareAmounts(paid, total) >= 0;
}

// The SQL condition comparing two amount expressions in hellers as compareAmounts() does, each
// rounded on its own: ("HLA_CUH", ">", "HLA_BPL") gives "ROUND(CAST(HLA_CUH AS NUMERIC), 2) >
// ROUND(CAST(HLA_BPL AS NUMERIC), 2)"; the operands are column expressions, never values.
QString sqlAmountCompare(const QString& a, const char* op, const QString& b);

}  // namespace zborn
