#include "exchange/ui/ExchangeScreens.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "exchange/DeliveryBasis.h"
#include "exchange/Exchange.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString folderOf(const QString& configured) {
    const QString folder = QDir::fromNativeSeparators(configured);
    QDir().mkpath(folder);
    return folder;
}

// Our own dialog rather than the desktop's, so that it looks and behaves alike everywhere.
QString runDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("TExchangeFile"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString chooseSaveFile(TData& d, QWidget* parent, const QString& suggestedName,
                       const QString& filter) {
    QFileDialog dialog(parent, QStringLiteral("Uložení XML File"),
                       QDir(folderOf(d.settings.cestaExport)).filePath(suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    return runDialog(dialog);
}

QString chooseImportFile(TData& d, QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Otevření XML File"),
                       folderOf(d.settings.cestaImport),
                       QStringLiteral("CRM Data exchange (*.xml *.XML)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

bool importChosenFile(TData& d, QWidget* parent,
                      ImportResult (*import)(TData&, const QByteArray&)) {
    const QString path = chooseImportFile(d, parent);
    if (path.isEmpty()) {
        return false;
    }
    const auto bytes = readImportFile(d, path);
    if (!bytes) {
        return false;
    }
    const ImportResult r = import(d, *bytes);
    if (r.ok) {
        d.user().message(r.summary);
    }
    return r.ok;
}

void exportIssueSlipToFile(TData& d, const QString& number, QWidget* parent) {
    if (number.isEmpty()) {
        return;
    }
    const QString path = chooseSaveFile(d, parent, number, QStringLiteral("XML soubory (*.xml)"));
    if (!path.isEmpty() && exportIssueSlip(d, number, path)) {
        d.user().message(QStringLiteral("Výdejka ") + number + QStringLiteral(" zapsána do ") +
                         QDir::toNativeSeparators(path));
    }
}

void transferIssueSlipFromScreen(TData& d, const QString& number) {
    if (!number.isEmpty()) {
        transferIssueSlip(d, number);
    }
}

void mailIssueSlipFromScreen(TData& d, const QString& number, QWidget* parent) {
    Q_UNUSED(parent);
    if (number.isEmpty()) {
        return;
    }
    // The server's answer may take a while; the message comes after it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    mailIssueSlip(d, number);
}

TImportPodkladu::TImportPodkladu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TImportPodkladu"));
    setWindowTitle(QStringLiteral("Kalkulace cen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("number"));
    number_->setMaxLength(10);
    form->addRow(QStringLiteral("Číslo dokladu  podkladů dodávky"), number_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* run = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    run->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    number_->setFocus();
}

QString TImportPodkladu::number() const {
    return number_->text().trimmed().toUpper();
}

bool importDeliveryBasisFromScreen(TData& d, DocumentHeader& h, QWidget* parent) {
    // One run at a time: the dialog and its import keep the event loop running.
    static bool running = false;
    if (running) {
        d.user().message(QStringLiteral("Úloha importu spuštěna"));
        return false;
    }
    running = true;
    const auto done = qScopeGuard([] { running = false; });
    TImportPodkladu dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.number().isEmpty()) {
        return false;
    }
    return importDeliveryBasis(d, h, dialog.number());
}

void registerExchangeScreens(TData& d, QWidget* mainWindow,
                             const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Export stavu skladu jako výdejka", [&d, mainWindow] {
        const QString path = chooseSaveFile(d, mainWindow, kStockStateFileName,
                                            QStringLiteral("XML soubory (*.xml)"));
        if (!path.isEmpty() && exportStockState(d, path)) {
            d.user().message(QStringLiteral("Stav skladu zapsán do ") +
                             QDir::toNativeSeparators(path));
        }
    });
    wire("Export sortimentu", [&d, mainWindow] {
        const QString path = chooseSaveFile(d, mainWindow, kAssortmentFileName,
                                            QStringLiteral("XML soubory (*.xml)"));
        if (!path.isEmpty() && exportAssortment(d, path)) {
            d.user().message(QStringLiteral("Sortiment zapsán do ") +
                             QDir::toNativeSeparators(path));
        }
    });
    wire("Import sortimentu",
         [&d, mainWindow] { importChosenFile(d, mainWindow, importAssortment); });
}

}  // namespace zborn
