#include "counter/ui/TPrehledVycetek.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/ui/Formats.h"
#include "counter/CashReceipt.h"
#include "counter/CounterPrint.h"
#include "reports/ui/TVyberTisku.h"
#include "trade/document/ui/DocumentEditor.h"

namespace zborn {

namespace {

const QString kNumber = QStringLiteral("HLA_DO1");

const std::vector<GridColumn>& receiptColumns() {
    static const std::vector<GridColumn> columns{
        {QStringLiteral("HLA_DAT"), {}}, {kNumber, {}},
        {QStringLiteral("HLA_CUH"), {}}, {QStringLiteral("HLA_DO2"), {}},
        {QStringLiteral("HLA_FHV"), {}}, {QStringLiteral("HLA_PCA"), {}},
        {QStringLiteral("HLA_NCA"), {}}, {QStringLiteral("HLA_Z22"), {}},
        {QStringLiteral("HLA_D22"), {}}, {QStringLiteral("HLA_Z05"), {}},
        {QStringLiteral("HLA_D05"), {}}, {QStringLiteral("HLA_Z00"), {}}};
    return columns;
}

void showReceipts(TData& d, QWidget* parent, const QString& title, const QString& count) {
    OverviewDialog list(d, title, parent);
    list.setObjectName(QStringLiteral("TVycetkaUctenky"));
    list.setTable("UCE", receiptColumns(), QStringLiteral("WHERE HLA_DO2 = ? ORDER BY HLA_DO1"),
                  {count});
    list.exec();
}

// "Součty za typ úhrady".
void showPaymentSums(QWidget* parent, const SumUhrada& sums) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TVycetkyTypPlatby"));
    dialog.setWindowTitle(QStringLiteral("Součty za typ úhrady"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* model = new QStandardItemModel(0, 3, &dialog);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Kod"), QStringLiteral("Název"), QStringLiteral("Částka v Kč")});
    for (const SumUhradaRadek& r : sums) {
        model->appendRow({new QStandardItem(r.FUS_KOD), new QStandardItem(r.FUS_NAC),
                          new QStandardItem(formatNumber(r.FUS_HOD, "#,##0.00"))});
    }
    auto* grid = new QTableView(&dialog);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid);
    dialog.exec();
}

}  // namespace

bool printCashCount(TData& d, QWidget* parent, const QString& number) {
    if (d.settings.matrixPrinter) {
        return sendToReceiptPrinter(d, cashCountRawBytes(d, number));
    }
    TVyberTiskuDokladu dialog(d, parent);
    return TiskDokladu(d, dialog, number, {39});
}

TPrehledVycetek::TPrehledVycetek(TData& d, QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled výčetek prodeje za hotové"), parent) {
    setObjectName(QStringLiteral("TPrehledVycetek"));
    setTable("VCT",
             {{QStringLiteral("HLA_DAT"), {}},
              {kNumber, {}},
              {QStringLiteral("HLA_DO2"), {}},
              {QStringLiteral("HLA_DO3"), {}},
              {QStringLiteral("HLA_CUH"), {}},
              {QStringLiteral("HLA_HOT"), {}},
              {QStringLiteral("HLA_KAR"), {}},
              {QStringLiteral("HLA_FHV"), {}},
              {QStringLiteral("HLA_PCA"), {}},
              {QStringLiteral("HLA_NCA"), {}},
              {QStringLiteral("HLA_Z22"), {}},
              {QStringLiteral("HLA_D22"), {}},
              {QStringLiteral("HLA_Z05"), {}},
              {QStringLiteral("HLA_D05"), {}},
              {QStringLiteral("HLA_Z00"), {}}},
             QStringLiteral("ORDER BY HLA_DO1"));
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this] { newCount(); });
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this] { openCount(); });
    addKey(QKeySequence(Qt::Key_F8), QStringLiteral("F8 Tisk"), [this] { printCount(); });
    addKey(QKeySequence(Qt::Key_F9), QStringLiteral("F9 Účtenky výčetky"),
           [this] { receiptsOfCount(); });
    goLast();
}

QString TPrehledVycetek::currentNumber() const {
    return currentRow() < 0 ? QString() : currentRecord().value(kNumber).toString();
}

void TPrehledVycetek::newCount() {
    const OpenReceipts open = collectOpenReceipts(data());
    if (open.count == 0) {
        data().user().message(QStringLiteral("Nejsou nové pokladní doklady"));
        return;
    }
    TVycetkaPripravaAuto prepare(data(), open, this);
    if (prepare.exec() != QDialog::Accepted) {
        return;
    }
    DokladObsah lines;
    const auto count = createCashCount(data(), lines);
    if (!count) {
        return;
    }
    reload(kNumber, count->HLA_DO1);
    TDokladVycetka screen(data(), *count, lines, this);
    screen.exec();
}

