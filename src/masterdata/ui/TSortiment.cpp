#include "masterdata/ui/TSortiment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/auth/Login.h"
#include "core/config/TData.h"
#include "core/format/Formats.h"
#include "core/store/RecordLocks.h"
#include "core/ui/IdentityChecks.h"
#include "masterdata/CodeLists.h"
#include "masterdata/Items.h"
#include "masterdata/ui/TCiselniky.h"
#include "masterdata/ui/THledej.h"
#include "masterdata/ui/TPohyby.h"
#include "stock/Prices.h"

namespace zborn {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The search choices: caption, index, the field found.
struct Choice {
    const char* caption;
    const char* index;
    const char* field;
};
const Choice kChoices[] = {
    {"Hledej název položky sortimentu", "NAC", "SOR_NAC"},
    {"Hledej dle čísla karty sortimentu", "KAV", "SOR_KAV"},
    {"Hledej částku prodejní cenu ", "PC1", "SOR_PC1"},
    {"Hledej dle kódu dodavatele", "KDO", "SOR_KDO"},
    {"Hledej dle kódu výrobce", "KVY", "SOR_KVY"},
    {"Hledej dle aliasu názvu", "ALI", "SOR_ALI"},
    {"Hledej čarový kod sortimentu", "EAN", "SOR_EAN"},
};

std::vector<GridColumn> columns(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<GridColumn> out;
    for (const auto& [field, caption] : list) {
        out.push_back({s(field), caption ? s(caption) : QString()});
    }
    return out;
}

}  // namespace

QString catalogueOrder(TData& d, const QString& index) {
    const IndexDef* i = schema::get(u"SOR").index(index);
    if (!i || index == QLatin1String("NAC")) {
        return QStringLiteral("ORDER BY ") + d.db.nameOrder(s("SOR_NAC"));
    }
    QStringList fields;
    for (const char* f : i->fields) {
        fields << QString::fromLatin1(f);
    }
    return QStringLiteral("ORDER BY ") + fields.join(QStringLiteral(", "));
}

TEditaceSortimentu::TEditaceSortimentu(TData& data, bool isNew, QWidget* parent)
    : RecordEditor(data, s("Editace položky sortimentu"), "SOR", parent), d_(data), isNew_(isNew) {
    addTab(s("Základní údaje"));
    QLineEdit* kav = addText(s("Císlo položky skladu ( 6 čísel ) "), s("SOR_KAV"), 6);
    if (isNew) {
        addCheck(kav, [this, kav]() { return checkNewCardNumber(d_, kav->text()); });
    }
    kav->setEnabled(isNew && !data.settings.isAutoCisSor);
    addText(s("Název"), s("SOR_NAC"));
    addText(s("Alias pro hledání"), s("SOR_ALI"), 15);
    addCodeListField(data, *this, s("Výrobce"), s("SOR_VYR"), "SVR");
    addNumber(s("Sazba DPH"), s("SOR_DAN"));
    addCodeListField(data, *this, s("Měrná jednotka"), s("SOR_MJE"), "MJE");
    addNumber(s("Přepočítací koef. na druhou mj."), s("SOR_MJK"));
    addCodeListField(data, *this, s("Druhá měrná jednotka"), s("SOR_MJ2"), "MJE");
    addNumber(s("Objem v m3"), s("SOR_OBJ"));
    addNumber(s("Hmotnost v kg"), s("SOR_HMO"));
    addNumber(s("Minimální zásoba na skladě"), s("SOR_MIN"));
    addNumber(s("Počet kusů v základním balení"), s("SOR_BAL"));
    addTab(s("Ostatní údaje"));
    addCodeListField(data, *this, s("Druh sortimentu"), s("SOR_DRU"), "SDR");
    addCodeListField(data, *this, s("Skupina sortimentu"), s("SOR_SKU"), "SSK");
    addCodeListField(data, *this, s("Podskupina"), s("SOR_PSK"), "SPK");
    addEanCheck(data, *this, addText(s("EAN"), s("SOR_EAN")), s("EAN"));
    addCheck(s("Skladová položka"), s("SOR_SKL"))->setEnabled(isNew);
    addCheck(s("Vyřazeno z prodeje"), s("SOR_OLD"));
    addCheck(s("Komisní zboží"), s("SOR_KOM"));
    addCheck(s("Položka určena pro výrobu"), s("SOR_UPV"));
    addCheck(s("Zobrazovat při prodeji"), s("SOR_OUT"));
    addText(s("Kód dodavatele"), s("SOR_KDO"));
    addText(s("Kód výrobce"), s("SOR_KVY"));
    addText(s("Pozn."), s("SOR_POZ"));
    addTab(s("Ceny"));
    addNumber(s("Podkladová kalkulační cena"), s("CALC_BASE"));
    QLineEdit* type = addText(s("Typkalkulace"), s("CALC_TYPE"), 3);
    addCheck(type, [this, type]() {
        // An empty type leaves the prices as typed; a known one recalculates them.
        if (!type->text().trimmed().isEmpty()) {
            calculate();
        }
        return true;
    });
    if (isNew) {
        addNumber(s("Skladová ( nákupní ) cena"), s("SKL_SNC"));
    }
    const char* prices[] = {"Cena ceník A", "Cena ceník B", "Cena ceník C", "Cena ceník D",
                            "Cena ceník E"};
    for (int i = 0; i < 5; ++i) {
        addNumber(s(prices[i]), QStringLiteral("SOR_PC%1").arg(i + 1));
    }
    addNumber(s("Max.sleva v % od ceník. ceny"), s("SOR_SLE"));
    // A new card starts in its number (in its name when numbered automatically), a change in
    // the name.
    (isNew && kav->isEnabled() ? static_cast<QWidget*>(kav) : widget(s("SOR_NAC")))->setFocus();
    if (!isNew) {
        auto* variants = new QPushButton(s("Varianty NC "), this);
        variants->setAutoDefault(false);
        connect(variants, &QPushButton::clicked, this, [this]() {
            TVariantyKarty screen(d_, values().value(s("SOR_KAV")).toString(), this);
            screen.exec();
        });
        layout()->addWidget(variants);
    }
}

