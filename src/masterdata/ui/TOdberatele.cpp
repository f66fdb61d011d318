#include "masterdata/ui/TOdberatele.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/auth/Login.h"
#include "core/checks/CzechIds.h"
#include "core/config/TData.h"
#include "core/ui/IdentityChecks.h"
#include "core/ui/RecordEditor.h"
#include "masterdata/CodeLists.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/TCiselniky.h"
#include "masterdata/ui/THledej.h"
#include "masterdata/ui/TSortiment.h"
#include "stock/Posting.h"

namespace zborn {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

std::vector<GridColumn> fieldColumns(std::initializer_list<const char*> fields) {
    std::vector<GridColumn> out;
    for (const char* f : fields) {
        out.push_back({QString::fromLatin1(f), {}});
    }
    return out;
}

const QString kKod = QStringLiteral("EXT_KOD");

// The discounts of one customer on a tab of its editor: per card or per item group.
class DiscountGrid final : public OverviewDialog {
public:
    DiscountGrid(TData& d, const QString& customer, bool perCard, QWidget* parent)
        : OverviewDialog(d, QString(), parent), customer_(customer), perCard_(perCard) {
        setWindowFlags(Qt::Widget);
        if (perCard) {
            setTable("SLK", fieldColumns({"SLK_KAV", "SLK_NAC", "SLK_SLE", "SLK_CEN", "SLK_ODD"}),
                     s("WHERE SLK_ODB = ? AND SLK_ODP = '000' AND SLK_KAV BETWEEN '000000' AND "
                       "'999999' ORDER BY SLK_ODB, SLK_ODP, SLK_KAV, SLK_CEN"),
                     {customer});
        } else {
            setTable("SLS", fieldColumns({"SLS_SKU", "SLS_NAC", "SLS_SLE", "SLS_CEN", "SLS_ODD"}),
                     s("WHERE SLS_ODB = ? AND SLS_ODP = '000' AND SLS_SKU BETWEEN '000' AND '999' "
                       "ORDER BY SLS_ODB, SLS_ODP, SLS_SKU, SLS_CEN"),
                     {customer});
        }
        addKey(QKeySequence(Qt::Key_F2), s("F2 Nová"), [this]() { edit(true); });
        addKey(QKeySequence(Qt::Key_F4), s("F4 Oprava"), [this]() { edit(false); });
    }

private:
    void edit(bool isNew) {
        TData& d = data();
        const QSqlRecord r = currentRecord();
        if (!isNew &&
            (r.isEmpty() || (perCard_ && r.value(s("SLK_KAV")).toString().trimmed().size() != 6))) {
            return;
        }
        const char* prefix = perCard_ ? "SLK" : "SLS";
        RecordEditor editor(
            d, perCard_ ? s("Editace slevy na kartu") : s("Sleva na skupinu sortimentu"), prefix,
            this);
        QWidget* key = nullptr;
        if (perCard_) {
            key = editor.addCode(
                s("Karta  sortimentu"), s("SLK_KAV"),
                [&d, &editor](const QString& text) {
                    const auto item = d.db.selectOne(
                        s("SELECT SOR_NAC FROM {SOR} WHERE SOR_KAV = ?"), {text.trimmed()});
                    if (item) {
                        editor.setValues({{s("SLK_NAC"), item->text(s("SOR_NAC"))}});
                    }
                    return item.has_value();
                },
                [&d, &editor](const QString& text) { return pickItem(d, &editor, text); }, true);
            editor.addText(s("Název"), s("SLK_NAC"))->setEnabled(false);
            editor.addNumber(s("Sleva v % na prodejní cenu"), s("SLK_SLE"));
            addCodeListField(d, editor, s("Ceník pro který sleva platí"), s("SLK_CEN"), "CEN");
            editor.addText(s("Sleva platí od data"), s("SLK_ODD"), 10);
        } else {
            key = addCodeListField(d, editor, s("Skupina sortimentu"), s("SLS_SKU"), "SSK", false);
            editor.addNumber(s("Sleva v % na  položky ve skupině"), s("SLS_SLE"));
            addCodeListField(d, editor, s("Ceník"), s("SLS_CEN"), "CEN");
            editor.addText(s("Platí od"), s("SLS_ODD"), 10);
        }
        key->setEnabled(isNew);
        if (!isNew) {
            editor.setRecord(r);
        }
        const qint64 rowId = isNew ? 0 : r.value(s("ROW_ID")).toLongLong();
        editor.setSaver([&](const QVariantMap& typed) {
            QVariantMap v = typed;
            if (!perCard_) {
                // The group's name travels with the discount.
                v.insert(s("SLS_NAC"), d.db.scalar(s("SELECT SSK_NAC FROM {SSK} WHERE SSK_SKU = ?"),
                                                   {v.value(s("SLS_SKU")).toString().trimmed()}));
            }
            // The editor reads every non-text field as a number; the date is read as typed.
            const QString dateField = s(perCard_ ? "SLK_ODD" : "SLS_ODD");
            if (auto* date = qobject_cast<QLineEdit*>(editor.widget(dateField))) {
                v.insert(dateField, QDate::fromString(date->text().trimmed(), s("d.M.yyyy")));
            }
            return perCard_ ? ZapisSlevyKarta(d, customer_, rowId, v)
                            : ZapisSlevySkupina(d, customer_, rowId, v);
        });
        if (editor.exec() == QDialog::Accepted) {
            reload();
        }
    }

