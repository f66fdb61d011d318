#pragma once
// The checks of IČO, DIČ, bank account, IBAN and EAN fields in the editors. A refused text is
// named in a message and the field keeps the focus; a value the record already held when the
// editor opened passes unchanged, so old data still opens and saves.

#include <QString>
#include <functional>

class QLineEdit;

namespace zborn {

class RecordEditor;
class TData;

// True when the text passes `problem` or is what the record held; otherwise says what is wrong.
bool checkTyped(TData& data, const RecordEditor& editor, QLineEdit* edit, const QString& label,
                const std::function<QString(const QString&)>& problem);

void addIcoCheck(TData& data, RecordEditor& editor, QLineEdit* ico, const QString& label);
void addDicCheck(TData& data, RecordEditor& editor, QLineEdit* dic, QLineEdit* ico,
                 const QString& label);
// The IBAN of a good account is offered in `iban` (when given) unless that holds a foreign one.
void addAccountCheck(TData& data, RecordEditor& editor, QLineEdit* account, QLineEdit* iban,
                     const QString& label);
void addIbanCheck(TData& data, RecordEditor& editor, QLineEdit* iban, QLineEdit* account,
                  const QString& label);
void addEanCheck(TData& data, RecordEditor& editor, QLineEdit* ean, const QString& label);

}  // namespace zborn
