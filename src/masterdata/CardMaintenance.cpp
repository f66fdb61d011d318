#include "masterdata/CardMaintenance.h"

#include "core/config/TData.h"
#include "core/schema/Schema.h"
#include "core/store/Guarded.h"

namespace zborn {

namespace {

// The journals: a record in any of them means the card has moved and cannot be removed.
struct Journal {
    const char* prefix;
    const char* kavField;
    const char* docField;
    const char* order;
};
const Journal kJournals[] = {
    {"DEN", "DEN_KAV", "DEN_DOK", "DEN_IND, DEN_RAD"},
    {"DEP", "DEN_KAV", "DEN_DOK", "DEN_IND, DEN_RAD"},
    {"ZAP", "ZAP_KAV", "ZAP_DOK", "ZAP_RAD"},
};

bool isJournal(const char* prefix) {
    for (const Journal& j : kJournals) {
        if (qstricmp(j.prefix, prefix) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::vector<CardNumberField>& cardNumberFields() {
    static const std::vector<CardNumberField> fields = [] {
        std::vector<CardNumberField> out;
        out.push_back({"SOR", QStringLiteral("SOR_KAV")});
        for (const TableDef& t : schema::tables()) {
            if (qstrcmp(t.prefix, "SOR") == 0) {
                continue;
            }
            for (const FieldDef& f : t.fields) {
                if (!f.isCalculated() && f.type == FieldType::Text &&
                    f.qname().endsWith(QLatin1String("_KAV"))) {
                    out.push_back({t.prefix, f.qname()});
                }
            }
        }
        return out;
    }();
    return fields;
}

bool ZmenaCisla(TData& d, const QString& newKav, const QString& oldKav) {
    if (newKav.trimmed().size() != 6 || oldKav.trimmed().size() != 6) {
        return false;
    }
    return inTransaction(d, [&] {
        if (d.db.selectOne(
                QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_KAV = ?") + d.db.forUpdate(),
                {newKav}, "ZmenaCisla")) {
            return QStringLiteral("Nelze - nové číslo již existuje");
        }
        for (const CardNumberField& f : cardNumberFields()) {
            d.db.update(f.prefix, {{f.field, newKav}}, f.field + QStringLiteral(" = ?"), {oldKav},
                        "ZmenaCisla");
        }
        return QString();
    });
}

bool KartaDelete(TData& d, const QString& kav) {
    QString message;
    bool removed = false;
    try {
        Transaction tx(d.db);
        // Locking the item keeps a posting of another station out until the removal is done.
        const auto item =
            d.db.selectOne(QStringLiteral("SELECT SOR_KAV, SOR_NAC FROM {SOR} WHERE SOR_KAV = ?") +
                               d.db.forUpdate(),
                           {kav}, "KartaDelete");
        if (!item) {
            return false;
        }
        for (const Journal& j : kJournals) {
            const auto moved = d.db.selectOne(
                QStringLiteral("SELECT %1 FROM {%2} WHERE %3 = ? ORDER BY %4 LIMIT 1")
                    .arg(QLatin1String(j.docField), QLatin1String(j.prefix),
                         QLatin1String(j.kavField), QLatin1String(j.order)),
                {kav}, "KartaDelete");
            if (moved) {
                message = QStringLiteral("Kartu ") + kav +
                          QStringLiteral(" nelze odstranit, protože má pohyb na dokladu ") +
                          moved->text(QString::fromLatin1(j.docField));
                break;
            }
        }
        if (message.isEmpty()) {
            // Everything else that names the card goes with it, the item last: a number that is
            // free again must not inherit old lines or discounts.
            const auto& fields = cardNumberFields();
            for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
                if (!isJournal(it->prefix)) {
                    d.db.remove(it->prefix, it->field + QStringLiteral(" = ?"), {kav},
                                "KartaDelete");
                }
            }
            tx.commit();
            removed = true;
            message = QStringLiteral("Karta ") + kav + QLatin1Char(' ') +
                      item->text(QStringLiteral("SOR_NAC")) + QStringLiteral(" odstraněna ");
        }
    } catch (const StoreError& e) {
        message = e.userMessage();
    }
    d.user().message(message);
    return removed;
}

QStringList discontinuedCards(TData& d) {
    QStringList out;
    const FieldDef* old = schema::get(u"SOR").field(u"SOR_OLD");
    for (const Record& r :
         d.db.select(QStringLiteral("SELECT SOR_KAV FROM {SOR} WHERE SOR_OLD = ? ORDER BY SOR_KAV"),
                     {d.db.toStored(*old, true)}, "discontinuedCards")) {
        out << r.text(QStringLiteral("SOR_KAV"));
    }
    return out;
}

int OdstraneniVyrazenychKaret(TData& d) {
    QStringList cards;
    try {
        cards = discontinuedCards(d);
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return 0;
    }
    const QString question =
        QStringLiteral("Bylo nalezeno %1 karet k odstranění, skutečně odstranit ?")
            .arg(cards.size());
    if (d.user().question(question, {UserSeam::Button::Yes, UserSeam::Button::No}) !=
        UserSeam::Button::Yes) {
        return 0;
    }
    int removed = 0;
    d.user().progressStart(QStringLiteral("Odstranění vyřazených karet"), int(cards.size()));
    for (int i = 0; i < cards.size(); ++i) {
        if (KartaDelete(d, cards[i])) {
            ++removed;
        }
        d.user().progressStep(i + 1);
    }
    d.user().progressEnd();
    return removed;
}

}  // namespace zborn
