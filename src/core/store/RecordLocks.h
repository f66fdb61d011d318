#pragma once
// Advisory record locks kept in SYS0001 and owned by the station's address, so that two stations
// do not edit the same document or card at once.

#include <QString>

namespace zborn {

class TData;

// Granted when free or already held by this station; otherwise shows who holds it.
bool LockRecord(TData& d, const QString& tableCode, const QString& key);
void UnlockRecord(TData& d, const QString& tableCode, const QString& key);

// Removes every lock held under this station's address: run when the station starts, so that
// the locks of a run that crashed do not block others. No station address, nothing to remove.
void releaseStationLocks(TData& d);

}  // namespace zborn
