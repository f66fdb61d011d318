/*
 * Implements the unit overview over table ORG, the unit editor and two pick lists, all built on
 * OverviewDialog or RecordEditor. F2 opens a new unit and F4 edits the current one. After an
 * accepted editor, the overview reloads and positions on the unit's ORG_KOD. The editor locks the
 * code of an existing unit and checks a new code with newUnitCodeError. pickUnit returns the
 * chosen code, and pickLocalWarehouse lists only units with ORG_LOK set, returning their code and
 * name.
 */
#include "core/ui/TJednotky.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/company/Company.h"
#include "core/config/TData.h"

namespace zborn {

namespace {

// The key by which reload, locate and the pick results identify a unit.
const QString kUnitKey = QStringLiteral("ORG_KOD");

}  // namespace

TJednotky::TJednotky(TData& data, QWidget* parent)
    : OverviewDialog(data, QStringLiteral("Přehled vnitřních jednotek"), parent) {
    setTable("ORG",
             {{QStringLiteral("ORG_KOD"), {}},
              {QStringLiteral("ORG_NAC"), QStringLiteral("Název pobočky")},
              {QStringLiteral("ORG_ULI"), {}},
              {QStringLiteral("ORG_MES"), {}},
              {QStringLiteral("ORG_PSC"), {}},
              {QStringLiteral("ORG_CEN"), {}},
              {QStringLiteral("ORG_SLE"), {}},
              {QStringLiteral("ORG_LOK"), QStringLiteral("Lok.")}},
             QStringLiteral("ORDER BY ORG_KOD"));
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() { newUnit(); });
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this]() { editUnit(); });
}

void TJednotky::newUnit() {
    TJednotkaForm editor(data(), true, this);
    // A new unit starts with price list "A" and a discount of 0.
    editor.setValues(
        {{QStringLiteral("ORG_CEN"), QStringLiteral("A")}, {QStringLiteral("ORG_SLE"), 0.0}});
    if (editor.exec() == QDialog::Accepted) {
        // The key comes from the editor's values, trimmed as entered.
        reload(kUnitKey, editor.values().value(kUnitKey).toString().trimmed());
    }
}

void TJednotky::editUnit() {
    const QSqlRecord r = currentRecord();
    // With no current row, F4 does nothing.
    if (r.isEmpty()) {
        return;
    }
    TJednotkaForm editor(data(), false, this);
    editor.setRecord(r);
    if (editor.exec() == QDialog::Accepted) {
        // The code is taken from the record as opened, which is valid because an existing unit's
        // code field is disabled.
        reload(kUnitKey, r.value(kUnitKey));
    }
}

TJednotkaForm::TJednotkaForm(TData& data, bool isNew, QWidget* parent)
    : RecordEditor(data, QStringLiteral("Editace položky "), "ORG", parent) {
    QLineEdit* code =
        addText(QStringLiteral("Interní kód jednotky ( 4 místný )"), QStringLiteral("ORG_KOD"), 4);
    // Disabled for an existing unit, so its key cannot change.
    code->setEnabled(isNew);
    addText(QStringLiteral("Název jednotky"), QStringLiteral("ORG_NAC"));
    addText(QStringLiteral("Ulice"), QStringLiteral("ORG_ULI"));
    addText(QStringLiteral("Město"), QStringLiteral("ORG_MES"));
    addText(QStringLiteral("PSČ"), QStringLiteral("ORG_PSC"));
    addText(QStringLiteral("Ceník pro výdej na konsigneční sklad"), QStringLiteral("ORG_CEN"));
    addNumber(QStringLiteral("Sleva v % od ceníku "), QStringLiteral("ORG_SLE"));
    addText(QStringLiteral("Email Adresa"), QStringLiteral("ORG_EML"));
    addText(QStringLiteral("IP adresa"), QStringLiteral("ORG_DNS"));
    addText(QStringLiteral("Alias jména skladu"), QStringLiteral("ORG_ALI"));
    addCheck(QStringLiteral("Lokální sklad ( Povolení přecházet do tohoto skladu )"),
             QStringLiteral("ORG_LOK"));
    if (isNew) {
        // Only a new code is checked: newUnitCodeError returns an empty string for an acceptable
        // code, otherwise the message to show, and false keeps the focus on the field.
        addCheck(code, [&data, code]() {
            const QString error = newUnitCodeError(data, code->text());
            if (error.isEmpty()) {
                return true;
            }
            data.user().message(error);
            return false;
        });
    }
    // For an existing unit a StoreError from saveUnit propagates to RecordEditor, which shows it.
    // For a new unit it is caught, a fixed message is shown, and false keeps the dialog open with
    // its values.
    setSaver([&data, isNew](const QVariantMap& values) {
        if (!isNew) {
            saveUnit(data, values, false);
            return true;
        }
        try {
            saveUnit(data, values, true);
        } catch (const StoreError&) {
            data.user().message(QStringLiteral("Neplatná data vstupu"));
            return false;
        }
        return true;
    });
    // Fixes the width at 520 and keeps the height the layout asks for.
    resize(520, sizeHint().height());
}

std::optional<QString> pickUnit(TData& data, const QString& code, QWidget* parent) {
    OverviewDialog list(data, QStringLiteral("Přehled vnitřních poboček"), parent);
    list.setTable("ORG",
                  {{QStringLiteral("ORG_KOD"), {}},
                   {QStringLiteral("ORG_NAC"), {}},
                   {QStringLiteral("ORG_MES"), {}},
                   {QStringLiteral("ORG_ULI"), {}},
                   {QStringLiteral("ORG_PSC"), {}}},
                  QStringLiteral("ORDER BY ORG_KOD"));
    // Positions on the trimmed code; when the user picks nothing, nullopt is returned.
    list.locate(kUnitKey, code.trimmed());
    if (const auto r = list.pick()) {
        return r->value(kUnitKey).toString();
    }
    return std::nullopt;
}

std::optional<LocalUnit> pickLocalWarehouse(TData& data, QWidget* parent) {
    OverviewDialog list(data, QStringLiteral("Přehled  lokálních skladů"), parent);
    list.setObjectName(QStringLiteral("localWarehouses"));
    // The true value of ORG_LOK is converted through its field definition, so the query parameter
    // has the same stored form as the flag in the table.
    const FieldDef* lok = schema::get(u"ORG").field(u"ORG_LOK");
    list.setTable("ORG", {{QStringLiteral("ORG_KOD"), {}}, {QStringLiteral("ORG_NAC"), {}}},
                  QStringLiteral("WHERE ORG_LOK = ? ORDER BY ORG_KOD"),
                  {data.db.toStored(*lok, true)});
    list.resize(420, 320);
    if (const auto r = list.pick()) {
        return LocalUnit{r->value(kUnitKey).toString(),
                         r->value(QStringLiteral("ORG_NAC")).toString()};
    }
    return std::nullopt;
}

}  // namespace zborn
