#include "masterdata/ui/TDodavatele.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/ui/IdentityChecks.h"
#include "core/ui/RecordEditor.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/THledej.h"

namespace zborn {

namespace {

const QString kKod = QStringLiteral("DOD_KOD");

std::vector<GridColumn> fieldColumns(std::initializer_list<const char*> fields) {
    std::vector<GridColumn> out;
    for (const char* f : fields) {
        out.push_back({QString::fromLatin1(f), {}});
    }
    return out;
}

}  // namespace

TDodavatele::TDodavatele(TData& data, QWidget* parent, bool pickList)
    : OverviewDialog(data, QStringLiteral("Přehled dodavatelů"), parent), pickList_(pickList) {
    const auto columns =
        pickList ? fieldColumns({"DOD_ICO", "DOD_DIC", "DOD_FIR", "DOD_JME", "DOD_TEL", "DOD_NAC",
                                 "DOD_ULI", "DOD_MES", "DOD_PSC", "DOD_STA", "DOD_FAX", "DOD_EML",
                                 "DOD_MOB", "DOD_SKU", "DOD_KOD", "DOD_JED"})
                 : fieldColumns({"DOD_ICO", "DOD_DIC", "DOD_FIR", "DOD_TEL", "DOD_EML", "DOD_NAC",
                                 "DOD_ULI", "DOD_MES", "DOD_PSC", "DOD_STA", "DOD_FAX", "DOD_JME",
                                 "DOD_MOB", "DOD_SKU", "DOD_JED"});
    setTable("DOD", columns,
             QStringLiteral("ORDER BY ") + data.db.nameOrder(QStringLiteral("DOD_NAC")));
    if (pickList) {
        setHeightKind(8);
    }
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), [this]() { search(); });
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() { edit(true); });
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this]() { edit(false); });
    if (pickList) {
        addKey(QKeySequence(Qt::Key_F8), QStringLiteral("F8 Tisk"), [] {});
        addKey(QKeySequence(Qt::Key_F9), QStringLiteral("F9 Export"), [] {});
    }
    QString kod;
    QString index;
    if (data.GetLastDod(&kod, &index)) {
        locate(kKod, kod);
    }
}

void TDodavatele::done(int result) {
    const QString kod = currentRecord().value(kKod).toString();
    if (!kod.isEmpty()) {
        data().SetLastDod(kod, QStringLiteral("NAC"));
    }
    OverviewDialog::done(result);
}

void TDodavatele::edit(bool isNew) {
    TData& d = data();
    const QSqlRecord r = currentRecord();
    if (!isNew && r.isEmpty()) {
        return;
    }
    // The code is issued before the editor opens and stays used even when it is cancelled.
    const QString kod = isNew ? issueSupplierCode(d) : r.value(kKod).toString();
    if (kod.isEmpty()) {
        return;
    }
    RecordEditor editor(d, QStringLiteral("Editace dodavatele"), "DOD", this);
    editor.addTab(QStringLiteral("&Základní údaje"));
    QLineEdit* ico = editor.addText(QStringLiteral("IČO dodavatele"), QStringLiteral("DOD_ICO"));
    QLineEdit* dic = editor.addText(QStringLiteral("DIČ dodavatele"), QStringLiteral("DOD_DIC"));
    addIcoCheck(d, editor, ico, QStringLiteral("IČO dodavatele"));
    addDicCheck(d, editor, dic, ico, QStringLiteral("DIČ dodavatele"));
    editor.addHeading(QStringLiteral("Adresa"));
    editor.addText(QStringLiteral("Název 1ř."), QStringLiteral("DOD_FIR"));
    editor.addText(QStringLiteral("Název 2ř."), QStringLiteral("DOD_NAC"));
    editor.addText(QStringLiteral("Ulice"), QStringLiteral("DOD_ULI"));
    editor.addText(QStringLiteral("Město"), QStringLiteral("DOD_MES"));
    editor.addText(QStringLiteral("PSČ - Stát"), QStringLiteral("DOD_PSC"));
    editor.addText(QString(), QStringLiteral("DOD_STA"));
    editor.addTab(QStringLiteral("&Kontaktní údaje"));
    editor.addText(QStringLiteral("Typ dodavatele"), QStringLiteral("DOD_SKU"));
    editor.addText(QStringLiteral("Telefon"), QStringLiteral("DOD_TEL"));
    editor.addText(QStringLiteral("Fax"), QStringLiteral("DOD_FAX"));
    editor.addText(QStringLiteral("E Mail"), QStringLiteral("DOD_EML"));
    editor.addText(QStringLiteral("Kontaktní osoba"), QStringLiteral("DOD_JME"));
    editor.addText(QStringLiteral("Mobilní telefon"), QStringLiteral("DOD_MOB"));
    if (!isNew) {
        editor.setRecord(r);
    }
    editor.setSaver([&](const QVariantMap& typed) {
        QVariantMap v = typed;
        v.insert(kKod, kod);
        return ZapisDodavatele(d, v, isNew);
    });
    if (editor.exec() == QDialog::Accepted) {
        reload(kKod, kod);
    }
}

void TDodavatele::search() {
    SearchRequest request;
    if (!askSearch(this,
                   {QStringLiteral("Hledej dle názvu dodavate"),
                    QStringLiteral("Hledej název IČO dodavatele"),
                    QStringLiteral("Hledej Int.kód dodavatele ")},
                   0, &request)) {
        return;
    }
    TData& d = data();
    const int how = request.choice;
    const QString key = how == 0   ? d.db.nameOrder(QStringLiteral("DOD_NAC"))
                        : how == 1 ? QStringLiteral("DOD_ICO")
                                   : kKod;
    const QString wanted = how < 2 ? request.text.trimmed().toUpper() : request.text.trimmed();
    const QString order = QStringLiteral("ORDER BY ") + key;
    seek(order, key + QStringLiteral(" >= ?"), {wanted}, kKod);
}

std::optional<QString> pickSupplier(TData& d, QWidget* parent, const QString& start) {
    TDodavatele list(d, parent, true);
    if (!start.trimmed().isEmpty()) {
        list.locate(kKod, start.trimmed());
    }
    const auto r = list.pick();
    if (!r) {
        return std::nullopt;
    }
    return r->value(kKod).toString();
}

}  // namespace zborn
