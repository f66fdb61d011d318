#pragma once
// The QR symbol on the first page of a PDF as a phone would read it: the page rendered at 300 dpi
// (pdftoppm) and scanned (zbarimg); empty when the page holds none.

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>

namespace zborn::test {

// `png` is the rendered page's path without its ".png".
inline QString qrOnFirstPage(const QString& pdf, const QString& png) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, png});
    EXPECT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
    EXPECT_TRUE(scan.waitForFinished(60000));
    return QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
}

}  // namespace zborn::test
