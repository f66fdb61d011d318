#include "core/format/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

#include "core/store/Record.h"

namespace zborn {

namespace {

// Czech numbers: decimal comma, thousands grouped by a no-break space when asked for.
const QLocale& czech(bool grouped) {
    static const QLocale withGroups(QLocale::Czech, QLocale::Czechia);
    static const QLocale withoutGroups = [] {
        QLocale cs(QLocale::Czech, QLocale::Czechia);
        cs.setNumberOptions(QLocale::OmitGroupSeparator);
        return cs;
    }();
    return grouped ? withGroups : withoutGroups;
}

}  // namespace

QString formatNumber(double value, const char* display) {
    const QString format = display ? QString::fromLatin1(display) : QString();
    if (format.isEmpty()) {
        return czech(false).toString(value, 'g', 15);
    }
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const QString out = czech(format.contains(u',')).toString(std::abs(value), 'f', decimals);
    // "-0,00" reads as a fault; a value that rounds to zero is shown unsigned.
    const bool zero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && !zero ? u'-' + out : out;
}

QString fixedNumber(double value, int decimals, int width) {
    return czech(false).toString(value, 'f', decimals).rightJustified(width, u' ');
}

QString formatValue(const FieldDef& field, const QVariant& value) {
    switch (field.type) {
        case FieldType::Text:
            return value.toString();
        case FieldType::Float:
            return value.isNull() ? QString() : formatNumber(value.toDouble(), field.display);
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::AutoInc:
            return value.isNull() ? QString() : QString::number(value.toLongLong());
        case FieldType::Date: {
            const QDate d = variantToDate(value);
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        case FieldType::Time: {
            const QTime t = variantToTime(value);
            return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
        }
        case FieldType::DateTime: {
            const QDateTime dt = variantToDateTime(value);
            return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
        }
        case FieldType::Boolean:
            return variantToBool(value) ? QStringLiteral("Ano") : QStringLiteral("Ne");
    }
    return value.toString();
}

bool parseNumber(const QString& text, double* value) {
    QString t = text.trimmed();
    t.remove(u' ');
    t.remove(u'\u00a0');
    t.replace(u',', u'.');
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) {
        *value = v;
    }
    return ok;
}

}  // namespace zborn
