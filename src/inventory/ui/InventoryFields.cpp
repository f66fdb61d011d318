#include "inventory/ui/InventoryFields.h"

#include <QLineEdit>

#include "core/config/TData.h"
#include "core/format/Formats.h"
#include "core/ui/FieldChecks.h"
#include "masterdata/CodeLists.h"
#include "masterdata/ui/TCiselniky.h"

namespace zborn {

CodeField* codeListField(TData& d, QWidget* parent, const char* prefix, bool emptyAllowed) {
    const CodeList* codes = codeList(prefix);
    return new CodeField(
        [&d, codes, emptyAllowed](const QString& text) {
            const QString code = text.trimmed();
            if (code.isEmpty()) {
                return emptyAllowed;
            }
            return codes && codeExists(d, *codes, code);
        },
        [&d, parent, prefix](const QString& text) { return pickCode(d, parent, prefix, text); },
        parent);
}

bool typedNumber(const QLineEdit* edit, double* value) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    return parseNumber(text, value);
}

QString shownAmount(double value) {
    return formatNumber(value, "0.00");
}

}  // namespace zborn
