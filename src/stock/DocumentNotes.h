#pragma once
// The notes of a document: lines of text in POZ0001, one record per line. A note's records are
// never deleted; a shorter note leaves the records it no longer needs empty.

#include <QString>
#include <QStringList>

namespace zborn {

class TData;

// One line per stored record of the document (number trimmed), in stored order.
QStringList GetPoznamky(TData& d, const QString& number);

// Stores edited notes: the existing records are overwritten in order, the ones left over get an
// empty text, further lines are appended. A line longer than a record goes on in the next
// record. One transaction; false after a message when it fails.
bool ZapisPoznamky(TData& d, const QString& number, const QStringList& lines);

}  // namespace zborn
