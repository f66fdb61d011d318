#pragma once
// The raw channel to the receipt printer and the cash drawer: bytes reach the device unchanged and
// in order, as a raw CUPS job, written to a device file, or sent to a printer's TCP port.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace zborn {

struct Settings;

class RawChannel {
public:
    virtual ~RawChannel() = default;
    // Sends the bytes as one job titled `title`; empty on success, otherwise why not (Czech).
    virtual QString send(const QByteArray& bytes, const QString& title) = 0;
};

// A device such as /dev/usb/lp0, or any file.
class DeviceChannel final : public RawChannel {
public:
    explicit DeviceChannel(QString path) : path_(std::move(path)) {}
    QString send(const QByteArray& bytes, const QString& title) override;

private:
    QString path_;
};

// A printer listening on a TCP port (socket://host:port).
class SocketChannel final : public RawChannel {
public:
    SocketChannel(QString host, quint16 port) : host_(std::move(host)), port_(port) {}
    QString send(const QByteArray& bytes, const QString& title) override;

private:
    QString host_;
    quint16 port_;
};

// A raw job on a CUPS destination; an empty name is the default destination.
class CupsChannel final : public RawChannel {
public:
    explicit CupsChannel(QString destination) : destination_(std::move(destination)) {}
    QString send(const QByteArray& bytes, const QString& title) override;

private:
    QString destination_;
};

// The destinations CUPS knows, in its order (the receipt printer's index counts from 0).
QStringList cupsPrinterNames();

// The channel of a target: "socket://host:port", a path starting with "/", or a CUPS name.
std::unique_ptr<RawChannel> channelFor(const QString& target);

// The receipt printer: `ParagonovaCesta` when set, otherwise the CUPS destination at index
// `ParagonovaTiskarna`. Nullptr with `*error` when the index names no printer.
std::unique_ptr<RawChannel> receiptPrinterChannel(const Settings& s, QString* error);
// The cash drawer: the separate device "Suplik" (IsSerialSuplik), otherwise the receipt printer.
std::unique_ptr<RawChannel> drawerChannel(const Settings& s, QString* error);

}  // namespace zborn
