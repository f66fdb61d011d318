#pragma once
// The code lists that cards, customers and documents refer to: their tables, key and name fields,
// the length a typed code must have, and the writes that number or refuse their entries.

#include <QString>
#include <QVariantMap>

namespace zborn {

class TData;

struct CodeList {
    const char* prefix;
    const char* keyField;
    const char* nameField;
    int codeLength;  // a typed code must have exactly this many characters; 0: any
};

// The list of a table prefix ("SDR", "SSK", "SPK", "SVR", "MJE", "KAL", "FIN", "BPT", "ESK",
// "ESL", "CEN", "FUH", "FDO"); nullptr for another table.
const CodeList* codeList(const char* prefix);

// The values that are stored fields of the table (editors carry labels and helper values too).
QVariantMap storedFieldsOf(const char* prefix, const QVariantMap& values);

// True when the code is in the list's table.
bool codeExists(TData& d, const CodeList& list, const QString& code);

// Appends (`originalCode` empty) or changes an entry; refused with a message when the code has the
// wrong length or is already taken by another entry.
bool ZapisKodu(TData& d, const CodeList& list, const QString& originalCode,
               const QVariantMap& values);

// A new price-calculation type numbered from CIS_KAL (3 digits); empty on failure.
QString NovyTypKalkulace(TData& d, const QVariantMap& values);

// Deletes a cash-book operation type unless the cash book uses it ("Nelze vymazat - použito v
// pokladně !").
bool SmazaniFinOperace(TData& d, const QString& typ);

}  // namespace zborn
