/*
 * Implements the user overview over table USR, the user editor, the group overview with its pick
 * mode, and the rights list of a user or a group. F2 and F4 on users are enabled only with right
 * "004", and F4 in the rights list only with right "003". The rights list is a QStandardItemModel
 * refilled from rightsList after every change, keeping the selected row where possible. For a
 * user, Delete removes the user's own entry for a right after a confirmation.
 */
#include "core/ui/TUzivatele.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/auth/Login.h"
#include "core/auth/Rights.h"
#include "core/auth/Users.h"
#include "core/config/TData.h"

namespace zborn {

namespace {

const QString kUserKey = QStringLiteral("USR_KOD");

}  // namespace

TUzivatele::TUzivatele(TData& data, QWidget* parent)
    : OverviewDialog(data, QStringLiteral("Přehled uživatelů"), parent) {
    setTable("USR",
             {{QStringLiteral("USR_KOD"), {}},
              {QStringLiteral("USR_GRP"), {}},
              {QStringLiteral("USR_NAC"), {}},
              {QStringLiteral("USR_LNA"), {}},
              {QStringLiteral("USR_INI"), {}}},
             QStringLiteral("ORDER BY USR_KOD"));
    // The right is checked once, when the overview opens.
    const bool allowed = HasRight(data, QStringLiteral("004"));
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() {
        newUser();
    })->setEnabled(allowed);
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this]() {
        editUser();
    })->setEnabled(allowed);
    // F10 is enabled without a right check and passes both the user's code and group.
    addKey(QKeySequence(Qt::Key_F10), QStringLiteral("F10 Práva"), [this]() { showRights(); });
    addSearch();
}

void TUzivatele::newUser() {
    TUzivatelForm editor(data(), {}, this);
    if (editor.exec() == QDialog::Accepted) {
        // The new code is read from the editor's values: the saver writes the code issued by
        // appendUser into USR_KOD before the dialog closes.
        reload(kUserKey, editor.values().value(kUserKey));
    }
}

void TUzivatele::editUser() {
    const QSqlRecord r = currentRecord();
    if (r.isEmpty()) {
        return;
    }
    const QString code = r.value(kUserKey).toString();
    TUzivatelForm editor(data(), code, this);
    editor.setRecord(r);
    // The stored hash is never shown; an empty field keeps it.
    qobject_cast<QLineEdit*>(editor.widget(QStringLiteral("USR_PSW")))->clear();
    if (editor.exec() == QDialog::Accepted) {
        reload(kUserKey, code);
    }
}

void TUzivatele::showRights() {
    const QSqlRecord r = currentRecord();
    if (r.isEmpty()) {
        return;
    }
    TPravaUzivatele rights(data(), r.value(kUserKey).toString(),
                           r.value(QStringLiteral("USR_GRP")).toString(), this);
    rights.exec();
}

TUzivatelForm::TUzivatelForm(TData& data, const QString& userCode, QWidget* parent)
    : RecordEditor(data, QStringLiteral("Editace položky uživatele"), "USR", parent,
                   QStringLiteral("Zapis")) {
    QLineEdit* code = addText(QStringLiteral("Kod uživatele"), QStringLiteral("USR_KOD"));
    // The code is never typed. It is empty for a new user until the saver shows the issued one,
    // and the given code otherwise.
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
    code->setText(userCode);
    QLineEdit* login = addText(QStringLiteral("Logovací jméno do OS"), QStringLiteral("USR_LNA"));
    // textEdited fires only on the user's edits, not on setText, so the uppercasing does not call
    // itself again. The cursor is restored because setText moves it to the end.
    connect(login, &QLineEdit::textEdited, login, [login](const QString& t) {
        const int pos = login->cursorPosition();
        login->setText(t.toUpper());
        login->setCursorPosition(pos);
    });
    QLineEdit* password = addText(QStringLiteral("Heslo"), QStringLiteral("USR_PSW"), 10);
    password->setEchoMode(QLineEdit::Password);
    addText(QStringLiteral("Plné jméno"), QStringLiteral("USR_NAC"));
    addCode(
        QStringLiteral("Uživatelská skupina"), QStringLiteral("USR_GRP"),
        [&data](const QString& text) {
            // The group is accepted only when a UGR row has exactly this text; the text is not
            // trimmed here.
            return data.db
                .selectOne(QStringLiteral("SELECT UGR_KOD FROM {UGR} WHERE UGR_KOD = ?"), {text},
                           "group")
                .has_value();
        },
        [this, &data](const QString& text) {
            return TSkupinyUzivatelu::pickGroup(data, text, this);
        },
        true);
    addText(QStringLiteral("Iniciály uživatele"), QStringLiteral("USR_INI"));
    setSaver([this, &data, userCode](const QVariantMap& values) {
        // An empty userCode means a new user. appendUser returns the issued code or an empty
        // string, and false keeps the dialog open.
        if (userCode.isEmpty()) {
            const QString issued = appendUser(data, values);
            if (issued.isEmpty()) {
                return false;
            }
            qobject_cast<QLineEdit*>(widget(QStringLiteral("USR_KOD")))->setText(issued);
        } else {
            updateUser(data, userCode, values);
        }
        return true;
    });
    login->setFocus();
}

