#pragma once
// zborn-bench stocktaking: importing a whole catalogue into a stocktaking and closing it with
// differences on a tenth of the cards, against raw SQL doing the same inserts and postings.

namespace zborn {

class TData;

int benchStocktaking(TData& d, int cards);

}  // namespace zborn
