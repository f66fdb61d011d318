#include "masterdata/Partners.h"

#include <QDate>

#include "core/config/Rounding.h"
#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "masterdata/CodeLists.h"
#include "core/store/Guarded.h"

namespace zborn {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The customer's terms that branches copy: EXT_ field -> POS_ field.
const std::pair<const char*, const char*> kBranchTerms[] = {
    {"EXT_TY1", "POS_TY1"}, {"EXT_TY2", "POS_TY2"}, {"EXT_SPL", "POS_SPL"},
    {"EXT_CEN", "POS_CEN"}, {"EXT_FUH", "POS_FUH"}, {"EXT_FDO", "POS_FDO"},
};

}  // namespace

QVariantMap newCustomerDefaults(TData& d, bool stamps) {
    QVariantMap v{{s("EXT_POB"), d.settings.prodejna}};
    if (const auto mask = d.db.selectOne(QStringLiteral("SELECT * FROM {MAS} ORDER BY ROW_ID"), {},
                                         "newCustomerDefaults")) {
        for (const char* f :
             {"EXT_TY1", "EXT_TY2", "EXT_SPL", "EXT_CEN", "EXT_FUH", "EXT_FDO", "EXT_UVM"}) {
            v.insert(s(f), mask->value(s(f)));
        }
    }
    if (stamps) {
        v.insert(s("EXT_POR"), QDate::currentDate());
        v.insert(s("EXT_AKT"), QDate::currentDate());
    }
    return v;
}

bool checkCustomerName(TData& d, const QString& name) {
    if (name.trimmed().isEmpty()) {
        d.user().message(QStringLiteral("Název firmy je prázdný !!!"));
        return false;
    }
    return true;
}

QString dicFromIco(const QString& ico, const QString& dic) {
    if (!dic.trimmed().isEmpty() || ico.trimmed().isEmpty()) {
        return dic;
    }
    return QStringLiteral("CZ") + ico.trimmed();
}

QString NovyOdberatel(TData& d, const QVariantMap& values) {
    if (!checkCustomerName(d, values.value(s("EXT_NAC")).toString())) {
        return {};
    }
    return issueCode(
        d, "CIS_ODB", 7,
        [&](const QString& number) {
            QVariantMap customer = storedFieldsOf("EXT", values);
            customer.insert(s("EXT_KOD"), number);
            customer.insert(s("EXT_CIS"), 1);
            QVariantMap branch{{s("POS_HLA"), number},
                               {s("POS_KOD"), s("001")},
                               {s("POS_FIR"), customer.value(s("EXT_NAC"))},
                               {s("POS_ULI"), customer.value(s("EXT_ULI"))},
                               {s("POS_MES"), customer.value(s("EXT_MES"))},
                               {s("POS_PSC"), customer.value(s("EXT_PSC"))},
                               {s("POS_POC"), QDate::currentDate()}};
            for (const auto& [ext, pos] : kBranchTerms) {
                branch.insert(s(pos), customer.value(s(ext)));
            }
            d.db.insert("EXP", branch, "NovyOdberatel");
            d.db.insert("EXT", customer, "NovyOdberatel");
        },
        QStringLiteral("Odběratele se nepodařilo založit."));
}

bool ZmenaOdberatele(TData& d, const QString& kod, const QVariantMap& values) {
    if (!checkCustomerName(d, values.value(s("EXT_NAC")).toString())) {
        return false;
    }
    QVariantMap customer = storedFieldsOf("EXT", values);
    customer.remove(s("EXT_KOD"));
    customer.remove(s("EXT_CIS"));
    customer.insert(s("EXT_POB"), d.settings.prodejna);
    customer.insert(s("EXT_AKT"), QDate::currentDate());
    return storeChecked(d, [&] {
        return d.db.update("EXT", customer, QStringLiteral("EXT_KOD = ?"), {kod},
                           "ZmenaOdberatele") > 0;
    });
}

QVariantMap newBranchDefaults(TData& d, const QString& customer) {
    const auto c = d.db.selectOne(QStringLiteral("SELECT * FROM {EXT} WHERE EXT_KOD = ?"),
                                  {customer}, "newBranchDefaults");
    if (!c) {
        return {};
    }
    QVariantMap v{{s("POS_HLA"), customer}, {s("POS_POB"), d.settings.prodejna}};
    for (const auto& [ext, pos] : kBranchTerms) {
        v.insert(s(pos), c->value(s(ext)));
    }
    return v;
}

