// Sending an issue slip's file to the receiving unit's mail address.

#include <QDir>

#include "core/config/TData.h"
#include "core/mail/Mail.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeXml.h"

namespace zborn {

/*
 * Sending a slip:
 *  1. the slip's file written to the export folder as number + ".xml";
 *  2. the receiving unit's address (none: refused);
 *  3. the message with the file attached; the success is told only once the server accepted it.
 */
bool mailIssueSlip(TData& d, const QString& number) {
    const auto bytes = issueSlipFile(d, number);
    if (!bytes) {
        return false;
    }
    const QString folder = QDir::fromNativeSeparators(d.settings.cestaExport);
    QDir().mkpath(folder);
    QString error;
    if (!writeFileAtomically(QDir(folder).filePath(number + QStringLiteral(".xml")), *bytes,
                             &error)) {
        d.user().message(error);
        return false;
    }
    const QString address =
        d.db.scalar(QStringLiteral("SELECT o.ORG_EML FROM {ORG} o JOIN {VYD} v ON v.HLA_ORG = "
                                   "o.ORG_KOD WHERE v.HLA_DO1 = ?"),
                    {number}, "mail")
            .toString()
            .trimmed();
    if (address.isEmpty()) {
        d.user().message(QStringLiteral("U pobočky není zadána E mail adresa"));
        return false;
    }
    MailMessage m;
    m.to = address;
    m.subject = QStringLiteral("Výdejka ") + number;
    m.body = QStringLiteral("Automatizovaný přenos dat výdejky ") + number;
    m.attachments.append({number + QStringLiteral(".xml"), *bytes, QStringLiteral("text/xml")});
    const MailResult r = sendMail(d.settings, m);
    if (!r.ok) {
        d.user().message(r.error);
        return false;
    }
    d.user().message(QStringLiteral("Výdejka byla odeslána na ") + address);
    return true;
}

}  // namespace zborn
