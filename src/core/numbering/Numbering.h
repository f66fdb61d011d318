#pragma once
// Number series of CIS0001: document numbers (ten digits, issued in one transaction with the
// first write of the document), codes of master data, cash-book numbers, and the series screen's
// save that never moves a counter back over numbers issued while the screen was open.

#include <QMap>
#include <QString>
#include <functional>
#include <vector>

namespace zborn {

class TData;

// Called inside the numbering transaction with the issued number; throws to refuse.
using NumberedWrite = std::function<void(const QString& number)>;

// counter + 1, padded to ten digits, written with `write` in one transaction. Empty on any
// failure: nothing is written and no number is consumed; after the rollback the user is told
// `failure` (a default when empty) with the database's text on the next line.
QString issueDocumentNumber(TData& d, const char* counter, const NumberedWrite& write,
                            const QString& failure = {});

// counter + 1, padded to ten digits, inside the caller's open transaction (which commits or rolls
// it back with the writes that use it). Throws StoreError.
QString issueDocumentNumberInTransaction(TData& d, const char* counter);

// A code of master data: counter + 1 padded to `width` ("CIS_ODB" 7 for customers and 6 for
// suppliers, "CIS_SOR" 6, "CIS_USR" 3, "CIS_ODT" 3, "CIS_KAL" 3), written with `write` (may be
// empty) in one transaction. Empty on failure, told as above.
QString issueCode(TData& d, const char* counter, int width, const NumberedWrite& write = {},
                  const QString& failure = {});

// Cash-book numbers: the document takes the counter as it stands, then the counter moves on.
QString issueCashBookNumber(TData& d, const NumberedWrite& write, const QString& failure = {});

// The series screen accepts a document counter of at least 1 000 000 000 only.
bool isValidDocumentCounter(const QString& value);

// A counter of the series screen with its label.
struct SeriesEntry {
    const char* label;
    const char* field;
};
// The counters the series screen shows, in its order.
const std::vector<SeriesEntry>& editableSeries();

// Counter values of the series screen as text, by field.
using SeriesValues = QMap<QString, QString>;

// The screen's counters as stored now. Throws StoreError.
SeriesValues readNumberSeries(TData& d);

// Writes the counters whose edited value differs from the one read when the screen opened, in
// one transaction, each only where the stored value still equals the value read then. When any
// of them was moved meanwhile (another station issued a number) nothing is written, the user is
// told which series after the transaction has ended, `storedNow` gets those series' stored values
// and the result is false. Throws StoreError (after the rollback) on a database error.
bool saveNumberSeries(TData& d, const SeriesValues& opened, const SeriesValues& edited,
                      SeriesValues* storedNow = nullptr);

}  // namespace zborn
