#pragma once
// zborn-bench overview and movements: the name-ordered stock overview on a large catalogue and the
// journal overview on a large journal, each against a raw indexed query in the same run.

#include <functional>

namespace zborn {

class TData;

int benchOverview(TData& d);
// `fillJournal`(records, cards) fills the journal as the other figures do.
int benchMovements(TData& d, const std::function<void(int, int)>& fillJournal);

}  // namespace zborn