void TEditaceSortimentu::calculate() {
    const QVariantMap v = values();
    double base = 0;
    parseNumber(v.value(s("CALC_BASE")).toString(), &base);
    QString typ = v.value(s("CALC_TYPE")).toString().trimmed();
    const CodeList& kal = *codeList("KAL");
    if (!codeExists(d_, kal, typ)) {
        const auto picked = pickCode(d_, this, "KAL", typ);
        if (!picked) {
            return;
        }
        typ = *picked;
    }
    KalkulaceCen out;
    if (!getkalcen(d_, typ, v.value(s("SOR_DAN")).toDouble(), base, out)) {
        return;
    }
    QVariantMap prices{{s("CALC_TYPE"), typ}, {s("SKL_SNC"), out.nakupni}};
    for (int i = 0; i < 5; ++i) {
        prices.insert(QStringLiteral("SOR_PC%1").arg(i + 1), out.ceny[size_t(i)]);
    }
    setValues(prices);
}

QString novaKarta(TData& d, QWidget* parent) {
    TEditaceSortimentu editor(d, true, parent);
    editor.setValues(newCardDefaults(d));
    QString created;
    editor.setSaver([&](const QVariantMap& typed) {
        // The stock price is not a catalogue field, so the editor hands it over as typed.
        QVariantMap v = typed;
        double price = 0;
        parseNumber(v.value(s("SKL_SNC")).toString(), &price);
        v.insert(s("SKL_SNC"), price);
        created = NovaKarta(d, v);
        if (created.isEmpty()) {
            // Nothing was written: the typed card stays in the editor to be mended.
            d.user().message(s("Karta nebyla založena: zadejte šestimístné číslo a název."));
            return false;
        }
        return true;
    });
    editor.exec();
    return created;
}

