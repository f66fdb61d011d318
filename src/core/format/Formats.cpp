#include "core/format/Formats.h"

#include <QRegularExpression>

#include "core/store/Record.h"

namespace zborn {

QString formatNumber(double value, const char* display) {
    const QString format = display ? QString::fromLatin1(display) : QString();
    if (format.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const bool grouped = format.contains(u',');
    QString digits = QString::number(std::abs(value), 'f', decimals);
    QString whole = digits.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    if (grouped) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
            whole.insert(i, u'\u00a0');
        }
    }
    QString out = whole;
    if (decimals > 0) {
        out += u',' + fraction;
    }
    // "-0,00" reads as a fault; a value that rounds to zero is shown unsigned.
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && !zero ? u'-' + out : out;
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
