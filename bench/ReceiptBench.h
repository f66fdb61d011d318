#pragma once
// zborn-bench receipt: scanned EAN codes sold into cash receipts through the counter's quick
// entry, against plain SQL doing the same look-ups and writes in the same run.

#include <QString>

namespace zborn {

class TData;

int benchReceipt(TData& d, const QString& engine);

}  // namespace zborn
