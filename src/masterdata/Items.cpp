#include "masterdata/Items.h"

#include <QDate>

#include "core/config/Rounding.h"
#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "core/store/Guarded.h"

namespace zborn {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

bool cardExists(TData& d, const QString& kav) {
    return d.db
        .selectOne(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_KAV = ?"), {kav},
                   "cardExists")
        .has_value();
}

// The card's record from the editor's values.
QVariantMap cardRecord(const QVariantMap& values, const QString& kav) {
    QVariantMap card;
    for (const QString& f : itemEditorFields()) {
        if (values.contains(f)) {
            card.insert(f, values.value(f));
        }
    }
    card.insert(QStringLiteral("SOR_KAV"), kav);
    return card;
}

void insertCard(TData& d, const QVariantMap& values, const QString& kav) {
    d.db.insert("SOR", cardRecord(values, kav), "NovaKarta");
    const QString first = ZeroPad(QStringLiteral("1"), d.variantNumberWidth);
    if (!d.db.selectOne(
            QStringLiteral("SELECT SKL_KAV FROM {SKL} WHERE SKL_KAV = ? AND SKL_IND = ?"),
            {kav, first}, "NovaKarta")) {
        QVariantMap variant = newVariantDefaults(kav, first);
        variant.insert(QStringLiteral("SKL_POZ"),
                       QStringLiteral("Založeno ") +
                           QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        variant.insert(QStringLiteral("SKL_SNC"),
                       values.value(QStringLiteral("SKL_SNC")).toDouble());
        d.db.insert("SKL", variant, "NovaKarta");
    }
}

}  // namespace

const QStringList& itemEditorFields() {
    static const QStringList fields{
        s("SOR_KAV"), s("SOR_NAC"), s("SOR_ALI"), s("SOR_VYR"), s("SOR_DAN"), s("SOR_MJE"),
        s("SOR_MJK"), s("SOR_MJ2"), s("SOR_OBJ"), s("SOR_HMO"), s("SOR_MIN"), s("SOR_BAL"),
        s("SOR_DRU"), s("SOR_SKU"), s("SOR_PSK"), s("SOR_EAN"), s("SOR_SKL"), s("SOR_OLD"),
        s("SOR_KOM"), s("SOR_UPV"), s("SOR_OUT"), s("SOR_KDO"), s("SOR_KVY"), s("SOR_POZ"),
        s("SOR_PC1"), s("SOR_PC2"), s("SOR_PC3"), s("SOR_PC4"), s("SOR_PC5"), s("SOR_SLE")};
    return fields;
}

const QStringList& itemChangeFields() {
    static const QStringList fields{
        s("SOR_NAC"), s("SOR_VYR"), s("SOR_MJE"), s("SOR_OBJ"), s("SOR_HMO"), s("SOR_BAL"),
        s("SOR_DRU"), s("SOR_SKU"), s("SOR_PSK"), s("SOR_EAN"), s("SOR_POZ"), s("SOR_OLD"),
        s("SOR_KOM"), s("SOR_UPV"), s("SOR_OUT"), s("SOR_MIN"), s("SOR_SLE"), s("SOR_KDO"),
        s("SOR_KVY"), s("SOR_ALI"), s("SOR_MJK"), s("SOR_MJ2")};
    return fields;
}

QVariantMap newCardDefaults(TData& d) {
    const QString unit = d.settings.userRequestType == 3 ? s("m3") : s("ks");
    return {{s("SOR_KAV"), QString()}, {s("SOR_NAC"), QString()}, {s("SOR_DAN"), d.settings.dan22},
            {s("SOR_MJE"), unit},      {s("SOR_MJK"), 1.0},       {s("SOR_MJ2"), s("ks")},
            {s("SOR_MIN"), 0.0},       {s("SOR_SLE"), 99.0},      {s("SKL_SNC"), 0.0},
            {s("SOR_SKL"), true}};
}

bool checkNewCardNumber(TData& d, const QString& text) {
    const QString kav = text.trimmed();
    if (kav.size() != 6) {
        d.user().message(QStringLiteral("Číslo není šestimístné !"));
        return false;
    }
    try {
        if (cardExists(d, kav)) {
            d.user().message(QStringLiteral("Toto číslo již existuje !"));
            return false;
        }
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return false;
    }
    return true;
}

QString NovaKarta(TData& d, const QVariantMap& values) {
    const bool named = !values.value(s("SOR_NAC")).toString().trimmed().isEmpty();
    if (d.settings.isAutoCisSor) {
        // The number is consumed even when the card cannot be created, as the counter moves at
        // "Zapiš"; a number already taken by a typed card is skipped the same way.
        bool created = false;
        const QString kav = issueCode(
            d, "CIS_SOR", 6,
            [&](const QString& number) {
                if (named && !cardExists(d, number)) {
                    insertCard(d, values, number);
                    created = true;
                }
            },
            QStringLiteral("Kartu nelze založit."));
        return created ? kav : QString();
    }
    const QString kav = values.value(s("SOR_KAV")).toString().trimmed();
    if (kav.size() != 6 || !named) {
        return {};
    }
    try {
        Transaction tx(d.db);
        if (cardExists(d, kav)) {
            return {};
        }
        insertCard(d, values, kav);
        tx.commit();
        return kav;
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return {};
    }
}

bool ZmenaKarty(TData& d, const QString& kav, const QVariantMap& values) {
    QVariantMap changed;
    for (const QString& f : itemChangeFields()) {
        if (values.contains(f)) {
            changed.insert(f, values.value(f));
        }
    }
    return storeChecked(d, [&] {
        return d.db.update("SOR", changed, QStringLiteral("SOR_KAV = ?"), {kav}, "ZmenaKarty") > 0;
    });
}

QString nextVariantNumber(TData& d, const QString& kav) {
    // The highest number, not the last in key order: "99" sorts after "100" as text.
    qint64 highest = 0;
    for (const Record& r :
         d.db.select(QStringLiteral("SELECT SKL_IND FROM {SKL} WHERE SKL_KAV = ?"), {kav},
                     "nextVariantNumber")) {
        bool ok = false;
        const qint64 n = r.text(s("SKL_IND")).trimmed().toLongLong(&ok);
        if (ok && n > highest) {
            highest = n;
        }
    }
    return ZeroPad(QString::number(highest + 1), d.variantNumberWidth);
}

QVariantMap newVariantDefaults(const QString& kav, const QString& ind) {
    return {{s("SKL_KAV"), kav}, {s("SKL_IND"), ind},      {s("SKL_POC"), 0.0},
            {s("SKL_STA"), 0.0}, {s("SKL_MEN"), s("CZK")}, {s("SKL_KUR"), 1.0}};
}

bool NovaVarianta(TData& d, const QVariantMap& values) {
    const QString kav = values.value(s("SKL_KAV")).toString();
    const QString ind = values.value(s("SKL_IND")).toString().trimmed();
    if (ind.size() < 2) {
        return false;
    }
    return inTransaction(d, [&] {
        if (d.db.selectOne(
                QStringLiteral("SELECT SKL_IND FROM {SKL} WHERE SKL_KAV = ? AND SKL_IND = ?"),
                {kav, ind}, "NovaVarianta")) {
            return QStringLiteral("Toto číslo již existuje !");
        }
        // The opening stock is the new variant's stock, so that stock = opening + journal holds.
        const auto card = d.db.selectOne(
            QStringLiteral("SELECT SOR_SKL FROM {SOR} WHERE SOR_KAV = ?") + d.db.forUpdate(), {kav},
            "NovaVarianta");
        const bool tracked = card && card->boolean(s("SOR_SKL"));
        const double opening = tracked ? values.value(s("SKL_POC")).toDouble() : 0.0;
        QVariantMap record = values;
        record.insert(s("SKL_IND"), ind);
        record.insert(s("SKL_STA"), opening);
        d.db.insert("SKL", record, "NovaVarianta");
        if (opening != 0.0) {
            d.db.exec(QStringLiteral("UPDATE {SOR} SET SOR_STA = SOR_STA + ? WHERE SOR_KAV = ?"),
                      {opening, kav}, "NovaVarianta");
        }
        return QString();
    });
}

}  // namespace zborn
