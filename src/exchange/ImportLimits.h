#pragma once
// The largest files an import reads. Every import checks its whole file before it writes
// anything, so the file is held whole: an exchange XML or ISDOC file takes about ten times its
// size in memory while it is read and checked. A dBase table is read record by record.

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace zborn {

inline constexpr qint64 kImportXmlLimit = 64LL * 1024 * 1024;   // exchange XML and ISDOC
inline constexpr qint64 kImportDbfLimit = 256LL * 1024 * 1024;  // dBase delivery basis

// The refusal of a file over `limit` bytes, empty when it fits.
inline QString importSizeFault(const QString& path, qint64 size, qint64 limit) {
    if (size <= limit) {
        return {};
    }
    const qint64 mb = 1024 * 1024;
    const QString most = limit % mb == 0 ? QStringLiteral("%1 MB").arg(limit / mb)
                                         : QStringLiteral("%1 bajtů").arg(limit);
    return QStringLiteral(
               "Soubor %1 je příliš velký (%2 bajtů), lze načíst nejvýše %3. Nic "
               "nebylo načteno.")
        .arg(QDir::toNativeSeparators(path))
        .arg(size)
        .arg(most);
}

}  // namespace zborn
