// Outgoing mail against a local SMTP server: what the receiver reads (recipient, subject, body,
// attachments byte for byte), the server's refusal, the refusals before any connection and an
// unreachable server, and the keys read from Prodejna.ini.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/config/IniFile.h"
#include "core/config/Settings.h"
#include "core/mail/Mail.h"
#include "support/SmtpSink.h"

using namespace zborn;
using zborn::test::SmtpSink;

namespace {

Settings localServer(int port) {
    Settings s;
    s.smtpServer = QStringLiteral("127.0.0.1");
    s.smtpPort = port;
    s.smtpOdesilatel = QStringLiteral("fakturace@zborn.cz");
    return s;
}

// A port nobody listens on: taken from the system, then given back.
int closedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

// The Date header's text: the zone's offset east or west of UTC, whole or not.
TEST(Mail, DateHeaderFollowsRfc5322) {
    const struct {
        QDate date;
        QTime time;
        int offset;  // seconds east of UTC
        const char* expected;
    } cases[] = {
        {QDate(2026, 12, 14), QTime(16, 15, 53), 3600, "Mon, 14 Dec 2026 16:15:53 +0100"},
        {QDate(2026, 7, 1), QTime(8, 5, 9), -(3 * 3600 + 30 * 60),
         "Wed, 01 Jul 2026 08:05:09 -0330"},
        {QDate(2027, 1, 3), QTime(23, 59, 59), 0, "Sun, 03 Jan 2027 23:59:59 +0000"},
        {QDate(2026, 2, 28), QTime(0, 0, 0), 5 * 3600 + 45 * 60, "Sat, 28 Feb 2026 00:00:00 +0545"},
        {QDate(2026, 3, 29), QTime(11, 4, 31), -10 * 3600, "Sun, 29 Mar 2026 11:04:31 -1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mailDate(QDateTime(c.date, c.time, QTimeZone(c.offset))).toStdString(),
                  std::string(c.expected));
    }
}

TEST(Mail, TheReceiverReadsWhatWasSent) {
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0);
    QByteArray binary;
    for (int i = 0; i < 256; ++i) {
        binary.append(char(i));  // every byte value, the line-end bytes and NUL included
    }
    binary += "\r\n.\r\n" + binary;  // an SMTP end-of-data inside the data
    const QByteArray xml =
        QStringLiteral("<?xml version=\"1.0\"?>\n<a>Žluťoučký kůň</a>\n").toUtf8();
    MailMessage m;
    m.to = QStringLiteral("odberatel@example.cz");
    // Longer than one encoded word, with characters of two and three bytes.
    m.subject = QStringLiteral("Faktura 2026001 – Příliš žluťoučký kůň úpěl ďábelské ódy, část 2");
    m.body = QStringLiteral("Dobrý den,\n\nv příloze zasíláme fakturu.\n.\n") + QString(90, u'č') +
             QStringLiteral("\nS pozdravem\nZborn s.r.o.");
    m.attachments = {
        {QStringLiteral("Faktura_2026001.pdf"), binary, QStringLiteral("application/pdf")},
        {QStringLiteral("Faktura_2026001.isdoc"), xml, QStringLiteral("application/xml")}};

    const MailResult r = sendMail(localServer(sink.port()), m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    const auto got = sink.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject& msg = got.front();
    EXPECT_EQ(msg.value(QStringLiteral("from")).toString(), QStringLiteral("fakturace@zborn.cz"));
    EXPECT_EQ(msg.value(QStringLiteral("to")).toArray().toVariantList(),
              QVariantList{QStringLiteral("odberatel@example.cz")});
    EXPECT_EQ(msg.value(QStringLiteral("header_to")).toString(),
              QStringLiteral("odberatel@example.cz"));
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), m.subject);
    // Day, date, time and the zone's offset as RFC 5322 writes them.
    const QString date = msg.value(QStringLiteral("date")).toString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} "
                                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                          "[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}$"))
            .match(date)
            .hasMatch())
        << date.toStdString();
    QString body = msg.value(QStringLiteral("body")).toString();
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (body.endsWith(u'\n') && !m.body.endsWith(u'\n')) {
        body.chop(1);
    }
    EXPECT_EQ(body, m.body);
    const auto attachments = msg.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Faktura_2026001.pdf"));
    EXPECT_EQ(attachments[0].toObject().value(QStringLiteral("type")).toString(),
              QStringLiteral("application/pdf"));
    EXPECT_EQ(attachments[1].toObject().value(QStringLiteral("type")).toString(),
              QStringLiteral("application/xml"));
    EXPECT_EQ(SmtpSink::attachment(msg, QStringLiteral("Faktura_2026001.pdf")), binary);
    EXPECT_EQ(SmtpSink::attachment(msg, QStringLiteral("Faktura_2026001.isdoc")), xml);
}

