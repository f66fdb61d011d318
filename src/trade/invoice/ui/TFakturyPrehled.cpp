#include "trade/invoice/ui/TFakturyPrehled.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/auth/Login.h"
#include "core/config/TData.h"
#include "core/money/Money.h"
#include "stock/DocumentLoaders.h"
#include "stock/HeaderTotals.h"
#include "trade/invoice/Invoice.h"
#include "trade/invoice/ui/TDokladFaktura.h"
#include "trade/invoice/ui/TFakturaVybery.h"

namespace zborn {

namespace {

QString l1(const char* s) {
    return QString::fromLatin1(s);
}

// Unpaid invoices are written in blue, overdue ones in red.
class InvoiceRowDelegate final : public QStyledItemDelegate {
public:
    // `byAmount`: paid means the paid amount covers the total (the unpaid-invoices window).
    InvoiceRowDelegate(GridModel* model, bool byAmount, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), byAmount_(byAmount) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QSqlRecord r = model_->record(index.row());
        const double total = r.value(l1("HLA_CUH")).toDouble();
        const double paid = r.value(l1("HLA_BPL")).toDouble();
        const InvoiceRowState state =
            invoiceRowState(byAmount_ ? isPaid(paid, total) : variantToBool(r.value(l1("HLA_PLA"))),
                            total, variantToDate(r.value(l1("HLA_DSP"))), QDate::currentDate());
        if (state == InvoiceRowState::Normal) {
            return;
        }
        const QColor c = state == InvoiceRowState::Overdue ? QColor(Qt::red) : QColor(Qt::blue);
        option->palette.setColor(QPalette::Text, c);
        option->palette.setColor(QPalette::HighlightedText, c);
    }

private:
    GridModel* model_;
    bool byAmount_;
};

const std::vector<GridColumn> kInvoiceColumns = {
    {l1("HLA_DO1"), {}}, {l1("HLA_DAT"), {}}, {l1("HLA_ODB"), {}}, {l1("HLA_ODP"), {}},
    {l1("HLA_NAC"), {}}, {l1("HLA_CUH"), {}}, {l1("HLA_DSP"), {}}, {l1("HLA_PLA"), {}},
    {l1("HLA_BPL"), {}}, {l1("HLA_DO2"), {}}, {l1("HLA_DO3"), {}}, {l1("HLA_REF"), {}},
};

// The orders of the search's choices and how each compares the typed key.
struct SearchOrder {
    const char* key;
    const char* order;
};
const SearchOrder kOrders[] = {
    {"HLA_DO1", "ORDER BY HLA_DO1"},
    {"UPPER(HLA_NAC)", "ORDER BY UPPER(HLA_NAC), HLA_DO1"},
    {"HLA_DO2", "ORDER BY HLA_DO2, HLA_DO1"},
    {"HLA_DO3", "ORDER BY HLA_DO3, HLA_DO1"},
};

}  // namespace

TFakturyPrehled::TFakturyPrehled(TData& d, QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled vydaných faktur"), parent) {
    setObjectName(QStringLiteral("TFakturyPrehled"));
    setHeightKind(1);
    GridModel* model = setTable("FAK", kInvoiceColumns, l1(kOrders[0].order));
    grid()->setItemDelegate(new InvoiceRowDelegate(model, false, this));
    // Positioned on the last invoice.
    while (model->canFetchMore({})) {
        model->fetchMore({});
    }
    if (model->rowCount() > 0) {
        grid()->selectRow(model->rowCount() - 1);
    }

    new_ = addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() { newInvoice(); });
    new_->setEnabled(HasRight(d, QStringLiteral("008")));
    change_ =
        addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this]() { openInvoice(); });
    const auto search = [this]() {
        TFakHle dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            searchBy(dialog.choice(), dialog.text());
        }
    };
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), search);
    addKey(QKeySequence(Qt::Key_F8), QStringLiteral("F8 Tisk"), [this]() { print(false); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), {}, [this]() { print(true); });
    addKey(QKeySequence(Qt::Key_F9), QStringLiteral("F9 Platby"),
           [this]() { Platby(currentNumber()); });
    const auto supplementary = [this]() {
        if (currentNumber().isEmpty()) {
            return;
        }
        TFakDoplForm form(data(), currentNumber(), this);
        if (form.exec() == QDialog::Accepted) {
            reload(l1("HLA_DO1"), currentNumber());
        }
    };
    addKey(QKeySequence(Qt::Key_F11), {}, supplementary);
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F11), {}, [this]() {
        showList(
            QStringLiteral("Dělení provize"), "DPR",
            {{l1("DPR_OBC"), {}}, {l1("DPR_PRO"), {}}, {l1("DPR_OBR"), {}}, {l1("DPR_OBN"), {}}},
            QStringLiteral("WHERE DPR_FAK = ? ORDER BY DPR_FAK"), currentNumber());
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), {}, [this]() {
        const QString number = currentNumber();
        if (!number.isEmpty() && OpravaHlavicky(data(), number, kDokladFaktura)) {
            data().user().message(QStringLiteral("Hlavička dokladu rekonstruována"));
            reload(l1("HLA_DO1"), number);
        }
    });
    addKey(QKeySequence(Qt::Key_Escape), {}, [this]() { reject(); });

    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("Menu"));
    connect(menu->addAction(QStringLiteral("Hledej")), &QAction::triggered, this, search);
    connect(menu->addAction(QStringLiteral("F11 Doplňkové údaje")), &QAction::triggered, this,
            supplementary);
    QMenu* reports = bar->addMenu(QStringLiteral("Sestavy"));
    // The report dialogs come with the report data sets.
    reports->addAction(QStringLiteral("Přehled faktur"))->setEnabled(false);
    reports->addAction(QStringLiteral("Přehled plateb "))->setEnabled(false);
    connect(bar->addAction(QStringLiteral("Konec")), &QAction::triggered, this, &QDialog::reject);
    layout()->setMenuBar(bar);

    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { updateRights(); });
    updateRights();
}

