// The direct transfer of an issue slip into the receiving unit's own database, when that unit
// lives beside this one (a local unit): the slip's file is imported there as a receipt.

#include <QDir>
#include <QStandardPaths>

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "core/store/Warehouse.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeXml.h"
#include "goods/GoodsDocuments.h"

namespace zborn {

namespace {

QString amountText(double value) {
    return fixedText(value, 2);
}

}  // namespace

/*
 * The transfer:
 *  1. the slip's file, kept also in the user's documents folder under the slip's number;
 *  2. the receiving unit must be a local unit;
 *  3. a second session on that unit's database (this session stays as it is);
 *  4. the file imported there as a receipt from this unit (refused when received already);
 *  5. the slip's and the receipt's stock values compared.
 */
bool transferIssueSlip(TData& d, const QString& number) {
    double slipValue = 0;
    const auto bytes = issueSlipFile(d, number, &slipValue);
    if (!bytes) {
        return false;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    QDir().mkpath(folder);
    QString error;
    if (!writeFileAtomically(QDir(folder).filePath(number), *bytes, &error)) {
        d.user().message(error);
        return false;
    }
    const QString target =
        d.db.scalar(QStringLiteral("SELECT HLA_ORG FROM {VYD} WHERE HLA_DO1 = ?"), {number},
                    "transfer")
            .toString()
            .trimmed();
    const auto unit = d.db.selectOne(
        QStringLiteral("SELECT ORG_KOD, ORG_NAC, ORG_LOK FROM {ORG} WHERE ORG_KOD = ?"), {target},
        "transfer");
    if (!unit || !unit->boolean(QStringLiteral("ORG_LOK"))) {
        d.user().message(
            QStringLiteral("Cílový sklad není lokální sklad, lze pouze export výdejky "));
        return false;
    }
    const QString code = unit->text(QStringLiteral("ORG_KOD")).trimmed();
    if (code == d.settings.aliasName) {
        d.user().message(
            QStringLiteral("Cílový sklad není lokální sklad, lze pouze export výdejky "));
        return false;
    }
    TData there(d.user());
    there.settings = d.settings;
    there.settings.aliasName = code;
    there.settings.prodejna = code;
    there.applicationDirectory = d.applicationDirectory;
    there.stationAddress = d.stationAddress;
    there.currentUser = d.currentUser;
    there.priceBasis = d.priceBasis;
    there.releaseLocksAtStart = false;
    QString detail;
    if (there.db.open(d.connectionParams(code), &detail) != OpenFailure::None ||
        !useUnitTableSuffix(there.db, {d.db.names().suffix(), code}) ||
        !there.checkDatabaseVersion()) {
        there.db.close();
        d.user().message(QStringLiteral("Data skladu ") + code +
                         QStringLiteral(" nelze připojit !!") +
                         (detail.isEmpty() ? QString() : u'\n' + detail));
        return false;
    }
    const ImportResult r = importIssueSlip(there, *bytes);
    there.db.close();
    if (!r.ok) {
        return false;
    }
    if (amountsEqual(slipValue, r.stockValue)) {
        d.user().message(
            QStringLiteral("Převod výdejky ") + number + QStringLiteral(" na příjemku na skladu ") +
            unit->text(QStringLiteral("ORG_NAC")).trimmed() + QStringLiteral(" dokončen úspěšně."));
    } else {
        d.user().message(QStringLiteral("Pozor !!! Neshodná částka výdejky [") +
                         amountText(slipValue) + QStringLiteral("] a příjemky [") +
                         amountText(r.stockValue) + QStringLiteral("]. Prověřte prosím rozdíl"));
    }
    return true;
}

}  // namespace zborn
