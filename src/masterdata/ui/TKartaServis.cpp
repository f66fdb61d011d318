#include "masterdata/ui/TKartaServis.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/config/TData.h"
#include "core/ui/FieldChecks.h"
#include "masterdata/CardMaintenance.h"
#include "masterdata/ui/TSortiment.h"

namespace zborn {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog, const QString& ok) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* accept = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("ok"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    markEscape(cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

TZmenaCislaForm::TZmenaCislaForm(TData& data, QWidget* parent) : QDialog(parent), d_(data) {
    setWindowTitle(QStringLiteral("Změna čísla sortimentu"));
    auto* form = new QFormLayout(this);
    old_ = new QLineEdit(this);
    old_->setObjectName(QStringLiteral("old"));
    old_->setMaxLength(6);
    new_ = new QLineEdit(this);
    new_->setObjectName(QStringLiteral("new"));
    new_->setMaxLength(6);
    form->addRow(QStringLiteral("Původní číslo sortimentu"), old_);
    form->addRow(QStringLiteral("Nové číslo sortimentu"), new_);
    form->addRow(okCancel(this, QStringLiteral("Zapiš")));
    connect(this, &QDialog::accepted, this, &TZmenaCislaForm::run);
}

void TZmenaCislaForm::run() {
    // Both numbers must have all six characters; otherwise nothing happens.
    if (old_->text().size() != 6 || new_->text().size() != 6) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ZmenaCisla(d_, new_->text(), old_->text());
    QApplication::restoreOverrideCursor();
}

TKartaDelForm::TKartaDelForm(TData& data, QWidget* parent) : QDialog(parent), d_(data) {
    setWindowTitle(QStringLiteral("Odstranění skladové karty"));
    auto* form = new QFormLayout(this);
    auto* row = new QHBoxLayout;
    card_ = new QLineEdit(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setMaxLength(6);
    auto* list = new QToolButton(this);
    list->setText(QStringLiteral("…"));
    list->setFocusPolicy(Qt::NoFocus);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("name"));
    row->addWidget(card_);
    row->addWidget(list);
    row->addWidget(name_, 1);
    form->addRow(QStringLiteral("Číslo karty sortimentu"), row);
    form->addRow(okCancel(this, QStringLiteral("Start")));
    new LeaveCheck(card_, [this]() { return lookUp(); });
    connect(list, &QToolButton::clicked, this, [this]() { lookUp(); });
    connect(this, &QDialog::accepted, this, &TKartaDelForm::run);
}

bool TKartaDelForm::lookUp() {
    const auto item =
        d_.db.selectOne(QStringLiteral("SELECT SOR_KAV, SOR_NAC FROM {SOR} WHERE SOR_KAV = ?"),
                        {card_->text().trimmed()});
    if (item) {
        card_->setText(item->text(QStringLiteral("SOR_KAV")));
        name_->setText(item->text(QStringLiteral("SOR_NAC")));
        return true;
    }
    if (!d_.db.selectOne(QStringLiteral("SELECT SOR_KAV FROM {SOR} LIMIT 1"))) {
        return false;  // an empty catalogue has nothing to pick
    }
    const auto picked = pickItem(d_, this, QString());
    if (!picked) {
        return false;
    }
    card_->setText(*picked);
    name_->setText(
        d_.db.scalar(QStringLiteral("SELECT SOR_NAC FROM {SOR} WHERE SOR_KAV = ?"), {*picked})
            .toString());
    return true;
}

void TKartaDelForm::run() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KartaDelete(d_, card_->text());
    QApplication::restoreOverrideCursor();
}

}  // namespace zborn
