/*
 * Builds the owner-record editor over table VLA on two tabs: names, address, unit code,
 * identifiers and bank details first, then the accounting address and contacts. The first VLA row
 * by ROW_ID is read once. It supplies the read-only database version and, when present, fills the
 * form. The saver writes all form values back with one update. IČO, DIČ, account and IBAN get
 * paired checks, and the unit code is checked against the unit table or picked from its list.
 */
#include "core/ui/TFirma.h"

#include <QLineEdit>

#include "core/company/Company.h"
#include "core/config/TData.h"
#include "core/ui/IdentityChecks.h"
#include "core/ui/TJednotky.h"

namespace zborn {

TFirma::TFirma(TData& data, QWidget* parent)
    : RecordEditor(data, QStringLiteral("Základní údaje o firmě"), "VLA", parent) {
    // With an empty table owner is empty, so the version label stays blank and the form starts
    // without values.
    const auto owner =
        data.db.selectOne(QStringLiteral("SELECT * FROM {VLA} ORDER BY ROW_ID"), {}, "owner");
    addTab(QStringLiteral("Zákl.údaje"));
    addText(QStringLiteral("Název firmy"), QStringLiteral("VLA_FIR"));
    addText(QStringLiteral("Název střed."), QStringLiteral("VLA_NAC"));
    addText(QStringLiteral("Sídlo firmy"), QStringLiteral("VLA_ULI"));
    addText(QStringLiteral("Město"), QStringLiteral("VLA_MES"));
    addText(QStringLiteral("PSČ"), QStringLiteral("VLA_PSC"));
    // The mirror shows the same value as "Název střed." under a second label, so both labels edit
    // one field.
    addMirror(QStringLiteral("Pobočka"), QStringLiteral("VLA_NAC"));
    addText(QStringLiteral("Zkác. název"), QStringLiteral("VLA_KRA"));
    // The widget is looked up by name because the lookup lambda is built before addCode has
    // returned it.
    auto unit = [this]() { return qobject_cast<CodeField*>(widget(QStringLiteral("VLA_JED"))); };
    addCode(
        QStringLiteral("Kód skladu"), QStringLiteral("VLA_JED"),
        [&data, unit](const QString& text) {
            const QString kod = text.trimmed();
            // An empty or unknown code is refused; only an existing code is written back, trimmed,
            // into the field.
            if (kod.isEmpty() || !unitExists(data, kod)) {
                return false;
            }
            unit()->setText(kod);
            return true;
        },
        [this, &data](const QString& text) { return pickUnit(data, text, this); }, true)
        ->setClearWhenRefused(true);
    QLineEdit* ico = addText(QStringLiteral("IČO firmy"), QStringLiteral("VLA_ICO"));
    QLineEdit* dic = addText(QStringLiteral("DIČ firmy"), QStringLiteral("VLA_DIC"));
    QLineEdit* account =
        addText(QStringLiteral("Číslo bankovního účtu"), QStringLiteral("VLA_UCE"));
    QLineEdit* iban = addText(QStringLiteral("IBAN"), QStringLiteral("VLA_IBA"));
    // These checks come after all four fields exist, because the DIČ check also reads ico and the
    // account and IBAN checks each read the other field.
    addIcoCheck(data, *this, ico, QStringLiteral("IČO firmy"));
    addDicCheck(data, *this, dic, ico, QStringLiteral("DIČ firmy"));
    addAccountCheck(data, *this, account, iban, QStringLiteral("Číslo bankovního účtu"));
    addIbanCheck(data, *this, iban, account, QStringLiteral("IBAN"));
    addText(QStringLiteral("Název banky"), QStringLiteral("VLA_BAN"));
    addReadOnly(QStringLiteral("Verze databáze"),
                owner ? owner->text(QStringLiteral("VLA_VER")) : QString());

    addTab(QStringLiteral("Účetní údaje"));
    addHeading(QStringLiteral("Adresa účtářny pro potvrzení dobropisu"));
    addText(QStringLiteral("Název firmy"), QStringLiteral("VLA_UNA"));
    addText(QStringLiteral("Sídlo firmy"), QStringLiteral("VLA_UUL"));
    addText(QStringLiteral("Město"), QStringLiteral("VLA_UME"));
    addText(QStringLiteral("PSČ"), QStringLiteral("VLA_UPS"));
    addText(QStringLiteral("Telefon"), QStringLiteral("VLA_TEL"));
    addText(QStringLiteral("Fax"), QStringLiteral("VLA_FAX"));
    addText(QStringLiteral("E Mail"), QStringLiteral("VLA_EML"));
    addText(QStringLiteral("Konst.sym.fakt"), QStringLiteral("VLA_KOS"));
    addText(QStringLiteral("Zápis do OR"), QStringLiteral("VLA_ZAP"));

    if (owner) {
        setRecord(owner->raw());
    }
    // A database error from update is not caught here; as a StoreError it reaches RecordEditor,
    // which shows it and keeps the dialog open.
    setSaver([&data](const QVariantMap& values) {
        data.db.update("VLA", values, {}, {}, "owner");
        return true;
    });
}

}  // namespace zborn