    QString customer_;
    bool perCard_;
};

// "Editace odběratele".
class TEditaceOdberatele final : public RecordEditor {
public:
    TEditaceOdberatele(TData& d, const QString& customer, QWidget* parent)
        : RecordEditor(d, s("Editace odběratele"), "EXT", parent) {
        addTab(s("Základní údaje"));
        QLineEdit* ico = addText(s("IČO"), s("EXT_ICO"));
        // An IČO is digits; anything else is refused as it is typed, with a beep.
        ico->setValidator(new QRegularExpressionValidator(QRegularExpression(s("[0-9]*")), ico));
        connect(ico, &QLineEdit::inputRejected, this, []() { QApplication::beep(); });
        QLineEdit* dic = addText(s("DIČ"), s("EXT_DIC"));
        addCheck(ico, [this, &d, ico, dic]() {
            if (!checkTyped(d, *this, ico, s("IČO"), czid::icoProblem)) {
                return false;
            }
            dic->setText(dicFromIco(ico->text(), dic->text()));
            return true;
        });
        addDicCheck(d, *this, dic, ico, s("DIČ"));
        QLineEdit* name = addText(s("Oficiální název firmy"), s("EXT_NAC"));
        addCheck(name, [&d, name]() { return checkCustomerName(d, name->text()); });
        addText(s("Ulice"), s("EXT_ULI"));
        addText(s("PSČ - město"), s("EXT_PSC"));
        addText(QString(), s("EXT_MES"));
        addText(s("Alias firmy pro hledání"), s("EXT_ALI"));
        addText(s("Kontaktní osoba"), s("EXT_KO1"));
        addText(s("Telefon"), s("EXT_TEL"));
        addText(s("E Mail"), s("EXT_EML"));
        addText(s("Mobilní telefon"), s("EXT_MOB"));
        QLineEdit* fax = addText(s("Fax"), s("EXT_FAX"));
        addTab(s("Obchodní údaje"));
        QLineEdit* account = addText(s("Bankovní účet"), s("EXT_UCE"));
        continueAt(fax, account);
        addAccountCheck(d, *this, account, nullptr, s("Bankovní účet"));
        addText(s("Veden u banky"), s("EXT_BAN"));
        addText(s("Odkaz WWW"), s("EXT_WWW"));
        addNumber(s("Splatnost faktur ve dnech"), s("EXT_SPL"));
        addCodeListField(d, *this, s("Nejčastější forma úhrady faktur"), s("EXT_FUH"), "FUH");
        addCodeListField(d, *this, s("Nejčastější forma dopravy zboží"), s("EXT_FDO"), "FDO");
        addCodeListField(d, *this, s("Typ odběratele "), s("EXT_TY1"), "ESK");
        addCodeListField(d, *this, s("Typ odběratele pro určení mn. slev"), s("EXT_TY2"), "ESL");
        addText(s("Středisko v účetní evidenci"), s("EXT_STR"));
        QLineEdit* note = addText(s("Pozn."), s("EXT_POZ"));
        addTab(s("Ceny"));
        addHeading(s("Základní ceny"));
        // Two choices of one answer; their long texts wrap instead of being cut off.
        priceList_ = addChoice(
            s("Prodejní ceny jsou dány ceníkem a od nej jsou poskytovány slevy na určitou skupinu "
              "zboží nebo konkrétní kartu zboží v %"));
        markup_ =
            addChoice(s("Prodejní ceny jsou odvozeny od nákupní ceny a udaje o poskytnoté "
                        "slevě a udaje v tabulce slevy na kartu a skupinu jsou akceptovány "
                        "jako % přirážky k nákupní ceně "));
        auto* group = new QButtonGroup(this);
        group->addButton(priceList_);
        group->addButton(markup_);
        if (customer.isEmpty()) {
            continueAt(note, priceList_);
        }
        addCodeListField(d, *this, s("Základní prodejní ceny dle ceníku"), s("EXT_CEN"), "CEN");
        addNumber(s("Poskytnuté slevy v % od zákl. ceníku"), s("EXT_SLE"));
        if (!customer.isEmpty()) {
            auto* tabs = findChild<QTabWidget*>();
            tabs->addTab(new DiscountGrid(d, customer, true, tabs), s("Slevy na kartu"));
            tabs->addTab(new DiscountGrid(d, customer, false, tabs), s("Slevy na skupinu"));
        }
        // A new customer starts in its IČO, a change as well: the first field of the first tab.
        focusOn(ico);
    }

