// The receipt printer's bytes compared with golden files, one per case, and the raw channel
// delivering them unchanged to a device file and to a local socket server.

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <thread>

#include "core/config/Settings.h"
#include "counter/RawChannel.h"
#include "counter/ReceiptLayout.h"

using namespace zborn;

namespace {

QByteArray golden(const char* name) {
    QFile f(QStringLiteral(ZBORN_COUNTER_GOLDEN "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

DokladRadek line(const QString& name, double qty, double price) {
    DokladRadek l;
    l.DOK_NAZ = name;
    l.DOK_KUS = qty;
    l.DOK_PC1 = price;
    l.DOK_PCC = qty * price;
    return l;
}

RawPrintData receipt() {
    RawPrintData p;
    p.HLA_DO1 = QStringLiteral("1200000042");
    p.HLA_DAT = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 33));
    p.owner = {QStringLiteral("Železářství Novák s.r.o."),
               QStringLiteral("Hlavní 12"),
               QStringLiteral("Brno"),
               QStringLiteral("60200"),
               QStringLiteral("12345678"),
               QStringLiteral("CZ12345678")};
    p.lines.append(line(QStringLiteral("Rohlík"), 1, 3.5));
    p.lines.append(line(QStringLiteral("Mléko polotučné 1l"), 2, 21.9));
    p.lines.append(line(QStringLiteral("Sýr eidam"), 0.5, 180));
    p.lines.append(line(QStringLiteral("Šroubovák křížový PH2 s magnetickým hrotem"), 1, 129));
    p.HLA_Z22 = 114.83;
    p.HLA_D22 = 22.97;
    p.HLA_Z05 = 78.95;
    p.HLA_D05 = 11.05;
    p.HLA_Z00 = 35.0;
    p.HLA_CUH = 262.80;
    return p;
}

RawLayoutSettings layout(int typ, const QByteArray& logo = {}) {
    RawLayoutSettings s;
    s.posunParagonu = 7;
    s.typParagonky = typ;
    s.logo = logo;
    return s;
}

}  // namespace

TEST(ReceiptBytes, FreshReceipts) {
    RawPrintData noHigh = receipt();
    noHigh.HLA_Z22 = 0;
    noHigh.HLA_D22 = 0;
    RawPrintData one = receipt();
    one.lines.clear();
    one.lines.append(line(QStringLiteral("Rohlík"), 1, 3.5));
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"fresh_lines_logo_typ0.bin",
         freshReceiptBytes(receipt(), layout(0, QByteArray("\x1b@LOGO\x00\xff\x0a", 9)))},
        {"fresh_no_high_band_typ1.bin", freshReceiptBytes(noHigh, layout(1))},
        {"fresh_typ2.bin", freshReceiptBytes(one, layout(2))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, golden(c.file)) << c.file;
    }
}

TEST(ReceiptBytes, ReprintsByIssueDate) {
    RawPrintData old = receipt();
    old.HLA_DAT = QDateTime(QDate(2004, 4, 30), QTime(0, 0));
    RawPrintData later = receipt();
    later.HLA_DAT = QDateTime(QDate(2004, 4, 30), QTime(0, 1));
    // The reprint ends with the drawer bytes whatever the printer type.
    EXPECT_EQ(reprintReceiptBytes(old, layout(2)), golden("reprint_2004.bin"));
    EXPECT_EQ(reprintReceiptBytes(later, layout(1)), golden("reprint_later.bin"));
}

TEST(ReceiptBytes, CashCountAndDrawer) {
    RawPrintData count;
    count.HLA_DO1 = QStringLiteral("0000000003");
    count.HLA_DO2 = QStringLiteral("1200000040");
    count.HLA_DO3 = QStringLiteral("1200000042");
    count.HLA_DAT = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
    DokladRadek a = line(QStringLiteral("Mléko polotučné 1l"), 3, 21.9);
    a.DOK_KAV = QStringLiteral("100001");
    a.DOK_IND = QStringLiteral("01");
    DokladRadek b = line(QStringLiteral("Sýr"), 0.5, 180);
    b.DOK_KAV = QStringLiteral("100002");
    b.DOK_IND = QStringLiteral("02");
    count.lines.append(a);
    count.lines.append(b);
    count.HLA_Z22 = 54.75;
    count.HLA_D22 = 10.95;
    count.HLA_Z05 = 78.95;
    count.HLA_D05 = 11.05;
    count.HLA_CUH = 155.70;
    count.HLA_HOT = 100.5;
    count.HLA_KAR = 55.0;
    EXPECT_EQ(cashCountBytes(count, layout(0)), golden("count_typ0.bin"));
    EXPECT_EQ(drawerBytes(false), golden("drawer.bin"));
    EXPECT_EQ(drawerBytes(true), golden("drawer_serial.bin"));
}

TEST(ReceiptBytes, TextHelpers) {
    EXPECT_EQ(rawCentre(QStringLiteral("ab"), 5), QStringLiteral(" ab  "));
    EXPECT_EQ(rawCentre(QStringLiteral("abcdef"), 5), QStringLiteral("abcdef"));
    EXPECT_EQ(rawPad(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(rawNumber(8, 2, 4.515), QByteArray("    4,52"));
    EXPECT_EQ(rawNumber(8, 2, -0.001), QByteArray("    0,00"));
    EXPECT_EQ(toCp852(QStringLiteral("Žluťoučký kůň")),
              QByteArray("\xa6\x6c\x75\x9c\x6f\x75\x9f\x6b\xec\x20\x6b\x85\xe5"));
}

TEST(RawChannel, DeviceFileAndSocketGetTheBytesUnchanged) {
    QByteArray bytes("\x1b\x64\x30\x07\x0a\x0d", 6);
    bytes += QByteArray(70000, '\x96');  // more than one socket buffer's worth
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lp0"));
    EXPECT_EQ(channelFor(path)->send(bytes, {}), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    EXPECT_FALSE(
        channelFor(dir.filePath(QStringLiteral("missing/lp0")))->send(bytes, {}).isEmpty());

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const auto channel =
        channelFor(QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort()));
    ASSERT_TRUE(channel);
    QByteArray received;
    QTcpSocket* peer = nullptr;
    // The server reads while the channel writes: both run here, so read in turns.
    std::thread writer;
    QString failure;
    writer = std::thread([&] { failure = channel->send(bytes, {}); });
    ASSERT_TRUE(server.waitForNewConnection(5000));
    peer = server.nextPendingConnection();
    while (peer->state() == QAbstractSocket::ConnectedState || peer->bytesAvailable() > 0) {
        if (!peer->waitForReadyRead(5000) && peer->bytesAvailable() == 0) {
            break;
        }
        received += peer->readAll();
    }
    writer.join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(received, bytes);

    // Nobody listening: the failure is told, not swallowed.
    const quint16 closedPort = server.serverPort();
    server.close();
    delete peer;
    EXPECT_FALSE(channelFor(QStringLiteral("socket://127.0.0.1:%1").arg(closedPort))
                     ->send(bytes, {})
                     .isEmpty());
}

TEST(RawChannel, ReceiptPrinterIndexOutOfRangeIsTold) {
    Settings s;
    s.paragonovaTiskarna = 9999;
    QString error;
    EXPECT_EQ(receiptPrinterChannel(s, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tiskárna účtenek číslo 9999 není nainstalována")))
        << error.toStdString();
    s.paragonovaCesta = QStringLiteral("/dev/null");
    error.clear();
    EXPECT_NE(receiptPrinterChannel(s, &error), nullptr);
    EXPECT_TRUE(error.isEmpty());
}
