#pragma once
// Advisory record locks kept in SYS0001, so that two runs of the program do not edit the same
// document or card at once. A lock belongs to the session that took it (TData::sessionId), not
// to a station address: two runs at one station are two holders. SYS_IDU still names the
// station and SYS_USR the user, as the message about a held record shows them.
//
// Whether the session of a lock still runs is told the way stations are told apart from
// crashed ones: on SQLite each session keeps a file locked (flock) beside the unit's database,
// on PostgreSQL its connection holds an advisory lock; the server or the kernel drops either
// when the run ends, however it ends.

#include <QString>
#include <QStringList>

namespace zborn {

class TData;

// Granted when free or already held by this session; otherwise shows who holds it.
bool LockRecord(TData& d, const QString& tableCode, const QString& key);
void UnlockRecord(TData& d, const QString& tableCode, const QString& key);

// The locks whose session no longer runs, one line each (table, key, station, user, since).
// Reads only; a store error is thrown.
QStringList deadRecordLocks(TData& d);

// Removes the locks whose session no longer runs: done at start-up, so that the locks of a run
// that crashed (or of a tool that never released them) block nobody. Tells the user of a store
// error; returns how many were removed.
int releaseDeadLocks(TData& d);

// Gives up this session's hold (the run is ending): its locks count as dead from now on.
void endLockSession(TData& d);

}  // namespace zborn