bool opravaKarty(TData& d, QWidget* parent, const QString& kav) {
    if (!HasRight(d, s("002")) || !LockRecord(d, s("SOR"), kav)) {
        return false;
    }
    bool saved = false;
    try {
        const auto card =
            d.db.selectOne(s("SELECT * FROM {SOR} WHERE SOR_KAV = ?"), {kav}, "opravaKarty");
        if (card) {
            TEditaceSortimentu editor(d, false, parent);
            editor.setRecord(card->raw());
            editor.setSaver([&](const QVariantMap& v) {
                saved = ZmenaKarty(d, kav, v);
                return true;
            });
            editor.exec();
        }
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
    }
    UnlockRecord(d, s("SOR"), kav);
    return saved;
}

TVariantyKarty::TVariantyKarty(TData& data, const QString& kav, QWidget* parent, bool pickList)
    : OverviewDialog(data, pickList ? s("Přehl. nák. cen") : s("Přehled variant karty ") + kav,
                     parent),
      kav_(kav),
      pickList_(pickList) {
    const auto cols = pickList ? columns({{"SKL_KAV", nullptr},
                                          {"SKL_IND", nullptr},
                                          {"SKL_SNC", "Sklad.cena"},
                                          {"SKL_STA", nullptr},
                                          {"SKL_MEN", nullptr},
                                          {"SKL_KUR", nullptr},
                                          {"SKL_POZ", nullptr},
                                          {"SKL_POC", nullptr}})
                               : columns({{"SKL_KAV", nullptr},
                                          {"SKL_IND", nullptr},
                                          {"SKL_SNC", "NC"},
                                          {"SKL_POC", nullptr},
                                          {"SKL_STA", nullptr},
                                          {"SKL_MEN", nullptr},
                                          {"SKL_POZ", nullptr}});
    setTable("SKL", cols,
             s("WHERE SKL_KAV = ? AND SKL_IND BETWEEN '000' AND '999' ORDER BY SKL_KAV, SKL_IND"),
             {kav});
    QPushButton* add = addKey(QKeySequence(Qt::Key_F2), s("F2 Nový"), [this]() { newVariant(); });
    const bool allowed = HasRight(data, s("001"));
    add->setEnabled(allowed);
    if (pickList) {
        add->setVisible(allowed);
        return;
    }
    addKey(QKeySequence(Qt::Key_F4), s("F4 Oprava"),
           [this]() { HasRight(this->data(), s("001")); });
    addKey(QKeySequence(Qt::Key_F10), s("F10 Karta"), [this]() {
        const QSqlRecord r = currentRecord();
        if (!r.isEmpty()) {
            skladovaKartaVarianty(this->data(), this, kav_, r.value(s("SKL_IND")).toString());
        }
    });
    addKey(QKeySequence(Qt::Key_F12), s("F12 Ceny"), [this]() {
        const QSqlRecord r = currentRecord();
        if (!r.isEmpty()) {
            preceneniKarty(this->data(), this, kav_, r.value(s("SKL_IND")).toString());
        }
    });
}

void TVariantyKarty::newVariant() {
    TData& d = data();
    RecordEditor editor(d, s("Varianta skladové ceny"), "SKL", this);
    QLineEdit* ind = editor.addText(s("Varianta skladové ceny "), s("SKL_IND"), 3);
    editor.addCheck(ind, [&d, ind]() {
        if (ind->text().trimmed().size() >= 2) {
            return true;
        }
        d.user().message(s("Varianta musí mít alespoň 2 znaky"));
        return false;
    });
    QLineEdit* price = editor.addNumber(s("Skladová cena varianty"), s("SKL_SNC"));
    editor.addCheck(price, [&d, price]() {
        double v = 0;
        const QString text = price->text().trimmed().isEmpty() ? s("0") : price->text();
        if (!parseNumber(text, &v)) {
            return false;  // the number field has said so
        }
        if (v <= 0) {
            d.user().message(s("Skladová cena musí být větší než 0"));
        }
        return v > 0;
    });
    editor.addText(s("Pozn."), s("SKL_POZ"));
    editor.addText(s("Pořizovací měna karty"), s("SKL_MEN"));
    editor.addNumber(s("Kurz měny "), s("SKL_KUR"));
    editor.addNumber(s("Počáteční skladová zásoba"), s("SKL_POC"));
    QVariantMap start = newVariantDefaults(kav_, nextVariantNumber(d, kav_));
    editor.setValues(start);
    editor.setSaver([&](const QVariantMap& typed) {
        QVariantMap v = start;
        v.insert(typed);
        v.insert(s("SKL_KAV"), kav_);
        return NovaVarianta(d, v);
    });
    if (editor.exec() == QDialog::Accepted) {
        reload(s("SKL_IND"), editor.values().value(s("SKL_IND")).toString().trimmed());
    }
}

