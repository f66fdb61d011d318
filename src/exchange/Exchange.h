#pragma once
// Exchange of documents and the catalogue between units and with suppliers: issue slips,
// the stock state and the assortment written as XML files; issue slips received from other
// units, supplier deliveries, price changes and the assortment read from them; the direct
// transfer of an issue slip into a local unit's database. Every import reads and checks the
// whole file first and then writes in one transaction: a refused file changes nothing.

#include <QByteArray>
#include <QString>
#include <optional>

#include "exchange/ImportLimits.h"

namespace zborn {

class TData;

// This unit's code: the owner's VLA_JED, or the table suffix when that is empty.
QString ownUnitCode(TData& d);

// The "Vyd" file of a stored issue slip; nothing after the message when it does not exist.
// `stockValue` gets the slip's stock value HLA_NCA.
std::optional<QByteArray> issueSlipFile(TData& d, const QString& number,
                                        double* stockValue = nullptr);
// The issue slip written to `path` (replacing a file there only once written whole).
bool exportIssueSlip(TData& d, const QString& number, const QString& path);
// The stock state as an issue slip of this unit to itself (stock carried into a new year).
bool exportStockState(TData& d, const QString& path);
// Every card not withdrawn, with its stock records.
bool exportAssortment(TData& d, const QString& path);

// The default file names of the main window's exports.
inline const QString kStockStateFileName = QStringLiteral("ExportStavuSkladuProdejPriPrevoduRoku");
inline const QString kAssortmentFileName = QStringLiteral("PrehledSortimentu");

// What an import did; the refusal has been told already.
struct ImportResult {
    bool ok = false;
    QString document;       // the number of the document created
    double stockValue = 0;  // its stock value (receipts)
    int cards = 0, variants = 0;
    QString summary;  // a line for the user on success
};

ImportResult importIssueSlip(TData& d, const QByteArray& bytes);    // "Vyd": receipt from a unit
ImportResult importDelivery(TData& d, const QByteArray& bytes);     // "Dod": supplier receipt
ImportResult importAssortment(TData& d, const QByteArray& bytes);   // "Sor": cards and variants
ImportResult importPriceChange(TData& d, const QByteArray& bytes);  // "Prc": repricing

// The bytes of a file to import (exchange XML, ISDOC); nothing after the message when it cannot
// be read or is larger than `limit` bytes.
std::optional<QByteArray> readImportFile(TData& d, const QString& path,
                                         qint64 limit = kImportXmlLimit);

// The slip's file sent by mail to the receiving unit's address (ORG_EML), also kept in the
// export folder as number + ".xml".
bool mailIssueSlip(TData& d, const QString& number);

// The direct transfer of an issue slip into the receiving unit's database (a local unit only:
// SQLite, its file in the data folder; PostgreSQL, its database on the same server).
bool transferIssueSlip(TData& d, const QString& number);

}  // namespace zborn