QString NovaPobocka(TData& d, const QString& customer, const QVariantMap& values) {
    if (values.value(s("POS_FIR")).toString().trimmed().isEmpty()) {
        return {};
    }
    try {
        Transaction tx(d.db);
        const auto c = d.db.selectOne(
            QStringLiteral("SELECT EXT_CIS FROM {EXT} WHERE EXT_KOD = ?") + d.db.forUpdate(),
            {customer}, "NovaPobocka");
        if (!c) {
            return {};
        }
        const qint64 next = c->integer(s("EXT_CIS")) + 1;
        const QString code = ZeroPad(QString::number(next), 3);
        d.db.update("EXT", {{s("EXT_CIS"), next}}, QStringLiteral("EXT_KOD = ?"), {customer},
                    "NovaPobocka");
        QVariantMap branch = storedFieldsOf("EXP", values);
        branch.insert(s("POS_HLA"), customer);
        branch.insert(s("POS_KOD"), code);
        branch.insert(s("POS_POB"), d.settings.prodejna);
        branch.insert(s("POS_POC"), QDate::currentDate());
        d.db.insert("EXP", branch, "NovaPobocka");
        tx.commit();
        return code;
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return {};
    }
}

bool ZmenaPobocky(TData& d, const QString& customer, const QString& branch,
                  const QVariantMap& values) {
    QVariantMap v = storedFieldsOf("EXP", values);
    v.remove(s("POS_HLA"));
    v.remove(s("POS_KOD"));
    v.insert(s("POS_POB"), d.settings.prodejna);
    v.insert(s("POS_ZME"), QDate::currentDate());
    return storeChecked(d, [&] {
        return d.db.update("EXP", v, QStringLiteral("POS_HLA = ? AND POS_KOD = ?"),
                           {customer, branch}, "ZmenaPobocky") > 0;
    });
}

namespace {

bool writeDiscount(TData& d, const char* prefix, const char* customerField, const char* branchField,
                   const QString& customer, qint64 rowId, const QVariantMap& values) {
    QVariantMap v = storedFieldsOf(prefix, values);
    v.insert(s(customerField), customer);
    v.insert(s(branchField), s("000"));
    return storeChecked(d, [&] {
        if (rowId == 0) {
            d.db.insert(prefix, v, "ZapisSlevy");
        } else {
            d.db.update(prefix, v, QStringLiteral("ROW_ID = ?"), {rowId}, "ZapisSlevy");
        }
        return true;
    });
}

}  // namespace

bool ZapisSlevyKarta(TData& d, const QString& customer, qint64 rowId, const QVariantMap& values) {
    return writeDiscount(d, "SLK", "SLK_ODB", "SLK_ODP", customer, rowId, values);
}

bool ZapisSlevySkupina(TData& d, const QString& customer, qint64 rowId, const QVariantMap& values) {
    return writeDiscount(d, "SLS", "SLS_ODB", "SLS_ODP", customer, rowId, values);
}

QString NovyTypOdberatele(TData& d, const QVariantMap& values) {
    return issueCode(d, "CIS_ODT", 3, [&](const QString& number) {
        QVariantMap v = storedFieldsOf("ESK", values);
        v.insert(s("ESK_SKU"), number);
        d.db.insert("ESK", v, "NovyTypOdberatele");
    });
}

QString issueSupplierCode(TData& d) {
    return issueCode(d, "CIS_ODB", 6, {}, QStringLiteral("Zákazník uzamčen jinou stanicí"));
}

bool ZapisDodavatele(TData& d, const QVariantMap& values, bool isNew) {
    QVariantMap v = storedFieldsOf("DOD", values);
    const QString code = v.value(s("DOD_KOD")).toString();
    try {
        if (isNew) {
            v.insert(s("DOD_JED"), d.settings.prodejna);
            d.db.insert("DOD", v, "ZapisDodavatele");
        } else {
            v.remove(s("DOD_KOD"));
            v.remove(s("DOD_JED"));
            d.db.update("DOD", v, QStringLiteral("DOD_KOD = ?"), {code}, "ZapisDodavatele");
        }
        return true;
    } catch (const StoreError&) {
        d.user().message(QStringLiteral("Zákazník uzamčen jinou stanicí"));
        return false;
    }
}

}  // namespace zborn