void TUzivatelForm::keyPressEvent(QKeyEvent* event) {
    // Enter on the login name goes straight to the full name.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == widget(QStringLiteral("USR_LNA"))) {
        widget(QStringLiteral("USR_NAC"))->setFocus(Qt::TabFocusReason);
        return;
    }
    // Every other key, and Enter in other fields, goes through RecordEditor's handling.
    RecordEditor::keyPressEvent(event);
}

TSkupinyUzivatelu::TSkupinyUzivatelu(TData& data, QWidget* parent)
    : OverviewDialog(data, QStringLiteral("Přehled skupin uživatelů"), parent) {
    setTable("UGR", {{QStringLiteral("UGR_KOD"), {}}, {QStringLiteral("UGR_NAC"), {}}},
             QStringLiteral("ORDER BY UGR_KOD"));
    // The group's rights open with an empty user code, so TPravaUzivatele shows and changes the
    // group's rights.
    addKey(QKeySequence(Qt::Key_F10), QStringLiteral("F10 Práva"), [this]() {
        const QSqlRecord r = currentRecord();
        if (!r.isEmpty()) {
            TPravaUzivatele rights(this->data(), {}, r.value(QStringLiteral("UGR_KOD")).toString(),
                                   this);
            rights.exec();
        }
    });
    resize(480, 360);
}

std::optional<QString> TSkupinyUzivatelu::pickGroup(TData& data, const QString& code,
                                                    QWidget* parent) {
    TSkupinyUzivatelu groups(data, parent);
    // Pick mode positioned at the trimmed code; nullopt when nothing is picked.
    groups.locate(QStringLiteral("UGR_KOD"), code.trimmed());
    if (const auto r = groups.pick()) {
        return r->value(QStringLiteral("UGR_KOD")).toString();
    }
    return std::nullopt;
}

TPravaUzivatele::TPravaUzivatele(TData& data, const QString& userCode, const QString& groupCode,
                                 QWidget* parent)
    : OverviewDialog(data,
                     userCode.isEmpty() ? QStringLiteral("Přehled práv skupiny uživatelů")
                                        : QStringLiteral("Přehled práv uživatele"),
                     parent),
      userCode_(userCode),
      groupCode_(groupCode) {
    // The column order matters: toggle reads the code from column 0 and the state from column 3,
    // and deriveFromGroup reads the type from column 2, comparing the texts rebuild writes.
    model_.setHorizontalHeaderLabels({QStringLiteral("Kód"),
                                      QStringLiteral("Název funkce programu"),
                                      QStringLiteral("Typ práva"), QStringLiteral("Hodn.")});
    rebuild();
    setModel(&model_);
    grid()->setColumnWidth(1, grid()->fontMetrics().averageCharWidth() * 42);
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Změna"), [this]() {
        toggle();
    })->setEnabled(HasRight(data, QStringLiteral("003")));
    if (!userCode_.isEmpty()) {
        // Delete exists only for a user, since a group has no group of its own to derive rights
        // from.
        addKey(QKeySequence(Qt::Key_Delete), {}, [this]() { deriveFromGroup(); });
    }
    resize(640, 480);
}

void TPravaUzivatele::rebuild() {
    // The row is remembered before setRowCount(0) clears the model. If the new list is shorter, no
    // row is selected.
    const int row = currentRow();
    model_.setRowCount(0);
    try {
        for (const RightRow& r : rightsList(data(), userCode_, groupCode_)) {
            auto* state =
                new QStandardItem(r.granted ? QStringLiteral("Ano") : QStringLiteral("Ne"));
            if (!r.granted) {
                // Refused rights are shown in dark red.
                state->setForeground(QColor(160, 0, 0));
            }
            model_.appendRow({new QStandardItem(r.code), new QStandardItem(r.name),
                              new QStandardItem(r.fromUser ? QStringLiteral("Uživatel")
                                                           : QStringLiteral("Skupina")),
                              state});
        }
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
    }
    if (row >= 0 && row < model_.rowCount()) {
        grid()->selectRow(row);
    }
}

void TPravaUzivatele::toggle() {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    const QString right = model_.item(row, 0)->text();
    // The current state is read back from the shown text, so "Ano" must match what rebuild writes.
    const bool granted = model_.item(row, 3)->text() == QLatin1String("Ano");
    try {
        // The target is the user when one is given, otherwise the group; the new value is the
        // opposite of the shown one. The list is rebuilt even after an error, so it shows what is
        // stored.
        setRight(data(), userCode_.isEmpty() ? groupCode_ : userCode_, right, !granted);
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
    }
    rebuild();
}

void TPravaUzivatele::deriveFromGroup() {
    const int row = currentRow();
    if (row < 0) {
        return;
    }
    // Only rows of type "Uživatel" are the user's own entries; rows coming from the group cannot
    // be removed here.
    if (model_.item(row, 2)->text() != QStringLiteral("Uživatel")) {
        data().user().message(QStringLiteral("Nelze měnit odvozená práva"));
        return;
    }
    // Only Yes goes on; No and Cancel both leave the right as it is.
    if (data().user().question(QStringLiteral("Odvodit právo od uživ. skupiny ?"),
                               {UserSeam::Button::Yes, UserSeam::Button::No,
                                UserSeam::Button::Cancel}) != UserSeam::Button::Yes) {
        return;
    }
    try {
        removeUserRight(data(), userCode_, model_.item(row, 0)->text());
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
    }
    rebuild();
}

}  // namespace zborn
