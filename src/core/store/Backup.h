#pragma once
// Backup and restore of one unit database while stations keep working: SQLite through its online
// backup of a consistent snapshot, PostgreSQL through pg_dump's custom format. A backup file is a
// small header (engine, database version, unit, time, payload length and a SHA-256 over the header
// and the payload) followed by the payload. Format 1 (checksum of the payload only) is still read.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/store/Database.h"

namespace zborn {

class TData;
class UserSeam;

struct BackupHeader {
    int format = 2;
    Engine engine = Engine::Sqlite;
    QString version;  // VLA_VER of the unit when the backup was taken
    QString alias;
    QDateTime created;
    qint64 payloadLength = 0;
    QString sha256;  // of the payload, hex
    qint64 payloadOffset = 0;
};

// Writes a backup of the unit `params` into `outFile` (replaced only when complete). Progress
// goes to `user`. False with a Czech message in `error`.
bool writeBackup(const ConnectionParams& params, const QString& outFile, UserSeam& user,
                 QString* error);

// Reads and verifies a backup file: the mark, the header and the payload's length and checksum.
// False with a Czech message when it is not a backup or is damaged.
bool readBackupHeader(const QString& file, BackupHeader* header, QString* error);

// -1, 0, 1 as database version a ("4.39") is below, equal to or above b.
int compareDatabaseVersions(const QString& a, const QString& b);

struct RestoreOptions {
    bool replace = false;         // over an existing unit
    QString requiredVersion;      // the program's database version: newer backups are refused
    bool otherUnit = false;       // a backup of another unit may replace this one
    QString safetyBackupFolder;   // with `replace`: where the fresh backup of the unit goes
    QString writtenSafetyBackup;  // out: the file of that backup
    QString restoredUnit;         // out: the unit the backup was taken of
};

// Restores the unit `params` from `file`: into a temporary file or database first, then swapped
// in, so that a failure leaves the unit as it was. Refused while another station is connected.
bool restoreBackup(const ConnectionParams& params, const QString& file, RestoreOptions& options,
                   UserSeam& user, QString* error);

// True when a station other than this process has the unit open; `detail` says who.
bool otherStationsConnected(const ConnectionParams& params, QString* detail);

// "0001_2026-12-13_201500.zbk" in the folder; the folder is created when missing.
QString backupFileName(const QString& folder, const QString& alias, const QDateTime& when);
// Removes the oldest backups of the alias in the folder beyond `keep`; the removed files.
QStringList pruneBackups(const QString& folder, const QString& alias, int keep);

// The folder of the menu's backups: CestaZalohy, relative to the home folder unless absolute.
QString backupFolder(const TData& d);

// "Záloha dat": a backup of the session's unit into the backup folder with the date and time in
// its name, then only the newest PocetZaloh kept. The user is told the outcome; `written` gets
// the file. Refused inside an open transaction.
bool ZalohaDat(TData& d, QString* written = nullptr);

}  // namespace zborn
