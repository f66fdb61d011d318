#include "core/money/Money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zborn {

namespace {

// A decimal number digits × 10^exponent, taken from the double's fifteen significant digits: the
// decimal value the program meant, with the binary representation error dropped.
struct Decimal {
    qint64 digits = 0;  // signed
    int exponent = 0;
};

Decimal toDecimal(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", x);  // d.dddddddddddddde±XX
    const char* e = std::strchr(buf, 'e');
    const int exp10 = std::atoi(e + 1);
    qint64 digits = 0;
    bool negative = false;
    for (const char* p = buf; p < e; ++p) {
        if (*p == '-') {
            negative = true;
        } else if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + (*p - '0');
        }
    }
    return {negative ? -digits : digits, exp10 - 14};
}

qint64 pow10i(int n) {
    qint64 r = 1;
    while (n-- > 0) {
        r *= 10;
    }
    return r;
}

enum class Mode { HalfAway, HalfEven, Ceiling };

// The decimal rounded to `decimals` places, as an integer count of 10^-decimals.
qint64 roundScaled(const Decimal& v, int decimals, Mode mode) {
    const int shift = -decimals - v.exponent;  // digits to drop
    if (shift <= 0) {
        return v.digits * pow10i(-shift);
    }
    if (shift > 17) {
        // Far below the last place: only a ceiling of a positive value moves.
        return mode == Mode::Ceiling && v.digits > 0 ? 1 : 0;
    }
    const qint64 unit = pow10i(shift);
    qint64 q = v.digits / unit;           // toward zero
    const qint64 rest = v.digits % unit;  // same sign as digits
    const qint64 absRest = rest < 0 ? -rest : rest;
    const int sign = v.digits < 0 ? -1 : 1;
    switch (mode) {
        case Mode::HalfAway:
            if (2 * absRest >= unit) {
                q += sign;
            }
            break;
        case Mode::HalfEven:
            if (2 * absRest > unit || (2 * absRest == unit && q % 2 != 0)) {
                q += sign;
            }
            break;
        case Mode::Ceiling:
            if (rest > 0) {
                q += 1;
            }
            break;
    }
    return q;
}

double fromScaled(qint64 q, int decimals) {
    // Both operands are exact, so the quotient is the double nearest to the decimal result.
    const double r = double(q) / double(pow10i(decimals));
    return std::fabs(r) < 1e-8 ? 0.0 : r;
}

double round(double x, int decimals, Mode mode) {
    if (!std::isfinite(x) || x == 0) {
        return x == 0 ? 0.0 : x;
    }
    const Decimal v = toDecimal(x);
    if (-decimals - v.exponent <= 0) {
        // No more places than asked for: the value stands as it is.
        return std::fabs(x) < 1e-8 ? 0.0 : x;
    }
    return fromScaled(roundScaled(v, decimals, mode), decimals);
}

// x − tolerance, rounded up to `decimals` places, all in decimal: the "up unless just above"
// rules.
double ceilingBeyond(double x, qint64 toleranceDigits, int toleranceExponent, int decimals) {
    if (!std::isfinite(x)) {
        return x;
    }
    Decimal v = toDecimal(x);
    Decimal t{toleranceDigits, toleranceExponent};
    // Align both to the smaller exponent; tolerances are small, so no overflow at 15 digits.
    while (v.exponent > t.exponent) {
        v.digits *= 10;
        --v.exponent;
    }
    while (t.exponent > v.exponent) {
        t.digits *= 10;
        --t.exponent;
    }
    const Decimal diff{v.digits - t.digits, v.exponent};
    return fromScaled(roundScaled(diff, decimals, Mode::Ceiling), decimals);
}

}  // namespace

double RoundTo(double x, int decimals) {
    return round(x, decimals, Mode::HalfAway);
}

double RoundHalfEven(double x, int decimals) {
    return round(x, decimals, Mode::HalfEven);
}

double RoundUpToCrowns(double x) {
    return ceilingBeyond(x, 5, -3, 0);
}

double RoundUpToTenths(double x) {
    return ceilingBeyond(x, 5, -4, 1);
}

double RoundToHalfCrowns(double x) {
    if (!std::isfinite(x)) {
        return x;
    }
    // In millionths of the decimal value: the fraction decides by quarters.
    constexpr qint64 kUnit = 1000000;
    const qint64 m = roundScaled(toDecimal(x), 6, Mode::HalfAway);
    const qint64 whole = m / kUnit;
    const qint64 frac = (m < 0 ? -m : m) % kUnit;
    const int sign = m < 0 ? -1 : 1;
    qint64 halves = whole * 2;
    if (frac >= kUnit * 3 / 4) {
        halves += 2 * sign;
    } else if (frac >= kUnit / 4) {
        halves += sign;
    }
    return double(halves) / 2;
}

qint64 hellers(double amount) {
    if (!std::isfinite(amount) || amount == 0) {
        return 0;
    }
    return roundScaled(toDecimal(amount), 2, Mode::HalfAway);
}

int compareAmounts(double a, double b) {
    const qint64 x = hellers(a);
    const qint64 y = hellers(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString sqlAmountCompare(const QString& a, const char* op, const QString& b) {
    // Each amount to hellers on its decimal value, as hellers() does: PostgreSQL takes a double
    // to NUMERIC at fifteen significant digits, SQLite's ROUND rounds the decimal value.
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2) %3 ROUND(CAST(%2 AS NUMERIC), 2)")
        .arg(a, b, QLatin1String(op));
}

}  // namespace zborn
