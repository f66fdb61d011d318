#pragma once
// zborn-bench assortment-import / stock-export: the exchange files against raw SQL doing the same
// inserts or reads in one transaction, in the same run.

namespace zborn {

class TData;

int benchAssortmentImport(TData& d, int cards);
int benchStockExport(TData& d, int records);

}  // namespace zborn
