#include "core/config/Rounding.h"

namespace zborn {

QString ZeroPad(const QString& text, int width) {
    const QString t = text.trimmed();
    return t.size() >= width ? t : QString(width - t.size(), u'0') + t;
}

}  // namespace zborn
