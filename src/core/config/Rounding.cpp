#include "core/config/Rounding.h"

#include <cmath>

namespace zborn {

double RoundTo(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    const double whole = std::trunc(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
    const double result = whole / scale;
    return std::fabs(result) < 1e-8 ? 0.0 : result;
}

QString ZeroPad(const QString& text, int width) {
    const QString t = text.trimmed();
    return t.size() >= width ? t : QString(width - t.size(), u'0') + t;
}

}  // namespace zborn
