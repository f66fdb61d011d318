#include "stock/ui/TObnovaDat.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/store/Backup.h"
#include "stock/UnitRestore.h"

namespace zborn {

TObnovaDat::TObnovaDat(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setWindowTitle(QStringLiteral("Obnova dat"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sklad:"), new QLabel(data.db.params().alias, this));
    form->addRow(QStringLiteral("Složka záloh:"), new QLabel(backupFolder(data), this));
    layout->addLayout(form);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("zalohy"));
    list_->setMinimumWidth(360);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* run = buttons->addButton(QStringLiteral("Obnovit"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("obnovit"));
    run->setDefault(true);
    QPushButton* other =
        buttons->addButton(QStringLiteral("Jiný soubor..."), QDialogButtonBox::ActionRole);
    other->setObjectName(QStringLiteral("jinySoubor"));
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(run, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = list_->currentItem();
        if (!item) {
            data_.user().message(QStringLiteral("Vyberte zálohu, ze které se mají data obnovit."));
            return;
        }
        if (restoreFrom(item->data(Qt::UserRole).toString())) {
            accept();
        }
    });
    connect(other, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Obnova dat"), backupFolder(data_),
                                         QStringLiteral("Zálohy (*.zbk);;Všechny soubory (*)"));
        if (!file.isEmpty() && restoreFrom(file)) {
            accept();
        }
    });
    fill();
}

void TObnovaDat::fill() {
    const QDir dir(backupFolder(data_));
    // The names carry the date and time: the newest first.
    const QStringList files = dir.entryList({data_.db.params().alias + QStringLiteral("_*.zbk")},
                                            QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& f : files) {
        auto* item = new QListWidgetItem(f, list_);
        item->setData(Qt::UserRole, dir.filePath(f));
    }
    list_->setCurrentRow(files.isEmpty() ? -1 : 0);
}

bool TObnovaDat::restoreFrom(const QString& file) {
    const QString alias = data_.db.params().alias;
    const QString ask =
        QStringLiteral(
            "Data skladu %1 budou nahrazena zálohou\n%2\nStávající stav se nejprve zazálohuje. "
            "Ostatní stanice musí být od skladu odpojeny.\nPokračovat ?")
            .arg(alias, file);
    if (data_.user().question(ask, {UserSeam::Button::Yes, UserSeam::Button::No}) !=
        UserSeam::Button::Yes) {
        return false;
    }
    const SessionRestore r = ObnovaDat(data_, file);
    if (!r.restored) {
        data_.user().message(r.error);
        return false;
    }
    QString text = QStringLiteral("Sklad %1 obnoven ze zálohy.").arg(alias);
    if (!r.safetyBackup.isEmpty()) {
        text += QStringLiteral("\nPředchozí stav zálohován do %1.").arg(r.safetyBackup);
    }
    if (!r.reopened) {
        text += u'\n' + r.error;
    } else if (r.check.ok()) {
        text += QStringLiteral("\nKontrola skladu: v pořádku.");
    } else {
        text += QStringLiteral("\nKontrola skladu našla chyby:\n") + r.check.problems.join(u'\n');
    }
    data_.user().message(text);
    return true;
}

}  // namespace zborn