QString TFakturyPrehled::currentNumber() const {
    return currentRecord().value(l1("HLA_DO1")).toString();
}

void TFakturyPrehled::updateRights() {
    const QSqlRecord r = currentRecord();
    change_->setEnabled(!r.isEmpty() &&
                        canEditInvoice(data(), variantToDate(r.value(l1("HLA_DAT")))));
}

void TFakturyPrehled::newInvoice() {
    QString number;
    {
        TDokladFaktura editor(data(), {}, this);
        editor.exec();
        number = editor.header().HLA_DO1;
    }
    reload(l1("HLA_DO1"), number);
    updateRights();
}

void TFakturyPrehled::openInvoice() {
    const QString number = currentNumber();
    if (number.isEmpty() || !change_->isEnabled()) {
        return;
    }
    try {
        TDokladFaktura editor(data(), number, this);
        if (editor.loaded()) {
            editor.exec();
        }
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
    }
    reload(l1("HLA_DO1"), number);
}

void TFakturyPrehled::print(bool preview) {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        return;
    }
    if (printInvoice(data(), number, this, preview)) {
        finishPrintedInvoice(data(), number);
        reload(l1("HLA_DO1"), number);
    }
}

void TFakturyPrehled::showList(const QString& title, const char* prefix,
                               const std::vector<GridColumn>& columns, const QString& tail,
                               const QString& number) {
    if (number.isEmpty()) {
        return;
    }
    OverviewDialog list(data(), title, this);
    list.setTable(prefix, columns, tail, {number});
    list.addKey(QKeySequence(Qt::Key_Escape), QStringLiteral("Esc"), [&list]() { list.reject(); });
    list.exec();
}

void TFakturyPrehled::Platby(const QString& number) {
    showPayments(data(), this, number);
    grid()->setFocus();
}

void showPayments(TData& d, QWidget* parent, const QString& number) {
    if (number.isEmpty()) {
        return;
    }
    OverviewDialog list(d, QStringLiteral("Přehled úhrad"), parent);
    list.setObjectName(QStringLiteral("TPrehledUhrad"));
    list.setTable("VYP",
                  {{l1("VYP_DO2"), {}},
                   {l1("VYP_DVS"), {}},
                   {l1("VYP_TYP"), {}},
                   {l1("VYP_HOD"), {}},
                   {l1("VYP_PRN"), {}},
                   {l1("VYP_DO1"), {}},
                   {l1("VYP_DAT"), {}}},
                  QStringLiteral("WHERE VYP_DO1 = ? ORDER BY VYP_DO1"), {number});
    list.addKey(QKeySequence(Qt::Key_Escape), QStringLiteral("Esc"), [&list]() { list.reject(); });
    list.exec();
}

void TFakturyPrehled::searchBy(int choice, const QString& text) {
    if (choice < 0 || choice >= int(std::size(kOrders))) {
        return;
    }
    QString key = text.trimmed();
    if (choice == 0) {
        key = invoiceNumberSearchKey(text, currentNumber());
    } else if (choice == 1) {
        key = key.toUpper();
    }
    const SearchOrder& o = kOrders[choice];
    // Nothing at or after the key: the nearest is the last invoice.
    if (!seek(l1(o.order), l1(o.key) + QStringLiteral(" >= ?"), {key}, l1("HLA_DO1"))) {
        goLast();
    }
    updateRights();
}

