#include "core/ui/FieldChecks.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace zborn {

void markEscape(QWidget* widget) {
    widget->setProperty("zbornEscape", true);
}

QString wrongNumberMessage() {
    return QStringLiteral("Nesprávný formát čísla");
}

SaveCancelButtons addSaveCancel(QDialog* dialog, const QString& saveCaption) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* save = box->addButton(saveCaption, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    cancel->setObjectName(QStringLiteral("cancel"));
    markEscape(cancel);
    save->setFocusPolicy(Qt::TabFocus);
    cancel->setFocusPolicy(Qt::TabFocus);
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {box, save, cancel};
}

bool enterMovesOn(QWidget* dialog, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget())) {
        button->click();
    } else if (QWidget* field = dialog->focusWidget()) {
        // As a Tab would, so that the field's own Tab handling and the leave checks run.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &tab);
    }
    return true;
}

LeaveCheck::LeaveCheck(QWidget* field, std::function<bool()> check)
    : QObject(field), field_(field), check_(std::move(check)) {
    connect(qApp, &QApplication::focusChanged, this, &LeaveCheck::focusChanged);
}

void LeaveCheck::focusChanged(QWidget* old, QWidget* now) {
    // A composite field (a date edit) has the focus in its own inner editor.
    const auto within = [this](QWidget* w) { return w == field_ || field_->isAncestorOf(w); };
    if (running_ || !field_ || !old || !within(old) || !now || within(now) ||
        now->window() != field_->window() || now->property("zbornEscape").toBool() ||
        !field_->isEnabled()) {
        return;
    }
    running_ = true;
    const bool ok = check_();
    running_ = false;
    if (!ok && field_) {
        field_->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field_.data())) {
            edit->selectAll();
        }
    }
}

CodeField::CodeField(Lookup lookup, Pick pick, QWidget* parent)
    : QLineEdit(parent), lookup_(std::move(lookup)), pick_(std::move(pick)) {
    new LeaveCheck(this, [this]() { return validate(); });
}

bool CodeField::validate() {
    if (lookup_(text())) {
        return true;
    }
    const std::optional<QString> picked = pick_(text());
    if (!picked) {
        if (clearWhenRefused_) {
            clear();
        }
        return false;
    }
    setText(*picked);
    return true;
}

void CodeField::pickNow() {
    if (const std::optional<QString> picked = pick_(text())) {
        setText(*picked);
    }
}

}  // namespace zborn
