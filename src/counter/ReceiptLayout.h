#pragma once
// The bytes of the receipt printer: the fresh receipt, its reprint, the cash count and the drawer
// command, as plain text lines ending 0A 0D, feeds 0A and the printer's control sequences. Item
// names go out in code page 852, the owner's data in the Windows code page 1250.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "stock/DokladObsah.h"

namespace zborn {

struct Settings;

// The owner record as the receipt's head prints it.
struct ReceiptOwner {
    QString VLA_FIR, VLA_ULI, VLA_MES, VLA_PSC, VLA_ICO, VLA_DIC;
};

// A receipt or a cash count to print: numbers, date, totals and lines.
struct RawPrintData {
    QString HLA_DO1, HLA_DO2, HLA_DO3;
    QDateTime HLA_DAT;
    double HLA_CUH = 0, HLA_Z22 = 0, HLA_D22 = 0, HLA_Z05 = 0, HLA_D05 = 0, HLA_Z00 = 0;
    double HLA_HOT = 0, HLA_KAR = 0;
    double HLA_FHV = 0;  // a count: the rounding of its receipts
    ReceiptOwner owner;
    DokladObsah lines;
};

// The printer's settings the layouts use.
struct RawLayoutSettings {
    int posunParagonu = 7;
    int typParagonky = 0;
    QByteArray logo;  // logo.prn as it is, empty without one
};

// A raw document being written: lines end 0A 0D, a feed is 0A.
class RawDocument {
public:
    void line(const QByteArray& text);
    void feed(int times = 1);
    void raw(const QByteArray& bytes) { bytes_ += bytes; }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Text helpers of the layouts.
QString rawPad(const QString& text, int n);
QString rawCentre(const QString& text, int n);
// Code page 852 (the printer's) and 1250 (the Windows one); characters without a place become
// their closest ASCII letter.
QByteArray toCp852(const QString& text);
QByteArray toCp1250(const QString& text);
// A fixed-point number right-aligned in `width` with the decimal comma, rounded on its decimal
// value: rawNumber(8, 2, 12.5) is "   12,50".
QByteArray rawNumber(int width, int decimals, double value);

QByteArray freshReceiptBytes(const RawPrintData& p, const RawLayoutSettings& s);
QByteArray reprintReceiptBytes(const RawPrintData& p, const RawLayoutSettings& s);
QByteArray cashCountBytes(const RawPrintData& p, const RawLayoutSettings& s);
// A count's total as both its prints show it: the bands and the receipts' rounding.
double cashCountTotal(const RawPrintData& p);
// The drawer's command: to the separate drawer device, or the bell to the receipt printer.
QByteArray drawerBytes(bool serialDrawer);

}  // namespace zborn