// Each refusal names its cause in Czech and nothing arrives; the refused recipient carries the
// server's own answer.
TEST(Mail, RefusalsNameTheCauseAndNothingArrives) {
    SmtpSink sink;
    ASSERT_NE(sink.port(), 0);
    struct Case {
        const char* name;
        QString to;
        void (*adjust)(Settings&);
        QStringList expected;  // parts of the message
    };
    const Case cases[] = {
        {"server refuses the recipient",
         QStringLiteral("refuse@example.cz"),
         [](Settings&) {},
         {QStringLiteral("odmítl"), QStringLiteral("550"),
          QStringLiteral("Mailbox refuse unavailable")}},
        {"no sender configured",
         QStringLiteral("a@example.cz"),
         [](Settings& s) { s.smtpOdesilatel = QStringLiteral("  "); },
         {QStringLiteral("Není zadán odesílatel"), QStringLiteral("SmtpOdesilatel")}},
        {"no recipient",
         QStringLiteral(" "),
         [](Settings&) {},
         {QStringLiteral("Není zadána e-mailová adresa příjemce")}},
        {"a header smuggled into the recipient",
         QStringLiteral("a@example.cz\r\nBcc: b@example.cz"),
         [](Settings&) {},
         {QStringLiteral("Neplatná e-mailová adresa příjemce")}},
        {"two recipients in one field",
         QStringLiteral("a@example.cz, b@example.cz"),
         [](Settings&) {},
         {QStringLiteral("Neplatná e-mailová adresa příjemce")}},
        {"STARTTLS required, server has none",
         QStringLiteral("a@example.cz"),
         [](Settings& s) { s.smtpTls = 1; },
         {QStringLiteral("nenabízí šifrované spojení"), QStringLiteral("SmtpTLS=1")}},
        {"unknown TLS mode",
         QStringLiteral("a@example.cz"),
         [](Settings& s) { s.smtpTls = 3; },
         {QStringLiteral("SmtpTLS")}},
        {"server not listening",
         QStringLiteral("a@example.cz"),
         [](Settings& s) { s.smtpPort = closedPort(); },
         {QStringLiteral("Poštovní server 127.0.0.1"), QStringLiteral("není dostupný"),
          QStringLiteral("SmtpServer a SmtpPort")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = localServer(sink.port());
        c.adjust(s);
        MailMessage m{c.to,
                      QStringLiteral("Předmět"),
                      QStringLiteral("Text"),
                      {{QStringLiteral("a.txt"), QByteArray("x"), QStringLiteral("text/plain")}}};
        const MailResult r = sendMail(s, m);
        EXPECT_FALSE(r.ok);
        for (const QString& part : c.expected) {
            EXPECT_TRUE(r.error.contains(part)) << r.error.toStdString();
        }
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST(Mail, KeysComeFromProdejnaIniWithDefaults) {
    Settings defaults;
    EXPECT_EQ(defaults.smtpServer, QStringLiteral("localhost"));
    EXPECT_EQ(defaults.smtpPort, 25);
    EXPECT_TRUE(defaults.smtpOdesilatel.isEmpty());
    EXPECT_EQ(defaults.smtpTls, 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Prodejna.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[Prodejna]\nSmtpServer= smtp.example.cz \nSmtpPort=587\n"
        "SmtpOdesilatel=sklad@example.cz\nSmtpTLS=1\n");
    f.close();
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    Settings s;
    QString error;
    ASSERT_TRUE(s.read(ini, &error)) << error.toStdString();
    EXPECT_EQ(s.smtpServer, QStringLiteral("smtp.example.cz"));
    EXPECT_EQ(s.smtpPort, 587);
    EXPECT_EQ(s.smtpOdesilatel, QStringLiteral("sklad@example.cz"));
    EXPECT_EQ(s.smtpTls, 1);
}