    void setPricing(const QString& kal) {
        (kal.trimmed() == QLatin1String("B") ? markup_ : priceList_)->setChecked(true);
    }
    QString pricing() const { return markup_->isChecked() ? s("B") : s("A"); }

private:
    QRadioButton* addChoice(const QString& text) {
        auto* button = new QRadioButton(wrapped(text), this);
        button->setFocusPolicy(Qt::StrongFocus);
        addRow(button);
        return button;
    }
    // The text broken into lines of about 70 characters at blanks.
    static QString wrapped(const QString& text) {
        QStringList lines;
        QString line;
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > 70) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : s(" ")) + word;
        }
        lines << line;
        return lines.join(u'\n');
    }

    QRadioButton* priceList_ = nullptr;
    QRadioButton* markup_ = nullptr;
};

}  // namespace

TOdberatele::TOdberatele(TData& data, QWidget* parent, bool pickList)
    : OverviewDialog(data, s("Přehled odběratelů"), parent), pickList_(pickList) {
    const auto columns =
        pickList ? fieldColumns({"EXT_ICO", "EXT_NAC", "EXT_MES", "EXT_ULI", "EXT_PSC", "EXT_ALI",
                                 "EXT_TEL", "EXT_FAX", "EXT_EML", "EXT_MOB", "EXT_WWW", "EXT_KOD",
                                 "EXT_CIS", "EXT_POB", "EXT_DIC", "EXT_UCE", "EXT_BAN", "EXT_POR",
                                 "EXT_AKT", "EXT_VLA", "EXT_POZ", "EXT_TYP"})
                 : fieldColumns({"EXT_ICO", "EXT_NAC", "EXT_ALI", "EXT_TEL", "EXT_ULI", "EXT_KOD",
                                 "EXT_CIS", "EXT_POB", "EXT_DIC", "EXT_MES", "EXT_PSC", "EXT_UCE",
                                 "EXT_BAN", "EXT_FAX", "EXT_EML", "EXT_MOB", "EXT_WWW", "EXT_POR",
                                 "EXT_AKT", "EXT_VLA", "EXT_POZ", "EXT_TYP", "EXT_SPL", "EXT_CEN",
                                 "EXT_TY1", "EXT_TY2", "EXT_FUH", "EXT_FDO", "EXT_OLD", "EXT_KO1",
                                 "EXT_KO2", "EXT_UVM", "EXT_DLU", "EXT_SLE", "EXT_KAL", "EXT_STR"});
    setTable("EXT", columns, s("ORDER BY EXT_KOD"));
    if (!pickList) {
        setHeightKind(7);
    }
    addKey(QKeySequence(Qt::Key_F5), s("F5 Hledej"), [this]() { search(); });
    addKey(QKeySequence(Qt::Key_F2), s("F2 Nový"), [this]() {
        newCustomer();
    })->setEnabled(HasRight(data, s("006")));
    addKey(QKeySequence(Qt::Key_F4), s("F4 Oprava"), [this]() {
        changeCustomer();
    })->setEnabled(HasRight(data, s("007")));
    if (!pickList) {
        addKey(QKeySequence(Qt::Key_F10), s("F10 Pobočky"), [this]() { branches(); });
        addKey(QKeySequence(Qt::Key_F6), s("F6 Faktury"), [this]() { invoices(); });
    }
}

