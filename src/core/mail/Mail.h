#pragma once
// Sending a message with attachments through the SMTP server of the settings (SmtpServer,
// SmtpPort, SmtpOdesilatel, SmtpTLS). The user name and password come only from ~/.netrc, so
// that they never stand in Prodejna.ini, on a command line or in a log.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zborn {

struct Settings;

struct MailAttachment {
    QString fileName;
    QByteArray data;
    QString mimeType;
};

struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

struct MailResult {
    bool ok = false;
    QString error;  // error: Czech text with the server's answer
};

// The date of a message header (RFC 5322): "Mon, 14 Dec 2026 16:15:53 +0100".
QByteArray mailDate(const QDateTime& at);

// Sends the message; ok only after the server accepted it. Blocks until the server answered or
// the connection timed out.
MailResult sendMail(const Settings& s, const MailMessage& m);

}  // namespace zborn
