#include "masterdata/ui/THledej.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zborn {

bool askSearch(QWidget* parent, const QStringList& choices, int preselected,
               SearchRequest* request) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Hledej položku databáze"));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QStringLiteral("Hledej tento text"), &dlg));
    auto* text = new QLineEdit(&dlg);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(text);
    auto* group = new QButtonGroup(&dlg);
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i], &dlg);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    if (auto* b = group->button(preselected)) {
        b->setChecked(true);
    }
    auto* buttons = new QDialogButtonBox(&dlg);
    QPushButton* find = buttons->addButton(QStringLiteral("&Hledej"), QDialogButtonBox::AcceptRole);
    find->setEnabled(false);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    QObject::connect(text, &QLineEdit::textEdited, find, [find]() { find->setEnabled(true); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    text->setFocus();
    if (dlg.exec() != QDialog::Accepted) {
        return false;
    }
    request->choice = group->checkedId();
    request->text = text->text();
    return true;
}

}  // namespace zborn
