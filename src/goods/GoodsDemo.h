#pragma once
// The demo year's goods between units and back to suppliers: issue slips to unit 0002, receipts
// typed from its issue slips, and now and then a return, posted through the document operations.

#include <QDate>
#include <random>

namespace zborn {

class TData;

struct GoodsDemoCounts {
    int issueSlips = 0;
    int unitReceipts = 0;
    int returns = 0;
    int movements = 0;
    int workdays = 0;  // days seen so far: the documents come in a cycle of working days
};

// The documents of one day of the demo year, dated that day.
void writeGoodsDemoDay(TData& d, const QDate& day, std::mt19937& rng, GoodsDemoCounts& counts);

}  // namespace zborn
