#include "masterdata/CodeLists.h"

#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "core/store/Guarded.h"

namespace zborn {

namespace {

const CodeList kLists[] = {
    {"SDR", "SDR_SKU", "SDR_NAC", 3}, {"SSK", "SSK_SKU", "SSK_NAC", 3},
    {"SPK", "SPK_SKU", "SPK_NAC", 3}, {"SVR", "SVR_CIS", "SVR_NAC", 0},
    {"MJE", "MJE_TYP", "MJE_NAC", 0}, {"KAL", "KAL_TYP", "KAL_NAC", 0},
    {"FIN", "FIN_TYP", "FIN_NAC", 0}, {"BPT", "BPT_KOD", "BPT_NAC", 0},
    {"ESK", "ESK_SKU", "ESK_NAC", 3}, {"ESL", "ESL_TYP", "ESL_NAC", 0},
    {"CEN", "CEN_KOD", "CEN_NAC", 1}, {"FUH", "FUH_FUH", "FUH_NAC", 1},
    {"FDO", "FDO_FDO", "FDO_NAC", 1},
};

}  // namespace

QVariantMap storedFieldsOf(const char* prefix, const QVariantMap& values) {
    const TableDef& t = schema::get(QString::fromLatin1(prefix));
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef* f = t.field(it.key());
        if (f && !f->isCalculated() && f->type != FieldType::AutoInc) {
            out.insert(f->qname(), it.value());
        }
    }
    return out;
}

const CodeList* codeList(const char* prefix) {
    for (const CodeList& l : kLists) {
        if (qstricmp(l.prefix, prefix) == 0) {
            return &l;
        }
    }
    return nullptr;
}

bool codeExists(TData& d, const CodeList& list, const QString& code) {
    return d.db
        .selectOne(QStringLiteral("SELECT %1 FROM {%2} WHERE %1 = ?")
                       .arg(QLatin1String(list.keyField), QLatin1String(list.prefix)),
                   {code}, "codeExists")
        .has_value();
}

bool ZapisKodu(TData& d, const CodeList& list, const QString& originalCode,
               const QVariantMap& values) {
    const QString key = QString::fromLatin1(list.keyField);
    const QString code = values.value(key).toString().trimmed();
    if (code.isEmpty() || (list.codeLength > 0 && code.size() != list.codeLength)) {
        return false;
    }
    return inTransaction(d, [&] {
        QVariantMap v = storedFieldsOf(list.prefix, values);
        v.insert(key, code);
        if (code != originalCode && codeExists(d, list, code)) {
            // A second entry with the same code would make every look-up of it ambiguous.
            return QStringLiteral("Tento kód již existuje !");
        }
        if (originalCode.isEmpty()) {
            d.db.insert(list.prefix, v, "ZapisKodu");
        } else {
            d.db.update(list.prefix, v, key + QStringLiteral(" = ?"), {originalCode}, "ZapisKodu");
        }
        return QString();
    });
}

QString NovyTypKalkulace(TData& d, const QVariantMap& values) {
    return issueCode(d, "CIS_KAL", 3, [&](const QString& number) {
        QVariantMap v = storedFieldsOf("KAL", values);
        v.insert(QStringLiteral("KAL_TYP"), number);
        d.db.insert("KAL", v, "NovyTypKalkulace");
    });
}

bool SmazaniFinOperace(TData& d, const QString& typ) {
    return inTransaction(d, [&] {
        if (d.db.selectOne(QStringLiteral("SELECT PLA_TYP FROM {PLA} WHERE PLA_TYP = ? LIMIT 1"),
                           {typ}, "SmazaniFinOperace")) {
            return QStringLiteral("Nelze vymazat - použito v pokladně !");
        }
        d.db.remove("FIN", QStringLiteral("FIN_TYP = ?"), {typ}, "SmazaniFinOperace");
        return QString();
    });
}

}  // namespace zborn
