#include "core/ui/TZalohaDat.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/store/Backup.h"

namespace zborn {

TZalohaDat::TZalohaDat(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setWindowTitle(QStringLiteral("Záloha dat"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sklad:"), new QLabel(data.db.params().alias, this));
    form->addRow(QStringLiteral("Složka záloh:"), new QLabel(backupFolder(data), this));
    form->addRow(QStringLiteral("Ponechat záloh:"),
                 new QLabel(QString::number(std::max(1, data.settings.pocetZaloh)), this));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* run =
        buttons->addButton(QStringLiteral("Zálohovat"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("zalohovat"));
    run->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The outcome is told by the core; the screen closes only after a written backup.
    connect(run, &QPushButton::clicked, this, [this] {
        if (ZalohaDat(data_)) {
            accept();
        }
    });
}

}  // namespace zborn
