#pragma once
// The padding helper that issues numbers and codes; the rounding rules live in the money module.

#include <QString>

#include "core/money/Money.h"

namespace zborn {

// Trims blanks at both ends and pads on the left with "0" to the width; never cuts.
QString ZeroPad(const QString& text, int width);

}  // namespace zborn
