#include "stock/UnitRestore.h"

#include "core/config/TData.h"
#include "core/store/Backup.h"

namespace zborn {

SessionRestore ObnovaDat(TData& d, const QString& file) {
    SessionRestore r;
    if (d.db.inTransaction() || !d.db.isOpen()) {
        r.reopened = d.db.isOpen();
        r.error = QStringLiteral("Obnovu dat nyní nelze provést: databáze je zaneprázdněna.");
        return r;
    }
    // A file that is no backup is refused before the session lets go of its unit.
    BackupHeader header;
    if (!readBackupHeader(file, &header, &r.error)) {
        r.reopened = true;
        return r;
    }
    const ConnectionParams params = d.db.params();
    RestoreOptions options;
    options.replace = true;
    options.requiredVersion = d.requiredDatabaseVersion;
    options.safetyBackupFolder = backupFolder(d);
    // The session's own connection would count as another station and keep the old file open.
    d.db.close();
    r.restored = restoreBackup(params, file, options, d.user(), &r.error);
    r.safetyBackup = options.writtenSafetyBackup;
    QString detail;
    r.reopened = d.db.open(params, &detail) == OpenFailure::None;
    if (!r.reopened) {
        r.error += (r.error.isEmpty() ? QString() : QStringLiteral("\n")) +
                   QStringLiteral("Databázi skladu %1 se nepodařilo znovu otevřít: %2")
                       .arg(params.alias, detail);
        return r;
    }
    if (r.restored) {
        r.check = checkUnit(d);
    }
    return r;
}

}  // namespace zborn