std::optional<QString> pickVariant(TData& d, QWidget* parent, const QString& kav) {
    TVariantyKarty list(d, kav, parent, true);
    const auto r = list.pick();
    if (!r) {
        return std::nullopt;
    }
    return r->value(s("SKL_IND")).toString();
}

namespace {

// "Přehled položek sortimentu".
class TPolozkySortimentu final : public OverviewDialog {
public:
    TPolozkySortimentu(TData& d, QWidget* parent)
        : OverviewDialog(d, s("Přehled položek sortimentu"), parent) {
        setTable("SOR",
                 columns({{"SOR_KAV", nullptr},
                          {"SOR_NAC", nullptr},
                          {"SOR_PC1", nullptr},
                          {"SOR_STA", nullptr},
                          {"SOR_DIS", nullptr},
                          {"SOR_DAN", nullptr},
                          {"SOR_SKL", nullptr},
                          {"SOR_OLD", nullptr},
                          {"SOR_SKU", nullptr}}),
                 catalogueOrder(d, s("NAC")));
        addKey(QKeySequence(Qt::Key_F5), s("F5 Hledej"),
               [this, &d]() { hledejPolozku(d, *this, false); });
        addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), {},
               [this, &d]() { hledejPolozku(d, *this, true); });
        // Letters typed in the list find the name.
        setJump(d.db.nameOrder(s("SOR_NAC")), catalogueOrder(d, s("NAC")), s("SOR_KAV"));
    }

protected:
    void done(int result) override {
        // The list comes back to this card next time.
        const QString kav = currentRecord().value(s("SOR_KAV")).toString();
        if (!kav.isEmpty()) {
            data().SetLastSor(kav, s("NAC"));
        }
        OverviewDialog::done(result);
    }
};

}  // namespace

std::optional<QString> pickItem(TData& d, QWidget* parent, const QString& start) {
    TPolozkySortimentu list(d, parent);
    // On the typed card, otherwise on the card used last.
    if (start.trimmed().isEmpty() || !list.locate(s("SOR_KAV"), start.trimmed())) {
        QString last;
        QString index;
        if (d.GetLastSor(&last, &index)) {
            list.locate(s("SOR_KAV"), last);
        }
    }
    const auto r = list.pick();
    if (!r) {
        return std::nullopt;
    }
    const QString kav = r->value(s("SOR_KAV")).toString();
    d.SetLastSor(kav, s("NAC"));
    return kav;
}

void hledejPolozku(TData& d, OverviewDialog& list, bool barCode) {
    QStringList captions;
    for (const Choice& c : kChoices) {
        captions << s(c.caption);
    }
    SearchRequest request;
    if (!askSearch(&list, captions, barCode ? 6 : 0, &request)) {
        return;
    }
    const Choice& c = kChoices[request.choice];
    const QString index = s(c.index);
    QString wanted = index == QLatin1String("KAV") ? request.text.trimmed() : request.text;
    while (wanted.endsWith(u' ')) {
        wanted.chop(1);
    }
    const QString field = s(c.field);
    const QString key = index == QLatin1String("NAC") ? d.db.nameOrder(field) : field;
    QVariant bound = wanted;
    if (index == QLatin1String("PC1")) {
        double v = 0;
        parseNumber(wanted, &v);
        bound = v;
    }
    // The first card at or after the text in the chosen order; the bar code must match exactly.
    const QString cmp = index == QLatin1String("EAN") && barCode ? s(" = ?") : s(" >= ?");
    if (list.gridModel()) {
        list.seek(catalogueOrder(d, index), key + cmp, {bound}, s("SOR_KAV"));
    }
}

}  // namespace zborn
