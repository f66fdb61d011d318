#include "core/auth/Rights.h"

#include <QHash>

#include "core/config/TData.h"

namespace zborn {

namespace {

// The entries of one code, by right.
QHash<QString, bool> entriesOf(TData& d, const QString& code) {
    QHash<QString, bool> out;
    if (code.isEmpty()) {
        return out;
    }
    for (const Record& r :
         d.db.select(QStringLiteral("SELECT URS_URT, URS_URS FROM {URS} WHERE URS_KOD = ? "
                                    "ORDER BY ROW_ID"),
                     {code}, "rightsList")) {
        const QString right = r.text(QStringLiteral("URS_URT"));
        if (!out.contains(right)) {
            out.insert(right, r.integer(QStringLiteral("URS_URS")) > 0);
        }
    }
    return out;
}

}  // namespace

std::vector<RightRow> rightsList(TData& d, const QString& userCode, const QString& groupCode) {
    const QHash<QString, bool> group = entriesOf(d, groupCode);
    const QHash<QString, bool> own = entriesOf(d, userCode);
    std::vector<RightRow> rows;
    for (const Record& r :
         d.db.select(QStringLiteral("SELECT URT_KOD, URT_NAC FROM {URT} ORDER BY ROW_ID"), {},
                     "rightsList")) {
        RightRow row;
        row.code = r.text(QStringLiteral("URT_KOD"));
        row.name = r.text(QStringLiteral("URT_NAC"));
        row.granted = group.value(row.code, false);
        if (own.contains(row.code)) {
            row.fromUser = true;
            row.granted = own.value(row.code);
        }
        rows.push_back(row);
    }
    return rows;
}

void setRight(TData& d, const QString& code, const QString& rightCode, bool grant) {
    Transaction tx(d.db);
    const int value = grant ? 1 : 0;
    if (d.db.update("URS", {{QStringLiteral("URS_URS"), value}},
                    QStringLiteral("URS_URT = ? AND URS_KOD = ?"), {rightCode, code},
                    "setRight") == 0) {
        d.db.insert("URS",
                    {{QStringLiteral("URS_KOD"), code},
                     {QStringLiteral("URS_URT"), rightCode},
                     {QStringLiteral("URS_URS"), value}},
                    "setRight");
    }
    tx.commit();
}

void removeUserRight(TData& d, const QString& userCode, const QString& rightCode) {
    d.db.remove("URS", QStringLiteral("URS_URT = ? AND URS_KOD = ?"), {rightCode, userCode},
                "removeUserRight");
}

}  // namespace zborn
