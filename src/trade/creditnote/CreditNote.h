#pragma once
// The credit note: goods returned into stock ("008" with its price difference "300") or a value
// credit without goods ("208"), on the document framework with DOB0001 as its header table.

#include "stock/Document.h"

namespace zborn {

class TData;

// Numbers a new credit note on its first line, then posts the line: a quantity above 0 returns
// goods into stock, quantity 0 credits the unit price as a value. False discards the line.
bool postCreditLine(TData& d, DocumentHeader& h, DokladObsah& lines, const LineInput& in);

// Changes a returned quantity by the difference; refused when stock would go negative.
bool changeCreditLine(TData& d, DocumentHeader& h, DokladObsah& lines, int lineIndex,
                      double newQuantity, double listPrice, bool listPriceNet = false);

}  // namespace zborn
