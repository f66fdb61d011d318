#pragma once
// A local SMTP server for the tests (Debian's python3-aiosmtpd): each accepted message is kept as
// its receiver reads it (envelope, decoded subject, text body, attachments); recipients starting
// with "refuse" are refused by the server.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace zborn::test {

class SmtpSink {
public:
    SmtpSink() {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(ZBORN_TESTS_DIR "/support/smtp_sink.py"), dir_.path()});
        if (!server_.waitForStarted(30000)) {
            return;
        }
        while (port_ == 0 && server_.state() == QProcess::Running) {
            if (!server_.canReadLine() && !server_.waitForReadyRead(30000)) {
                break;
            }
            const QByteArray line = server_.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port_ = line.mid(5).toInt();
            }
        }
    }
    ~SmtpSink() {
        server_.closeWriteChannel();  // the server ends when its input closes
        if (!server_.waitForFinished(30000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int port() const { return port_; }

    // The accepted messages in the order they arrived.
    QList<QJsonObject> messages() const {
        QList<QJsonObject> out;
        for (int k = 1;; ++k) {
            QFile f(QDir(dir_.path()).filePath(QStringLiteral("%1.json").arg(k)));
            if (!f.open(QIODevice::ReadOnly)) {
                return out;
            }
            out << QJsonDocument::fromJson(f.readAll()).object();
        }
    }

    // The attachment called `name` of a message, decoded.
    static QByteArray attachment(const QJsonObject& message, const QString& name) {
        for (const auto& a : message.value(QStringLiteral("attachments")).toArray()) {
            if (a.toObject().value(QStringLiteral("name")).toString() == name) {
                return QByteArray::fromBase64(
                    a.toObject().value(QStringLiteral("data")).toString().toLatin1());
            }
        }
        return {};
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};

}  // namespace zborn::test
