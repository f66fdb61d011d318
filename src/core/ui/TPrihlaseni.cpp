/*
 * Builds the login dialog: a name field and a masked password field, each limited to 10
 * characters, with OK as the default button and Storno. The caller reads name() and password()
 * after exec. The dialog only collects the text and checks nothing itself. It is sized to its
 * contents and centred on the primary screen before it is shown.
 */
#include "core/ui/TPrihlaseni.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zborn {

TPrihlaseni::TPrihlaseni(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Přihlašovací dialog uživatele"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new QLabel(
        QStringLiteral("Přihlašovací jméno z Windows není v seznamu uživatelů systému"), this));
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("loginName"));
    name_->setMaxLength(10);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("loginPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(10);
    form->addRow(QStringLiteral("Přístupové jméno uživatele"), name_);
    form->addRow(QStringLiteral("Přístupové heslo uživatele"), password_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    // As the default button, OK accepts the dialog when Enter is pressed in either field.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The size is settled first, so rect() already has its final size when the dialog is centred.
    adjustSize();
    // In the centre of the desktop: there is no main window yet.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // With no primary screen the dialog is left where Qt places it.
        move(screen->availableGeometry().center() - rect().center());
    }
    name_->setFocus();
}

QString TPrihlaseni::name() const {
    return name_->text();
}

QString TPrihlaseni::password() const {
    return password_->text();
}

}  // namespace zborn
