#include "stock/DocumentRounding.h"

#include <cmath>

#include "core/config/Rounding.h"

namespace zborn {

double RoundUpToCrowns(double x) {
    const double r = RoundTo(x, 0);
    return r - x < -0.005 ? r + 1 : r;
}

double RoundToHalfCrowns(double x) {
    const double i = std::trunc(x);
    const double frac = std::fabs(x - i);
    const double step = x > 0 ? 1.0 : -1.0;
    if (frac >= 0.75) {
        return i + step;
    }
    if (frac >= 0.25) {
        return i + step / 2;
    }
    return i;
}

double RoundUpToTenths(double x) {
    const double r = RoundTo(x, 1);
    // Rounded again so that the step up carries no binary residue.
    return r - x < -0.0005 ? RoundTo(r + 0.1, 1) : r;
}

}  // namespace zborn
