#include "core/mail/Mail.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QLocale>
#include <QUuid>
#include <memory>
#include <mutex>

#include "core/config/Settings.h"

namespace zborn {

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One address, as typed into a record: no display name, no list, no line breaks.
bool plainAddress(const QString& a) {
    if (a.isEmpty() || a.count(u'@') != 1 || a.startsWith(u'@') || a.endsWith(u'@')) {
        return false;
    }
    for (const QChar c : a) {
        if (c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u',' || c == u';' ||
            c == u'"' || c == u'(' || c == u')') {
            return false;
        }
    }
    return true;
}

// A header text: plain ASCII stays as it is, anything else goes as UTF-8 encoded words small
// enough for one word each, never splitting a character.
QByteArray headerText(const QString& text) {
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    bool ascii = true;
    for (const QChar c : flat) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ascii = false;
            break;
        }
    }
    if (ascii && !flat.contains(QLatin1String("=?"))) {
        return flat.toLatin1();
    }
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) {
            return;
        }
        if (!out.isEmpty()) {
            out += ' ';
        }
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < flat.size(); ++i) {
        qsizetype len = flat[i].isHighSurrogate() && i + 1 < flat.size() ? 2 : 1;
        const QByteArray bytes = flat.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            flush();
        }
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

QByteArray dateHeader() {
    return "Date: " + mailDate(QDateTime::currentDateTime());
}

QByteArray crlf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return t.toUtf8();
}

// The server's first refusal (a reply of 4xx or 5xx); the replies after it (QUIT) do not count.
struct Conversation {
    QString refusal;
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) {
        return 0;  // what we send (including any login) is never kept
    }
    auto* c = static_cast<Conversation*>(user);
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (c->refusal.isEmpty() && line.size() >= 3 && (line[0] == u'4' || line[0] == u'5')) {
        c->refusal = line;
    }
    return 0;
}

MailResult fail(const QString& text) {
    return MailResult{false, text};
}

}  // namespace

QByteArray mailDate(const QDateTime& at) {
    const int offset = at.offsetFromUtc() / 60;
    const int minutes = qAbs(offset);
    const QByteArray zone = (offset < 0 ? QByteArray("-") : QByteArray("+")) +
                            QByteArray::number(minutes / 60).rightJustified(2, '0') +
                            QByteArray::number(minutes % 60).rightJustified(2, '0');
    // Day and month names in English whatever the user's language.
    return QLocale::c().toString(at, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           zone;
}

MailResult sendMail(const Settings& s, const MailMessage& m) {
    const QString sender = s.smtpOdesilatel.trimmed();
    if (sender.isEmpty()) {
        return fail(QStringLiteral(
            "Není zadán odesílatel pošty: doplňte klíč SmtpOdesilatel v souboru Prodejna.ini."));
    }
    if (!plainAddress(sender)) {
        return fail(
            QStringLiteral("Neplatná adresa odesílatele „%1“ (klíč SmtpOdesilatel).").arg(sender));
    }
    const QString to = m.to.trimmed();
    if (to.isEmpty()) {
        return fail(QStringLiteral("Není zadána e-mailová adresa příjemce."));
    }
    if (!plainAddress(to)) {
        return fail(QStringLiteral("Neplatná e-mailová adresa příjemce „%1“.").arg(to));
    }
    const QString server = s.smtpServer.trimmed();
    if (server.isEmpty() || s.smtpPort <= 0 || s.smtpPort > 65535 || s.smtpTls < 0 ||
        s.smtpTls > 2) {
        return fail(QStringLiteral(
            "Neplatné nastavení poštovního serveru: zkontrolujte klíče SmtpServer, SmtpPort a "
            "SmtpTLS v souboru Prodejna.ini."));
    }

    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        return fail(
            QStringLiteral("Poštu nelze odeslat: knihovnu pro přenos se nepodařilo spustit."));
    }
    CURL* c = curl.get();

    // The host goes into the URL: a bracketed IPv6 address stays as typed; nothing else of the
    // setting may change the URL's meaning.
    if (server.contains(u'/') || server.contains(u'@') || server.contains(u'?') ||
        server.contains(u'#') || server.contains(u' ')) {
        return fail(QStringLiteral("Neplatný poštovní server „%1“ (klíč SmtpServer).").arg(server));
    }
    const QByteArray url = (s.smtpTls == 2 ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           server.toUtf8() + ':' + QByteArray::number(s.smtpPort);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Conversation talk;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(s.smtpTls == 0 ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(s.connectTimeout > 0 ? s.connectTimeout : 10));
    // A server that stops answering ends the sending instead of holding the screen for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &talk);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds onDebug only; nothing is printed

    const QByteArray from = '<' + sender.toUtf8() + '>';
    const QByteArray rcpt = '<' + to.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, ListDeleter> recipients(
        curl_slist_append(nullptr, rcpt.constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    const QByteArray domain = sender.section(u'@', 1).toUtf8();
    const QList<QByteArray> headerLines = {
        dateHeader(),
        "From: " + from,
        "To: " + rcpt,
        "Subject: " + headerText(m.subject),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain +
            '>',
    };
    curl_slist* headers = nullptr;
    for (const QByteArray& h : headerLines) {
        headers = curl_slist_append(headers, h.constData());
    }
    std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = crlf(m.body);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const MailAttachment& a : m.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, a.data.constData(), size_t(a.data.size()));
        const QByteArray type =
            a.mimeType.isEmpty() ? QByteArray("application/octet-stream") : a.mimeType.toLatin1();
        curl_mime_type(part, type.constData());
        // The name is written into a header as it is; keep it to plain characters.
        QString name = a.fileName;
        name.replace(u'"', u'_').replace(u'\\', u'_').replace(u'\r', u'_').replace(u'\n', u'_');
        curl_mime_filename(part, name.toUtf8().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        return MailResult{true, QString()};
    }
    const QString detail =
        errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
    const QString where = QStringLiteral("%1 (port %2)").arg(server).arg(s.smtpPort);
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return fail(QStringLiteral("Poštovní server %1 není dostupný (%2). Zkontrolujte klíče "
                                       "SmtpServer a SmtpPort v souboru Prodejna.ini.")
                            .arg(where, detail));
        case CURLE_USE_SSL_FAILED:
            return fail(QStringLiteral("Poštovní server %1 nenabízí šifrované spojení (STARTTLS), "
                                       "které vyžaduje nastavení SmtpTLS=1.")
                            .arg(where));
        case CURLE_LOGIN_DENIED:
            return fail(
                QStringLiteral("Poštovní server %1 odmítl přihlášení (jméno a heslo se čtou "
                               "ze souboru ~/.netrc): %2")
                    .arg(where, talk.refusal.isEmpty() ? detail : talk.refusal));
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return fail(QStringLiteral("Šifrované spojení s poštovním serverem %1 se nepodařilo "
                                       "navázat: %2")
                            .arg(where, detail));
        default:
            break;
    }
    if (!talk.refusal.isEmpty()) {
        return fail(
            QStringLiteral("Poštovní server %1 zprávu odmítl: %2").arg(where, talk.refusal));
    }
    return fail(
        QStringLiteral("Zprávu se nepodařilo odeslat přes server %1: %2").arg(where, detail));
}

}  // namespace zborn
