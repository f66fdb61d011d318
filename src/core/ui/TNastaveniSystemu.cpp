/*
 * Lets the user choose the main and receipt printers from the system's printer list on one tab.
 * Both combo boxes hold the same names and are preselected from the indexes kept in data.settings.
 * Saving passes the current indexes to savePrinterChoice and closes the dialog only when that
 * succeeds. A StoreError is shown and leaves the dialog open.
 */
#include "core/ui/TNastaveniSystemu.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/company/Company.h"
#include "core/config/TData.h"

namespace zborn {

TNastaveniSystemu::TNastaveniSystemu(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setWindowTitle(QStringLiteral("Nastavení systémových parametrů"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    // The positions in CUPS's list are what is kept, as the program has always kept them.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    mainPrinter_ = new QComboBox(page);
    mainPrinter_->setObjectName(QStringLiteral("mainPrinter"));
    receiptPrinter_ = new QComboBox(page);
    receiptPrinter_->setObjectName(QStringLiteral("receiptPrinter"));
    for (QComboBox* box : {mainPrinter_, receiptPrinter_}) {
        box->addItems(printers);
        // Wide enough for about 36 average characters of printer name.
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 36);
    }
    // A stored index past the end of the list shows no selection (-1). For example, index 3 with
    // two printers shows none, and save then passes -1 on.
    mainPrinter_->setCurrentIndex(
        data.settings.hlavniTiskarna < printers.size() ? data.settings.hlavniTiskarna : -1);
    receiptPrinter_->setCurrentIndex(
        data.settings.paragonovaTiskarna < printers.size() ? data.settings.paragonovaTiskarna : -1);
    form->addRow(QStringLiteral("Základní tiskárna"), mainPrinter_);
    form->addRow(QStringLiteral("Účtenková tiskárna"), receiptPrinter_);
    tabs->addTab(page, QStringLiteral("Tiskárny"));
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Ulož"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("save"));
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // Save is connected to the button rather than to accepted, so a failed save does not close the
    // dialog.
    connect(save, &QPushButton::clicked, this, &TNastaveniSystemu::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TNastaveniSystemu::save() {
    try {
        savePrinterChoice(data_, mainPrinter_->currentIndex(), receiptPrinter_->currentIndex());
    } catch (const StoreError& e) {
        data_.user().message(e.userMessage());
        return;
    }
    accept();
}

}  // namespace zborn
