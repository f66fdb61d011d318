#include "core/store/TableNames.h"

#include "core/schema/Schema.h"

namespace zborn {

QString TableNames::name(QStringView prefix) const {
    const TableDef& t = schema::get(prefix);
    const QString declared = QString::fromLatin1(t.declaredName);
    switch (t.naming) {
        case Naming::PerUnit:
            return declared.left(3) + suffix_;
        case Naming::Shared:
        case Naming::Fixed:
            return declared;
    }
    return declared;
}

QString TableNames::expand(const QString& text) const {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{' && i + 4 < text.size() && text[i + 4] == u'}') {
            out += name(QStringView(text).mid(i + 1, 3));
            i += 4;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace zborn