QString TOdberatele::currentCustomer() const {
    return currentRecord().value(kKod).toString();
}

void TOdberatele::done(int result) {
    if (pickList_ && !currentCustomer().isEmpty()) {
        data().SetLastOdb(currentCustomer(), s("KOD"));
    }
    OverviewDialog::done(result);
}

void TOdberatele::newCustomer() {
    TData& d = data();
    TEditaceOdberatele editor(d, {}, this);
    editor.setValues(newCustomerDefaults(d, !pickList_));
    editor.setPricing(s("A"));
    QString created;
    editor.setSaver([&](const QVariantMap& typed) {
        QVariantMap v = newCustomerDefaults(d, !pickList_);
        v.insert(typed);
        v.insert(s("EXT_KAL"), editor.pricing());
        created = NovyOdberatel(d, v);
        return !created.isEmpty();
    });
    if (editor.exec() == QDialog::Accepted) {
        reload(kKod, created);
        // Added from a document's pick list: the new customer is the one picked.
        if (pickMode() && locate(kKod, created)) {
            accept();
        }
    }
}

void TOdberatele::changeCustomer() {
    const QString kod = currentCustomer();
    if (kod.isEmpty()) {
        return;
    }
    TData& d = data();
    TEditaceOdberatele editor(d, kod, this);
    editor.setRecord(currentRecord());
    editor.setPricing(currentRecord().value(s("EXT_KAL")).toString());
    editor.setSaver([&](const QVariantMap& typed) {
        QVariantMap v = typed;
        v.insert(s("EXT_KAL"), editor.pricing());
        return ZmenaOdberatele(d, kod, v);
    });
    if (editor.exec() == QDialog::Accepted) {
        reload(kKod, kod);
    }
}

void TOdberatele::branches() {
    const QString kod = currentCustomer();
    if (kod.isEmpty()) {
        return;
    }
    TData& d = data();
    OverviewDialog list(
        d, s("Přehled distr. míst ") + currentRecord().value(s("EXT_NAC")).toString(), this);
    list.setTable("EXP",
                  fieldColumns({"POS_KOD", "POS_FIR", "POS_ULI", "POS_MES", "POS_HLA", "POS_PSC",
                                "POS_KO1", "POS_TE1", "POS_FA1", "POS_EM1", "POS_REF", "POS_POC",
                                "POS_ZME", "POS_UVM", "POS_SPL", "POS_CEN", "POS_TY1", "POS_TY2",
                                "POS_FUH", "POS_FDO", "POS_OLD", "POS_POB"}),
                  s("WHERE POS_HLA = ? AND POS_KOD BETWEEN '000' AND '999' ORDER BY POS_HLA, "
                    "POS_KOD"),
                  {kod});
    const auto edit = [&](bool isNew) {
        const QSqlRecord r = list.currentRecord();
        if (!isNew && r.isEmpty()) {
            return;
        }
        RecordEditor editor(d, s("Editace pobočky odběratele"), "EXP", &list);
        editor.addTab(s("Základní údaje"));
        QLineEdit* place = editor.addText(s("Dodací místo zboží"), s("POS_FIR"));
        editor.addCheck(place, [&d, place]() {
            if (!place->text().trimmed().isEmpty()) {
                return true;
            }
            d.user().message(s("Dodací místo zboží je prázdné"));
            return false;
        });
        editor.addText(s("Ulice"), s("POS_ULI"));
        editor.addText(s("PSČ - město"), s("POS_PSC"));
        editor.addText(QString(), s("POS_MES"));
        editor.addText(s("Kontaktní osoba"), s("POS_KO1"));
        editor.addText(s("Telefon"), s("POS_TE1"));
        editor.addText(s("E Mail"), s("POS_EM1"));
        editor.addText(s("Fax"), s("POS_FA1"));
        editor.addTab(s("Obchodní údaje"));
        editor.addNumber(s("Splatnost faktur ve dnech"), s("POS_SPL"));
        addCodeListField(d, editor, s("Nejčastější forma úhrady faktur"), s("POS_FUH"), "FUH");
        addCodeListField(d, editor, s("Nejčastější forma dopravy zboží"), s("POS_FDO"), "FDO");
        addCodeListField(d, editor, s("Typ odběratele "), s("POS_TY1"), "ESK");
        addCodeListField(d, editor, s("Typ odběratele pro určení slev"), s("POS_TY2"), "ESL");
        editor.addText(s("Středisko v účetní evidenci"), s("POS_STR"));
        QString code = isNew ? QString() : r.value(s("POS_KOD")).toString();
        if (isNew) {
            editor.setValues(newBranchDefaults(d, kod));
        } else {
            editor.setRecord(r);
        }
        editor.setSaver([&](const QVariantMap& v) {
            if (isNew) {
                code = NovaPobocka(d, kod, v);
                return !code.isEmpty();
            }
            return ZmenaPobocky(d, kod, code, v);
        });
        if (editor.exec() == QDialog::Accepted) {
            list.reload(s("POS_KOD"), code);
        }
    };
    list.addKey(QKeySequence(Qt::Key_F2), s("F2 Nový"), [&]() { edit(true); });
    list.addKey(QKeySequence(Qt::Key_F4), s("F4 Oprava"), [&]() { edit(false); });
    list.addSearch();
    list.exec();
}

