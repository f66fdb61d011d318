#pragma once
// zborn-bench report: stock at a date, turnover per card and turnover per document through the
// report pipeline on a 1,000,000-record journal and 50,000 cards, each against the raw SQL
// aggregate that computes the same numbers in the same run.

#include <QString>

namespace zborn {

class TData;

int benchReport(TData& d, const QString& engine);

}  // namespace zborn
