#include "core/store/Record.h"

namespace zborn {

QDate variantToDate(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        return v.toDateTime().date();
    }
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QTime variantToTime(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.typeId() == QMetaType::QTime) {
        return v.toTime();
    }
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

QDateTime variantToDateTime(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.typeId() == QMetaType::QDateTime) {
        return v.toDateTime();
    }
    QString s = v.toString();
    s.replace(u'T', u' ');
    return QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool variantToBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool();
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s == QLatin1String("1") ||
               s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toLongLong() != 0;
}

QVariant Record::value(const QString& field) const {
    return r_.value(field);
}

QString Record::text(const QString& field) const {
    return r_.value(field).toString();
}

double Record::number(const QString& field) const {
    return r_.value(field).toDouble();
}

qint64 Record::integer(const QString& field) const {
    return r_.value(field).toLongLong();
}

bool Record::boolean(const QString& field) const {
    return variantToBool(r_.value(field));
}

QDate Record::date(const QString& field) const {
    return variantToDate(r_.value(field));
}

QTime Record::time(const QString& field) const {
    return variantToTime(r_.value(field));
}

QDateTime Record::dateTime(const QString& field) const {
    return variantToDateTime(r_.value(field));
}

}  // namespace zborn
