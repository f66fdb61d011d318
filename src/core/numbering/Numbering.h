#pragma once
// Number series of CIS0001: document numbers (ten digits, issued in one transaction with the
// first write of the document), codes of master data, and cash-book numbers.

#include <QString>
#include <functional>

namespace zborn {

class TData;

// Called inside the numbering transaction with the issued number; throws to refuse.
using NumberedWrite = std::function<void(const QString& number)>;

// counter + 1, padded to ten digits, written with `write` in one transaction. Empty on any
// failure: nothing is written and no number is consumed; no message is shown.
QString issueDocumentNumber(TData& d, const char* counter, const NumberedWrite& write);

// A code of master data: counter + 1 padded to `width` ("CIS_ODB" 7 for customers and 6 for
// suppliers, "CIS_SOR" 6, "CIS_USR" 3, "CIS_ODT" 3, "CIS_KAL" 3), written with `write` (may be
// empty) in one transaction. Empty on failure.
QString issueCode(TData& d, const char* counter, int width, const NumberedWrite& write = {});

// Cash-book numbers: the document takes the counter as it stands, then the counter moves on.
QString issueCashBookNumber(TData& d, const NumberedWrite& write);

// The series screen accepts a document counter of at least 1 000 000 000 only.
bool isValidDocumentCounter(const QString& value);

}  // namespace zborn
