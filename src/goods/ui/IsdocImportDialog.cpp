#include "goods/ui/IsdocImportDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/format/Formats.h"
#include "exchange/Exchange.h"

namespace zborn {

IsdocImportDialog::IsdocImportDialog(TData& d, IsdocInvoice& invoice, QWidget* parent)
    : QDialog(parent), d_(d), invoice_(invoice) {
    setObjectName(QStringLiteral("TImportIsdoc"));
    setWindowTitle(QStringLiteral("Import faktury ISDOC"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Faktura %1 dodavatele %2 (IČO %3)")
                                     .arg(invoice.id, invoice.supplierName, invoice.supplierIco),
                                 this));
    grid_ = new QTableWidget(int(invoice.lines.size()), 7, this);
    grid_->setObjectName(QStringLiteral("lines"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Řádek"), QStringLiteral("Název"),
                                      QStringLiteral("EAN"), QStringLiteral("Číslo dodavatele"),
                                      QStringLiteral("Počet"), QStringLiteral("Cena bez DPH"),
                                      QStringLiteral("Karta")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_);
    layout->addWidget(
        new QLabel(QStringLiteral("F2 vybere kartu řádku, Del řádek vypustí nebo vrátí."), this));
    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(QStringLiteral("Přijmout"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    refresh();
    grid_->setCurrentCell(0, 0);
    resize(900, 400);
}

void IsdocImportDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        pickCard();
    } else if (event->key() == Qt::Key_Delete) {
        toggleDrop();
    } else {
        QDialog::keyPressEvent(event);
    }
}

void IsdocImportDialog::pickCard() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= int(invoice_.lines.size())) {
        return;
    }
    IsdocImportLine& line = invoice_.lines[row];
    QString kav;
    if (d_.user().pickCard(line.kav.isEmpty() ? line.sellersId : line.kav, &kav)) {
        matchIsdocLine(d_, line, kav);
        line.dropped = false;
        refresh();
    }
}

void IsdocImportDialog::toggleDrop() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= int(invoice_.lines.size())) {
        return;
    }
    invoice_.lines[row].dropped = !invoice_.lines[row].dropped;
    refresh();
}

void IsdocImportDialog::refresh() {
    for (int r = 0; r < int(invoice_.lines.size()); ++r) {
        const IsdocImportLine& l = invoice_.lines.at(r);
        const QString card = l.dropped      ? QStringLiteral("vypuštěn")
                             : !l.matched() ? QStringLiteral("bez karty")
                             : l.ind == QLatin1String("000")
                                 ? l.kav + QStringLiteral(" (nová varianta)")
                                 : l.kav + u'/' + l.ind;
        const QStringList cells{QString::number(l.row),
                                l.description,
                                l.ean,
                                l.sellersId,
                                formatNumber(l.quantity, nullptr),
                                formatNumber(l.unitPrice, "#,##0.00"),
                                card};
        for (int c = 0; c < int(cells.size()); ++c) {
            grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
    }
    accept_->setEnabled(unmatchedIsdocLines(invoice_).isEmpty());
}

void importIsdocFromScreen(TData& d, QWidget* parent) {
    QFileDialog files(parent, QStringLiteral("Faktura ISDOC"),
                      QDir::fromNativeSeparators(d.settings.cestaImport),
                      QStringLiteral("ISDOC (*.isdoc *.ISDOC *.xml *.XML)"));
    files.setObjectName(QStringLiteral("TIsdocFile"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.setFileMode(QFileDialog::ExistingFile);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) {
        return;
    }
    const auto bytes = readImportFile(d, files.selectedFiles().constFirst());
    if (!bytes) {
        return;
    }
    auto invoice = readIsdocInvoice(d, *bytes);
    if (!invoice) {
        return;
    }
    IsdocImportDialog dialog(d, *invoice, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (const auto receipt = importIsdocInvoice(d, *invoice)) {
        d.user().message(QStringLiteral("Faktura %1 přijata pod příjemkou číslo %2.")
                             .arg(invoice->id, *receipt));
    }
}

}  // namespace zborn
