#pragma once
// The rounding rules of document totals: up to whole crowns for invoices and credit notes, to
// half crowns for cash receipts, and up to tenths for the VAT part of a document discount.

namespace zborn {

// Up to the next whole crown unless within 0.005 above one; negative totals go toward zero.
double RoundUpToCrowns(double x);
// To the nearest half crown by the fraction: below 0.25 down, below 0.75 to .5, else up.
double RoundToHalfCrowns(double x);
// Up to the next tenth unless within 0.0005 above one.
double RoundUpToTenths(double x);

}  // namespace zborn
