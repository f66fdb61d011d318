#pragma once
// The code-list screens: each list with its small editor, used from the menu and as the pick list
// of lookup fields; plus the code field that validates against a list when it is left.

#include <QString>
#include <optional>

class QWidget;

namespace zborn {

class CodeField;
class RecordEditor;
class TData;

// Opens the list of a code table ("SDR", "SSK", ...) for maintenance.
void openCodeList(TData& d, QWidget* parent, const char* prefix);
// Opens the list in pick mode on the typed code (its first entry for an unknown code).
std::optional<QString> pickCode(TData& d, QWidget* parent, const char* prefix,
                                const QString& start);
// A field of `editor` validated against the list: an unknown code opens the list, a pick replaces
// the text and a cancel refuses the field; an empty field is accepted when `emptyAllowed`.
CodeField* addCodeListField(TData& d, RecordEditor& editor, const QString& label,
                            const QString& field, const char* prefix, bool emptyAllowed = true);

}  // namespace zborn