// ---- search

TFakHle::TFakHle(QWidget* parent)
    : TFakHle(
          {QStringLiteral("Hledej dle čísla faktury"), QStringLiteral("Hledej název odběratele"),
           QStringLiteral("Hledej dle čísla objednávky odběratele "),
           QStringLiteral("Hledej dle čísla proformy")},
          parent) {}

TFakHle::TFakHle(const QStringList& choices, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Hledej položku databáze"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    layout->addWidget(text_);
    for (const QString& caption : choices) {
        auto* b = new QRadioButton(caption, this);
        b->setFocusPolicy(Qt::TabFocus);
        choices_ << b;
        layout->addWidget(b);
    }
    choices_.first()->setChecked(true);
    auto* buttons = new QDialogButtonBox(this);
    search_ = buttons->addButton(QStringLiteral("&Hledej"), QDialogButtonBox::AcceptRole);
    search_->setEnabled(false);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(text_, &QLineEdit::textEdited, search_, [this]() { search_->setEnabled(true); });
    connect(text_, &QLineEdit::returnPressed, this, &QDialog::accept);
    layout->addWidget(buttons);
    text_->setFocus();
}

QString TFakHle::text() const {
    return text_->text();
}

int TFakHle::choice() const {
    for (int i = 0; i < choices_.size(); ++i) {
        if (choices_[i]->isChecked()) {
            return i;
        }
    }
    return 0;
}

// ---- supplementary data

TFakDoplForm::TFakDoplForm(TData& d, const QString& number, QWidget* parent)
    : DocumentSupplementaryForm(d, QStringLiteral("Doplňkové údaje faktury"), "FAK", number,
                                parent) {
    setObjectName(QStringLiteral("TFakDoplForm"));
}

DocumentSupplementaryForm::DocumentSupplementaryForm(TData& d, const QString& caption,
                                                     const char* prefix, const QString& number,
                                                     QWidget* parent)
    : RecordEditor(d, caption, prefix, parent) {
    addText(QStringLiteral("Číslo zakázky"), l1("HLA_DO4"));
    // No representative is a valid choice: the commission then goes to nobody.
    addCode(
        QStringLiteral("Vyúčtovat provizi na obchodníka"), l1("HLA_OBC"),
        [&d](const QString& text) {
            return text.trimmed().isEmpty() || invoiceui::codeExists(d, "OBC", text);
        },
        [this, &d](const QString& text) -> std::optional<QString> {
            const auto picked = invoiceui::pickCode(d, this, "OBC", text);
            if (!picked) {
                if (auto* f = qobject_cast<QLineEdit*>(widget(l1("HLA_OBC")))) {
                    f->clear();
                }
            }
            return picked;
        },
        true);
    const QString table = QStringLiteral("{") + QString::fromLatin1(prefix) + QStringLiteral("}");
    if (const auto r = d.db.selectOne(QStringLiteral("SELECT HLA_DO4, HLA_OBC FROM ") + table +
                                          QStringLiteral(" WHERE HLA_DO1 = ?"),
                                      {number}, "supplementary")) {
        setRecord(r->raw());
    }
    setSaver([&d, prefix, number](const QVariantMap& v) {
        d.db.update(prefix, v, QStringLiteral("HLA_DO1 = ?"), {number}, "supplementary");
        return true;
    });
}

// ---- unpaid invoices

TPrehledNezFak::TPrehledNezFak(TData& d, const QString& customer, const QString& branch,
                               QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled nezaplacených faktur"), parent) {
    setObjectName(QStringLiteral("TPrehledNezFak"));
    GridModel* model =
        setTable("FAK", kInvoiceColumns,
                 QStringLiteral("WHERE HLA_ODB = ? AND HLA_ODP = ? AND ") +
                     sqlAmountCompare(QStringLiteral("HLA_CUH"), ">", QStringLiteral("HLA_BPL")) +
                     QStringLiteral(" ORDER BY HLA_ODB, HLA_DO1"),
                 {customer, branch});
    grid()->setItemDelegate(new InvoiceRowDelegate(model, true, this));
    addKey(QKeySequence(Qt::Key_Escape), QStringLiteral("Esc"), [this]() { reject(); });
}

bool TPrehledNezFak::hasRows() const {
    return gridModel() && gridModel()->rowCount() > 0;
}

}  // namespace zborn
