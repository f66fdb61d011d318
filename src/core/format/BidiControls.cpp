#include "core/format/BidiControls.h"

#include <algorithm>

namespace zborn {

namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

}  // namespace

QString withoutBidiControls(const QString& text) {
    const auto found = std::find_if(text.cbegin(), text.cend(),
                                    [](QChar c) { return isBidiControl(c.unicode()); });
    if (found == text.cend()) {
        return text;  // the usual case: no copy
    }
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isBidiControl(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

}  // namespace zborn
