#include "core/numbering/Numbering.h"

#include "core/config/Rounding.h"
#include "core/config/TData.h"
#include "core/schema/Schema.h"

namespace zborn {

namespace {

// The counter's field, checked against the declaration so that only a real counter reaches SQL.
QString counterField(const char* counter) {
    const FieldDef* f = schema::get(u"CIS").field(QString::fromLatin1(counter));
    if (!f) {
        throw StoreError(QStringLiteral("numbering"),
                         QStringLiteral("neznámá číselná řada %1").arg(QLatin1String(counter)));
    }
    return f->qname();
}

qint64 readCounter(TData& d, const QString& field, QString* raw) {
    const auto r = d.db.selectOne(
        QStringLiteral("SELECT %1 FROM {CIS} ORDER BY ROW_ID").arg(field) + d.db.forUpdate(), {},
        "numbering");
    if (!r) {
        throw StoreError(QStringLiteral("numbering"), QStringLiteral("chybí záznam číselných řad"));
    }
    const QVariant v = r->value(field);
    *raw = v.toString().trimmed();
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    if (!ok) {
        throw StoreError(QStringLiteral("numbering"),
                         QStringLiteral("číselná řada %1 neobsahuje číslo").arg(field));
    }
    return qint64(n);
}

void writeCounter(TData& d, const QString& field, qint64 value) {
    const FieldDef* f = schema::get(u"CIS").field(field);
    const QVariant v =
        f->type == FieldType::Text ? QVariant(QString::number(value)) : QVariant(double(value));
    d.db.update("CIS", {{field, v}}, {}, {}, "numbering");
}

QString issue(TData& d, const char* counter, int width, const NumberedWrite& write, bool cashBook) {
    try {
        const QString field = counterField(counter);
        Transaction tx(d.db);
        QString raw;
        const qint64 current = readCounter(d, field, &raw);
        QString number;
        if (cashBook) {
            number = raw;
            writeCounter(d, field, current + 1);
        } else {
            writeCounter(d, field, current + 1);
            number = ZeroPad(QString::number(current + 1), width);
        }
        if (write) {
            write(number);
        }
        tx.commit();
        return number;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

QString issueDocumentNumber(TData& d, const char* counter, const NumberedWrite& write) {
    return issue(d, counter, 10, write, false);
}

QString issueCode(TData& d, const char* counter, int width, const NumberedWrite& write) {
    return issue(d, counter, width, write, false);
}

QString issueCashBookNumber(TData& d, const NumberedWrite& write) {
    return issue(d, "CIS_FIN", 0, write, true);
}

bool isValidDocumentCounter(const QString& value) {
    bool ok = false;
    const double n = value.trimmed().toDouble(&ok);
    return ok && n >= 1000000000.0;
}

}  // namespace zborn
