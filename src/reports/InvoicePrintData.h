#pragma once
// What the printed invoice and its delivery note show: the header, owner, customer, branch,
// lines, discounts, notes and messages of one invoice, and every text line of both layouts.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/store/Record.h"
#include "reports/PrintLayout.h"
#include "stock/DokladObsah.h"

namespace zborn {

class TData;

// Report kinds of the invoice and of its delivery note.
constexpr int kSestavaFaktura = 3;
constexpr int kSestavaDodaciList = 4;

struct InvoicePrintData {
    QString number;
    Record header;    // FAK0001
    Record owner;     // VLA0000
    Record customer;  // EXT0001
    Record branch;    // EXP0001
    QString paymentName, transportName;
    DokladObsah lines;
    std::vector<Record> discounts;  // FAS0001 of the invoice, stored order
    QStringList notes;
    struct Message {
        QString text;
        int size = 0;
    };
    std::vector<Message> messages;  // MSG0000 code "001"
    int priceBasis = 1;
    int userRequestType = 0;
    QString databaseVersion;
    QString userName;
    QString logoFile;  // empty without a logo
};

// Collects the invoice; nullopt after a message when the invoice, its customer ("Nelzeleny
// údaje o plátci") or its branch ("Nelzeleny údaje o odběrateli") is missing. The price basis of
// the session follows the invoice's price list, as the lines are loaded in it.
std::optional<InvoicePrintData> loadInvoicePrintData(TData& d, const QString& number);

// The printed invoice (kind 3) or delivery note (kind 4); any other kind gives an empty document.
PrintDocument invoiceDocument(const InvoicePrintData& p, int kind, const QDateTime& printedAt);

// The label of the standard VAT band on an invoice with this date of taxable supply.
QString standardBandLabel(const QDate& taxableSupply);

}  // namespace zborn
