#include "core/store/RecordLocks.h"

#include <QDateTime>

#include "core/config/TData.h"

namespace zborn {

bool LockRecord(TData& d, const QString& tableCode, const QString& key) {
    QString holder;
    QDateTime since;
    try {
        // The look-up and the append run under one write lock, so two stations asking at the
        // same moment cannot both be granted.
        Transaction tx(d.db);
        if (d.db.engine() == Engine::Postgres) {
            d.db.exec(QStringLiteral("LOCK TABLE {SYS} IN EXCLUSIVE MODE"), {}, "LockRecord");
        }
        const auto rows = d.db.select(
            QStringLiteral("SELECT SYS_USR, SYS_DAT, SYS_IDU FROM {SYS} WHERE SYS_TAB = ? AND "
                           "SYS_KLI = ? ORDER BY SYS_KOD"),
            {tableCode, key}, "LockRecord");
        for (const Record& r : rows) {
            if (r.text(QStringLiteral("SYS_IDU")) == d.stationAddress) {
                tx.commit();
                return true;
            }
        }
        if (!rows.empty()) {
            holder = rows.front().text(QStringLiteral("SYS_USR")).trimmed();
            since = rows.front().dateTime(QStringLiteral("SYS_DAT"));
        } else {
            d.db.insert("SYS",
                        {{QStringLiteral("SYS_TAB"), tableCode},
                         {QStringLiteral("SYS_KLI"), key},
                         {QStringLiteral("SYS_IDU"), d.stationAddress},
                         {QStringLiteral("SYS_USR"), d.currentUser.USR_NAC},
                         {QStringLiteral("SYS_DAT"), QDateTime::currentDateTime()}},
                        "LockRecord");
            tx.commit();
            return true;
        }
        tx.commit();
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return false;
    }
    // Hour and second, as the program has always written it.
    d.user().message(QStringLiteral("Položka blokována uživatelem ") + holder +
                     QStringLiteral(" od  ") + since.toString(QStringLiteral("dd.MM.yyyy hh.ss")));
    return false;
}

void UnlockRecord(TData& d, const QString& tableCode, const QString& key) {
    try {
        d.db.remove("SYS", QStringLiteral("SYS_TAB = ? AND SYS_KLI = ? AND SYS_IDU = ?"),
                    {tableCode, key, d.stationAddress}, "UnlockRecord");
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
    }
}

void releaseStationLocks(TData& d) {
    if (d.stationAddress.isEmpty()) {
        return;
    }
    try {
        d.db.remove("SYS", QStringLiteral("SYS_IDU = ?"), {d.stationAddress},
                    "releaseStationLocks");
    } catch (const StoreError& e) {
        d.user().message(QStringLiteral("Zámky záznamů této stanice se nepodařilo uvolnit.\n") +
                         e.driverText());
    }
}

}  // namespace zborn
