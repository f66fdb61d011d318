#include "stock/DocumentNotes.h"

#include "core/config/TData.h"
#include "core/schema/Schema.h"

namespace zborn {

namespace {

// A record holds as much of a line as its text field; the rest is carried on, not cut off.
QStringList toRecordTexts(const QStringList& lines) {
    const int width = schema::get(u"POZ").field(u"POZ_TEX")->width;
    QStringList out;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            out << line;
        }
        for (qsizetype at = 0; at < line.size(); at += width) {
            out << line.mid(at, width);
        }
    }
    return out;
}

}  // namespace

QStringList GetPoznamky(TData& d, const QString& number) {
    QStringList lines;
    Rows q = d.db.exec(QStringLiteral("SELECT POZ_TEX FROM {POZ} WHERE POZ_DOK = ? "
                                      "ORDER BY POZ_DOK, ROW_ID"),
                       {number.trimmed()}, "GetPoznamky");
    while (q.next()) {
        lines << q.value(0).toString();
    }
    return lines;
}

bool ZapisPoznamky(TData& d, const QString& number, const QStringList& lines) {
    const QString doc = number.trimmed();
    const QStringList texts = toRecordTexts(lines);
    QString failure;
    try {
        Transaction tr(d.db);
        QList<qint64> stored;
        Rows q = d.db.exec(QStringLiteral("SELECT ROW_ID FROM {POZ} WHERE POZ_DOK = ? "
                                          "ORDER BY POZ_DOK, ROW_ID") +
                               d.db.forUpdate(),
                           {doc}, "ZapisPoznamky");
        while (q.next()) {
            stored << q.value(0).toLongLong();
        }
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const QString text = i < texts.size() ? texts.at(i) : QString();
            d.db.update("POZ", {{QStringLiteral("POZ_TEX"), text}}, QStringLiteral("ROW_ID = ?"),
                        {stored.at(i)}, "ZapisPoznamky");
        }
        for (qsizetype i = stored.size(); i < texts.size(); ++i) {
            d.db.insert(
                "POZ", {{QStringLiteral("POZ_DOK"), doc}, {QStringLiteral("POZ_TEX"), texts.at(i)}},
                "ZapisPoznamky");
        }
        tr.commit();
        return true;
    } catch (const StoreError& e) {
        failure = e.userMessage();
    }
    d.user().message(failure);
    return false;
}

}  // namespace zborn
