#pragma once
// The margin limits of the margin report: the dialog's three choices turned into a lower and an
// upper limit, and the rule that keeps a customer's margin between them.

namespace zborn {

enum class MarginChoice { Above, Between, Below };

struct MarginLimits {
    double low = 0;
    double high = 0;
};

// "S marží vyšší než" x: x to 9999; "S marží v rozsahu od" x "% do" y: x to y; "S marží nižší
// než" y: -9999 to y. The typed values are whole numbers.
MarginLimits marginLimits(MarginChoice choice, int above, int from, int to, int below);

// Kept when low <= margin < high, the upper limit raised by 0.0001 when it is not above the lower
// one (a range from 10 to 10 keeps exactly 10 %). The margin is compared as printed, to the
// hundredth, so 10 % computed as 9.9999999 is not dropped.
bool marginKept(double margin, double low, double high);

}  // namespace zborn