void TOdberatele::invoices() {
    const QString kod = currentCustomer();
    if (kod.isEmpty()) {
        return;
    }
    OverviewDialog list(data(), s("Přehled faktur odběratele"), this);
    list.setTable(
        "FAK",
        fieldColumns({"HLA_DAT", "HLA_DO1", "HLA_NAC", "HLA_DSP", "HLA_CUH", "HLA_PLA", "HLA_REF"}),
        s("WHERE HLA_ODB = ? ORDER BY HLA_ODB, HLA_DO1"), {kod});
    list.exec();
}

void TOdberatele::search() {
    SearchRequest request;
    if (!askSearch(this,
                   {s("Hledej názvu odběratele"), s("Hledej alias odběratele"),
                    s("Hledej IČO odběratele "), s("Hledej interní číslo odběratele")},
                   0, &request)) {
        return;
    }
    TData& d = data();
    const int how = request.choice;
    const QString field = s(how == 0   ? "EXT_NAC"
                            : how == 1 ? "EXT_ALI"
                            : how == 2 ? "EXT_ICO"
                                       : "EXT_KOD");
    // Name and alias from the upper-cased text onwards, IČO and number exactly.
    const QString key = how == 0 ? d.db.nameOrder(field) : field;
    const QString order = QStringLiteral("ORDER BY ") + key;
    const QString wanted = how < 2 ? request.text.trimmed().toUpper() : request.text.trimmed();
    seek(order, key + (how < 2 ? s(" >= ?") : s(" = ?")), {wanted}, kKod);
}

std::optional<QString> pickCustomer(TData& d, QWidget* parent, const QString& start) {
    TOdberatele list(d, parent, true);
    // On the typed customer, otherwise on the one used last.
    if (start.trimmed().isEmpty() || !list.locate(kKod, start.trimmed())) {
        QString last;
        QString index;
        if (d.GetLastOdb(&last, &index)) {
            list.locate(kKod, last);
        }
    }
    const auto r = list.pick();
    if (!r) {
        return std::nullopt;
    }
    return r->value(kKod).toString();
}

CodeField* addCustomerField(TData& d, RecordEditor& editor, const QString& label,
                            const QString& field) {
    auto* parent = &editor;
    return editor.addCode(
        label, field,
        [&d](const QString& text) {
            return d.db
                .selectOne(s("SELECT EXT_KOD FROM {EXT} WHERE EXT_KOD = ?"), {text.trimmed()},
                           "customer")
                .has_value();
        },
        [&d, parent](const QString& text) { return pickCustomer(d, parent, text); }, true);
}

}  // namespace zborn
