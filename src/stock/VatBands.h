#pragma once
// What document totals share: membership of an operation code in a code list, the VAT band of a
// rate, and the base and VAT accumulated per band.

#include <QString>

namespace zborn {

class TData;

// A code belongs to a list when it occurs in the list's text ("104,305,306"); an empty code or
// group belongs to no list.
bool isInCodeList(const QString& list, const QString& code);

enum class VatBand { Standard, Reduced, Zero, None };

// The band of a rate taken as a whole number, current or former rates alike.
VatBand vatBandOf(const TData& d, double rate);

// Bases and VAT per band, named as the header fields they fill.
struct VatTotals {
    double HLA_Z22 = 0, HLA_D22 = 0;
    double HLA_Z05 = 0, HLA_D05 = 0;
    double HLA_Z00 = 0;

    // The zero band takes the base only; a rate in no band adds nothing.
    void add(VatBand band, double base, double vat);
    double sum() const { return HLA_Z00 + HLA_Z22 + HLA_Z05 + HLA_D05 + HLA_D22; }
};

}  // namespace zborn
