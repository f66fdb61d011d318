#pragma once
// The program's rounding and padding helpers, used wherever amounts are rounded or codes issued.

#include <QString>

namespace zborn {

// Half away from zero to n decimals; a result within 1e-8 of zero is exactly 0.
double RoundTo(double x, int decimals);

// Trims blanks at both ends and pads on the left with "0" to the width; never cuts.
QString ZeroPad(const QString& text, int width);

}  // namespace zborn
