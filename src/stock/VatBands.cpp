#include "stock/VatBands.h"

#include "core/config/Rounding.h"
#include "core/config/TData.h"

namespace zborn {

bool isInCodeList(const QString& list, const QString& code) {
    const QString c = code.trimmed();
    return !c.isEmpty() && list.contains(c);
}

VatBand vatBandOf(const TData& d, double rate) {
    const int whole = int(RoundTo(rate, 0));
    if (d.IsRateStandard(whole)) {
        return VatBand::Standard;
    }
    if (d.IsRateReduced(whole)) {
        return VatBand::Reduced;
    }
    if (d.IsRateZero(whole)) {
        return VatBand::Zero;
    }
    return VatBand::None;
}

void VatTotals::add(VatBand band, double base, double vat) {
    switch (band) {
        case VatBand::Standard:
            HLA_Z22 += base;
            HLA_D22 += vat;
            break;
        case VatBand::Reduced:
            HLA_Z05 += base;
            HLA_D05 += vat;
            break;
        case VatBand::Zero:
            HLA_Z00 += base;
            break;
        case VatBand::None:
            break;
    }
}

}  // namespace zborn