void TPrehledVycetek::openCount() {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        return;
    }
    DokladObsah lines;
    if (const auto count = rebuildCashCount(data(), number, lines)) {
        TDokladVycetka screen(data(), *count, lines, this);
        screen.exec();
        reload(kNumber, number);
    }
}

void TPrehledVycetek::printCount() {
    const QString number = currentNumber();
    if (!number.isEmpty()) {
        printCashCount(data(), this, number);
        reload(kNumber, number);
    }
}

void TPrehledVycetek::receiptsOfCount() {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        data().user().message(QStringLiteral("Není co ukázat"));
        return;
    }
    showReceipts(data(), this, QStringLiteral("Přehled účtenek výčetky"), number);
}

TVycetkaPripravaAuto::TVycetkaPripravaAuto(TData& d, const OpenReceipts& open, QWidget* parent)
    : QDialog(parent), d_(d), open_(open) {
    setObjectName(QStringLiteral("TVycetkaPripravaAuto"));
    setWindowTitle(QStringLiteral("Příprava nové výčetky"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    form->addRow(QStringLiteral("Počáteční účtenka výčetky"), new QLabel(open.firstNumber, this));
    form->addRow(QStringLiteral("Poslední účtenka výčetky"), new QLabel(open.lastNumber, this));
    form->addRow(QStringLiteral("Datum vystavení první účtenky"),
                 new QLabel(open.firstDate.toString(dateFormat), this));
    form->addRow(QStringLiteral("Datum vystavení poslední účtenky"),
                 new QLabel(open.lastDate.toString(dateFormat), this));
    auto* total = new QLabel(counterMoney(open.total), this);
    total->setObjectName(QStringLiteral("total"));
    form->addRow(QStringLiteral("Celková částka výčetky "), total);
    form->addRow(QStringLiteral("Celkový počet dokladů"),
                 new QLabel(QString::number(open.count), this));
    auto* keys = new QHBoxLayout;
    layout->addLayout(keys);
    const auto button = [this, keys](const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, std::move(action));
        keys->addWidget(b);
        return b;
    };
    button(QStringLiteral("F9 Účtenky"), [this] {
        showReceipts(d_, this, QStringLiteral("Přehled účtenek výčetky"), kOpenReceipt);
    });
    button(QStringLiteral("F7 Platby"), [this] { showPaymentSums(this, open_.byPayment); });
    keys->addStretch(1);
    button(QStringLiteral("Storno"), [this] { reject(); });
    button(QStringLiteral("Pokračuj"), [this] { accept(); })->setDefault(true);
}

void TVycetkaPripravaAuto::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9) {
        showReceipts(d_, this, QStringLiteral("Přehled účtenek výčetky"), kOpenReceipt);
        return;
    }
    if (event->key() == Qt::Key_F7) {
        showPaymentSums(this, open_.byPayment);
        return;
    }
    QDialog::keyPressEvent(event);
}

TDokladVycetka::TDokladVycetka(TData& d, const CashCountHeader& h, const DokladObsah& lines,
                               QWidget* parent)
    : QDialog(parent), d_(d), h_(h), lines_(lines) {
    setObjectName(QStringLiteral("TDokladVycetka"));
    setWindowTitle(QStringLiteral("Výčetka denního prodeje"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(QStringLiteral("Účtenka číslo"), new QLabel(h_.HLA_DO1, this));
    auto* total = new QLabel(formatNumber(h_.HLA_CUH, "#,##0.00"), this);
    total->setObjectName(QStringLiteral("total"));
    form->addRow(QStringLiteral("Celkem v PC"), total);
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("lines"));
    grid->setModel(new DocumentLinesModel(lines_, this));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    layout->addWidget(grid, 1);
    auto* keys = new QHBoxLayout;
    layout->addLayout(keys);
    auto* print = new QPushButton(QStringLiteral("F8 Tisk"), this);
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] { printCashCount(d_, this, h_.HLA_DO1); });
    keys->addWidget(print);
    keys->addStretch(1);
    auto* esc = new QPushButton(QStringLiteral("Ukončení"), this);
    esc->setAutoDefault(false);
    connect(esc, &QPushButton::clicked, this, &QDialog::accept);
    keys->addWidget(esc);
    resize(760, 480);
}

void TDokladVycetka::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F8) {
        printCashCount(d_, this, h_.HLA_DO1);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zborn
