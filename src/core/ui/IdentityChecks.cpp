/*
 * Attaches the Czech identifier checks of czid to the fields of a RecordEditor as leave checks.
 * Each add function registers a lambda holding the editor and data by reference and the fields by
 * pointer, so those must outlive the editor's checks. Every lambda goes through checkTyped, which
 * lets the loaded value pass unchanged and otherwise turns a problem text into a message naming
 * the field.
 */
#include "core/ui/IdentityChecks.h"

#include <QLineEdit>

#include "core/checks/CzechIds.h"
#include "core/config/TData.h"
#include "core/ui/RecordEditor.h"

namespace zborn {

bool checkTyped(TData& data, const RecordEditor& editor, QLineEdit* edit, const QString& label,
                const std::function<QString(const QString&)>& problem) {
    const QString text = edit->text().trimmed();
    // Compared with the trimmed text the editor recorded when the record was loaded, so a record
    // that held an invalid value can still be saved untouched.
    if (text == editor.loadedText(edit->objectName())) {
        return true;
    }
    const QString what = problem(text);
    // An empty problem text means the value is acceptable; otherwise it is the reason placed after
    // the label in the message.
    if (what.isEmpty()) {
        return true;
    }
    data.user().message(QString::fromUtf8("Pole „%1“: %2.").arg(label, what));
    return false;
}

void addIcoCheck(TData& data, RecordEditor& editor, QLineEdit* ico, const QString& label) {
    editor.addCheck(ico, [&data, &editor, ico, label]() {
        return checkTyped(data, editor, ico, label, czid::icoProblem);
    });
}

void addDicCheck(TData& data, RecordEditor& editor, QLineEdit* dic, QLineEdit* ico,
                 const QString& label) {
    editor.addCheck(dic, [&data, &editor, dic, ico, label]() {
        return checkTyped(data, editor, dic, label, [ico](const QString& text) {
            // The IČO is read when the check runs, not when it is added, so the DIČ is tested
            // against the current IČO; without an IČO field an empty one is passed.
            return czid::dicProblem(text, ico ? ico->text() : QString());
        });
    });
}

void addAccountCheck(TData& data, RecordEditor& editor, QLineEdit* account, QLineEdit* iban,
                     const QString& label) {
    editor.addCheck(account, [&data, &editor, account, iban, label]() {
        if (!checkTyped(data, editor, account, label, czid::accountProblem)) {
            return false;
        }
        // A Czech IBAN follows from a typed account; a foreign one is left as it is.
        const QString offered = czid::ibanOf(account->text());
        const bool typed = account->text().trimmed() != editor.loadedText(account->objectName());
        const QString held = iban ? czid::compactIban(iban->text()) : QString();
        // The IBAN is filled when it is empty, or when the account was changed in this editor and
        // the held IBAN starts with CZ; an untouched account never overwrites an existing IBAN.
        if (iban && !offered.isEmpty() &&
            (held.isEmpty() || (typed && held.startsWith(QLatin1String("CZ"))))) {
            iban->setText(offered);
        }
        return true;
    });
}

void addIbanCheck(TData& data, RecordEditor& editor, QLineEdit* iban, QLineEdit* account,
                  const QString& label) {
    editor.addCheck(iban, [&data, &editor, iban, account, label]() {
        return checkTyped(data, editor, iban, label, [account](const QString& text) {
            // As with DIČ, the account is read at check time and an absent account field passes an
            // empty text.
            return czid::ibanProblem(text, account ? account->text() : QString());
        });
    });
}

void addEanCheck(TData& data, RecordEditor& editor, QLineEdit* ean, const QString& label) {
    editor.addCheck(ean, [&data, &editor, ean, label]() {
        return checkTyped(data, editor, ean, label, czid::eanProblem);
    });
}

}  // namespace zborn
