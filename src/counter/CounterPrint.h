#pragma once
// Printing at the counter: the receipt, its reprint and the cash count as the receipt printer's
// bytes, their delivery with a report of any failure and the offer to print again, and the drawer.

#include <QByteArray>
#include <QString>
#include <optional>

#include "counter/ReceiptLayout.h"

namespace zborn {

class TData;

// The printer's settings and the logo file "logo.prn" of the data folder.
RawLayoutSettings rawLayoutSettings(TData& d);

// The stored receipt with its owner and lines; nothing after a message when it is missing.
std::optional<RawPrintData> receiptPrintData(TData& d, const QString& number);
// The count rebuilt from its receipts (its totals stored); nothing after a message.
std::optional<RawPrintData> cashCountPrintData(TData& d, const QString& number);

// The bytes the printer receives; empty after a message when the document is missing.
QByteArray receiptRawBytes(TData& d, const QString& number, bool reprint);
QByteArray cashCountRawBytes(TData& d, const QString& number);

// Sends to the receipt printer (or the drawer device); a failure is told and the user may try
// again. True once the printer took the job.
bool sendToReceiptPrinter(TData& d, const QByteArray& bytes, const QString& title = {});
bool openCashDrawer(TData& d);

}  // namespace zborn
