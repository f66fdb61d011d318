#pragma once
// One fetched record with typed reading that hides how each engine returns booleans, dates and
// times (SQLite as integers and ISO text, PostgreSQL as native values).

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>

namespace zborn {

class Record {
public:
    Record() = default;
    explicit Record(const QSqlRecord& r) : r_(r) {}

    bool contains(const QString& field) const { return r_.indexOf(field) >= 0; }
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    double number(const QString& field) const;
    qint64 integer(const QString& field) const;
    bool boolean(const QString& field) const;
    QDate date(const QString& field) const;
    QTime time(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    const QSqlRecord& raw() const { return r_; }

private:
    QSqlRecord r_;
};

// Typed conversions of a stored value, shared with the grid models.
QDate variantToDate(const QVariant& v);
QTime variantToTime(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
bool variantToBool(const QVariant& v);

}  // namespace zborn
