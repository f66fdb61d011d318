#include "reporting/MarginLimits.h"

#include "core/money/Money.h"

namespace zborn {

namespace {

constexpr double kNoLimit = 9999;

}  // namespace

MarginLimits marginLimits(MarginChoice choice, int above, int from, int to, int below) {
    switch (choice) {
        case MarginChoice::Above:
            return {double(above), kNoLimit};
        case MarginChoice::Between:
            return {double(from), double(to)};
        case MarginChoice::Below:
            return {-kNoLimit, double(below)};
    }
    return {};
}

bool marginKept(double margin, double low, double high) {
    const double upper = high > low ? high : high + 0.0001;
    const double shown = RoundTo(margin, 2);
    return shown >= low && shown < upper;
}

}  // namespace zborn
