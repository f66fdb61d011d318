#include "trade/invoice/ui/TDokladFaktura.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/config/TData.h"
#include "core/ui/FieldChecks.h"
#include "core/ui/Formats.h"
#include "reports/ui/TSestavy.h"
#include "reports/ui/TVyberTisku.h"
#include "stock/Prices.h"
#include "trade/invoice/ui/TFakturaVybery.h"
#include "trade/invoice/ui/TFakturyPrehled.h"
#include "trade/lines/LineEntry.h"
#include "trade/lines/ui/TFakturaPolozkaForm.h"
#include "trade/lines/ui/TPrehledSlevyFak.h"

namespace zborn {

namespace {

QString l1(const char* s) {
    return QString::fromLatin1(s);
}

struct LineColumn {
    const char* caption;
    const char* display;  // nullptr: text
    double DokladRadek::*number;
    QString DokladRadek::*text;
};

const LineColumn kColumns[] = {
    {"Karta", nullptr, nullptr, &DokladRadek::DOK_KAV},
    {"Var.", nullptr, nullptr, &DokladRadek::DOK_IND},
    {"Název položky", nullptr, nullptr, &DokladRadek::DOK_NAZ},
    {"PC / kus", "#,##0.00", &DokladRadek::DOK_PC1, nullptr},
    {"Kusy", "0.0000", &DokladRadek::DOK_KUS, nullptr},
    {"PC Celkem", "#,##0.00", &DokladRadek::DOK_PCC, nullptr},
    {"SC Celkem", "#,##0.00", &DokladRadek::DOK_NCC, nullptr},
    {"SC / kus", "#,##0.00", &DokladRadek::DOK_NC1, nullptr},
    {"Cen. cena", "#,##0.00", &DokladRadek::DOK_PCS, nullptr},
    {"Sle.Obch.", "#,##0.00", &DokladRadek::DOK_RAB, nullptr},
    {"Sl.obch.%", "#,##0.00", &DokladRadek::DOK_RAP, nullptr},
    {"Sleva Mn.", "#,##0.00", &DokladRadek::DOK_SLP, nullptr},
    {"DPH", "0.00", &DokladRadek::DOK_DAN, nullptr},
    {"Hod. DPH", "#,##0.00", &DokladRadek::DOK_DPH, nullptr},
    {"Skup.", nullptr, nullptr, &DokladRadek::DOK_SKU},
    {"Sleva Spc.", "#,##0.00", &DokladRadek::DOK_POM, nullptr},
    {"V.P.", nullptr, nullptr, &DokladRadek::DOK_VAP},
    {"", nullptr, nullptr, &DokladRadek::DOK_PRV},
    {"Číslo dokladu", nullptr, nullptr, &DokladRadek::DOK_CIS},
};

}  // namespace

// ---- lines model

InvoiceLinesModel::InvoiceLinesModel(const DokladObsah& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines) {}

void InvoiceLinesModel::refresh() {
    beginResetModel();
    endResetModel();
}

int InvoiceLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lines_.size();
}

int InvoiceLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant InvoiceLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size()) {
        return {};
    }
    const LineColumn& c = kColumns[index.column()];
    const DokladRadek& line = lines_.at(index.row());
    if (role == Qt::DisplayRole) {
        return c.number ? formatNumber(line.*c.number, c.display) : line.*c.text;
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue((c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant InvoiceLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount()) {
        return QString::fromUtf8(kColumns[section].caption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- printing

QString& invoicePdfOutput() {
    static QString path;
    return path;
}

bool printInvoice(TData& d, const QString& number, QWidget* parent, bool preview) {
    return TiskFaktury(d, number, parent, preview, invoicePdfOutput());
}

// ---- editor

TDokladFaktura::TDokladFaktura(TData& d, const QString& number, QWidget* parent)
    : QDialog(parent), d_(d), h_(newInvoiceHeader()) {
    setObjectName(QStringLiteral("TDokladFaktura"));
    setWindowTitle(QStringLiteral("Faktura vydaná odběrateli"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    top->addLayout(form);
    layout->addLayout(top);

    const auto withButton = [this](CodeField* field, std::function<void()> show) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        auto* b = new QToolButton(this);
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, show);
        row->addWidget(b);
        row->addStretch(1);
        return row;
    };

    customer_ = new CodeField(
        [this](const QString& text) {
            if (!customerShown_.isEmpty() && text == customerShown_) {
                return true;
            }
            return !OdberateleValid(text).isEmpty();
        },
        [this](const QString&) -> std::optional<QString> {
            const auto picked = invoiceui::pickCustomer(d_, this, {});
            if (!picked || OdberateleValid(*picked).isEmpty()) {
                showCustomer({}, {}, {}, {});
                return std::nullopt;
            }
            return picked;
        },
        this);
    customer_->setObjectName(QStringLiteral("HLA_ODB"));
    customer_->setMaxLength(7);
    form->addRow(QStringLiteral("Odběratel"),
                 withButton(customer_, [this]() { OdberateleShow(); }));

    branch_ = new CodeField(
        [this](const QString& text) {
            if (!branchShown_.isEmpty() && text == branchShown_) {
                return true;
            }
            return !OdbPobValid(text).isEmpty();
        },
        [this](const QString&) -> std::optional<QString> {
            const auto picked = invoiceui::pickBranch(d_, this, h_.HLA_ODB, h_.HLA_NAC);
            if (!picked || OdbPobValid(*picked).isEmpty()) {
                showCustomer({}, {}, {}, {});
                return std::nullopt;
            }
            return picked;
        },
        this);
    branch_->setObjectName(QStringLiteral("HLA_ODP"));
    branch_->setMaxLength(3);
    form->addRow(QStringLiteral("Pobočka"), withButton(branch_, [this]() { OdbPobShow(); }));

    order_ = new QLineEdit(this);
    order_->setObjectName(QStringLiteral("HLA_DO2"));
    order_->setMaxLength(10);
    connect(order_, &QLineEdit::textEdited, this, [this](const QString& t) { h_.HLA_DO2 = t; });
    form->addRow(QStringLiteral("Objednávka"), order_);

    const auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    supply_ = dateEdit("HLA_DZP");
    due_ = dateEdit("HLA_DSP");
    form->addRow(QStringLiteral("Dat.zd.plň."), supply_);
    form->addRow(QStringLiteral("Dat.splat."), due_);
    new LeaveCheck(supply_, [this]() {
        h_.HLA_DZP = clampTaxableSupplyDate(h_.HLA_DVS, supply_->date());
        supply_->setDate(h_.HLA_DZP);
        return true;
    });
    connect(due_, &QDateEdit::dateChanged, this, [this](const QDate& v) { h_.HLA_DSP = v; });

    priceList_ = addCodeField("CEN", &InvoiceHeader::HLA_CEN);
    priceListLabel_ = new QLabel(this);
    auto* cenRow = withButton(priceList_, [this]() {
        if (const auto p = invoiceui::pickCode(d_, this, "CEN", priceList_->text())) {
            priceList_->setText(*p);
            h_.HLA_CEN = *p;
            showPriceList();
        }
    });
    cenRow->addWidget(priceListLabel_);
    form->addRow(QStringLiteral("Ceník"), cenRow);

    discount_ = new QLineEdit(this);
    discount_->setObjectName(QStringLiteral("HLA_SLE"));
    discountKind_ = new QLabel(this);
    form->addRow(discountKind_, discount_);
    new LeaveCheck(discount_, [this]() {
        double v = 0;
        QString t = discount_->text().trimmed();
        t.replace(u',', u'.');
        bool ok = false;
        v = t.toDouble(&ok);
        if (!ok) {
            return false;
        }
        if (!isValidInvoiceDiscount(v)) {
            d_.user().message(QStringLiteral("Rozsah -9 až 99"));
            return false;
        }
        h_.HLA_SLE = v;
        return true;
    });

    payment_ = addCodeField("FUH", &InvoiceHeader::HLA_FUH);
    form->addRow(QStringLiteral("Forma úhrady"), withButton(payment_, [this]() {
                     if (const auto p = invoiceui::pickCode(d_, this, "FUH", payment_->text())) {
                         payment_->setText(*p);
                         h_.HLA_FUH = *p;
                     }
                 }));
    transport_ = addCodeField("FDO", &InvoiceHeader::HLA_FDO);
    form->addRow(QStringLiteral("Forma dopravy"), withButton(transport_, [this]() {
                     if (const auto p = invoiceui::pickCode(d_, this, "FDO", transport_->text())) {
                         transport_->setText(*p);
                         h_.HLA_FDO = *p;
                     }
                 }));

    auto* address = new QVBoxLayout;
    for (QLabel** l : {&name_, &street_, &city_, &zip_}) {
        *l = new QLabel(this);
        address->addWidget(*l);
    }
    name_->setObjectName(QStringLiteral("customerName"));
    address->addStretch(1);
    auto* sums = new QFormLayout;
    number_ = new QLabel(this);
    number_->setObjectName(QStringLiteral("number"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("total"));
    sums->addRow(QStringLiteral("Faktura číslo"), number_);
    sums->addRow(QStringLiteral("Celkem v PC s DPH"), total_);
    address->addLayout(sums);
    top->addLayout(address, 1);

    model_ = new InvoiceLinesModel(lines_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("lines"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_, 1);

    auto* keys = new QHBoxLayout;
    layout->addLayout(keys);
    const auto button = [this, keys](const QString& caption, const QKeySequence& key,
                                     std::function<void()> action) {
        QPushButton* b = addButton(caption, key, std::move(action));
        keys->addWidget(b);
        return b;
    };
    addButton_ =
        button(QStringLiteral("F2 Nová"), QKeySequence(Qt::Key_F2), [this]() { addLine(); });
    changeButton_ =
        button(QStringLiteral("F4 Oprava"), QKeySequence(Qt::Key_F4), [this]() { changeLine(); });
    discountsButton_ = button(QStringLiteral("F7 Slevy"), QKeySequence(Qt::Key_F7), [this]() {
        if (lines_.isEmpty() || h_.HLA_ODP.trimmed().isEmpty()) {
            return;
        }
        TPrehledSlevyFak screen(d_, h_, lines_, this);
        screen.exec();
        refresh();
    });
    button(QStringLiteral("F8 Tisk"), QKeySequence(Qt::Key_F8),
           [this]() { printFromEditor(false); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this]() { printFromEditor(true); });
    addKey(QKeySequence(Qt::Key_F9), [this]() {
        if (!h_.isNew()) {
            TPoznamkyDokladu notes(d_, h_.HLA_DO1, this);
            notes.exec();
        }
    });
    addKey(QKeySequence(Qt::Key_F11), [this]() {
        if (!h_.isNew()) {
            TFakDoplForm form(d_, h_.HLA_DO1, this);
            form.exec();
        }
    });
    escButton_ = new QPushButton(QStringLiteral("Esc"), this);
    escButton_->setAutoDefault(false);
    markEscape(escButton_);
    connect(escButton_, &QPushButton::clicked, this, &TDokladFaktura::closeEditor);
    keys->addStretch(1);
    keys->addWidget(escButton_);

    addButton_->setEnabled(false);
    changeButton_->setEnabled(false);
    discountsButton_->setEnabled(false);

    if (!number.isEmpty()) {
        newInvoice_ = false;
        editMode_ = true;
        loaded_ = loadInvoice(d_, number, h_, lines_);
        if (loaded_) {
            for (QWidget* w : QList<QWidget*>{customer_, branch_, priceList_, discount_}) {
                w->setEnabled(false);
            }
            customer_->setText(h_.HLA_ODB);
            OdberateleValid(h_.HLA_ODB);
            branch_->setText(h_.HLA_ODP);
            OdbPobValid(h_.HLA_ODP);
            discountsButton_->setEnabled(true);
        }
    }
    order_->setText(h_.HLA_DO2);
    supply_->setDate(h_.HLA_DZP);
    due_->setDate(h_.HLA_DSP);
    priceList_->setText(h_.HLA_CEN);
    discount_->setText(formatNumber(h_.HLA_SLE, ""));
    payment_->setText(h_.HLA_FUH);
    transport_->setText(h_.HLA_FDO);
    showPriceList();
    refresh();
    resize(980, 600);
    if (editMode_) {
        grid_->setFocus();
    } else {
        customer_->setFocus();
    }
}

QAction* TDokladFaktura::addKey(const QKeySequence& key, std::function<void()> action) {
    auto* a = new QAction(this);
    a->setShortcut(key);
    // The editor's window only: its keys must not reach the dialogs it opens.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(action));
    return a;
}

QPushButton* TDokladFaktura::addButton(const QString& caption, const QKeySequence& key,
                                       std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    const auto run = [b, action]() {
        if (b->isEnabled()) {
            action();
        }
    };
    connect(b, &QPushButton::clicked, this, run);
    addKey(key, run);
    return b;
}

CodeField* TDokladFaktura::addCodeField(const char* prefix, QString InvoiceHeader::*member) {
    auto* field = new CodeField(
        [this, prefix, member](const QString& text) {
            if (!invoiceui::codeExists(d_, prefix, text)) {
                return false;
            }
            h_.*member = text;
            if (qstrcmp(prefix, "CEN") == 0) {
                showPriceList();
            }
            return true;
        },
        [this, prefix, member](const QString& text) -> std::optional<QString> {
            const auto picked = invoiceui::pickCode(d_, this, prefix, text);
            if (!picked) {
                // A cancel empties the field, which keeps the focus.
                if (auto* f = qobject_cast<QLineEdit*>(focusWidget())) {
                    f->clear();
                }
                h_.*member = QString();
                return std::nullopt;
            }
            h_.*member = *picked;
            if (qstrcmp(prefix, "CEN") == 0) {
                showPriceList();
            }
            return picked;
        },
        this);
    field->setObjectName(QStringLiteral("HLA_") + QString::fromLatin1(prefix).left(3));
    field->setMaxLength(1);
    return field;
}

void TDokladFaktura::showCustomer(const QString& name, const QString& street, const QString& city,
                                  const QString& zip) {
    name_->setText(name);
    street_->setText(street);
    city_->setText(city);
    zip_->setText(zip);
}

void TDokladFaktura::showPriceList() {
    const auto list = findCenik(d_, h_.HLA_CEN);
    if (h_.HLA_CEN.size() != 1 || !list) {
        priceListLabel_->clear();
        return;
    }
    h_.priceBasis = list->priceBasis();
    // The line dialogs still read the basis from the session.
    d_.priceBasis = h_.priceBasis;
    priceListLabel_->setText(list->CEN_DPH ? QStringLiteral("Cenik prodejních cen s DPH")
                                           : QStringLiteral("Cenik prodejních cen bez DPH"));
}

QString TDokladFaktura::OdberateleValid(const QString& code) {
    const auto c = d_.db.selectOne(QStringLiteral("SELECT * FROM {EXT} WHERE EXT_KOD = ?"),
                                   {code.trimmed()}, "customer");
    if (!c || !applyCustomer(d_, h_, code)) {
        customerShown_.clear();
        return {};
    }
    customerShown_ = h_.HLA_ODB;
    showCustomer(h_.HLA_NAC, c->text(l1("EXT_ULI")), c->text(l1("EXT_MES")),
                 c->text(l1("EXT_PSC")));
    calcType_ = c->text(l1("EXT_KAL"));
    discountKind_->setText(calcType_ == QStringLiteral("A")
                               ? QStringLiteral("Sleva v % od základních cen")
                               : QStringLiteral("Přirážka v % k nákupní ceně"));
    if (newInvoice_) {
        branch_->setText(h_.HLA_ODP);
        branchShown_.clear();
        due_->setDate(h_.HLA_DSP);
        payment_->setText(h_.HLA_FUH);
        transport_->setText(h_.HLA_FDO);
        priceList_->setText(h_.HLA_CEN);
        discount_->setText(formatNumber(h_.HLA_SLE, ""));
    }
    showPriceList();
    return h_.HLA_ODB;
}

void TDokladFaktura::OdberateleShow() {
    if (!customer_->isEnabled()) {
        return;
    }
    const auto picked = invoiceui::pickCustomer(d_, this, customer_->text());
    if (!picked) {
        return;
    }
    customer_->setText(*picked);
    OdberateleValid(*picked);
    h_.HLA_ODP.clear();
    branch_->clear();
    branchShown_.clear();
}

QString TDokladFaktura::OdbPobValid(const QString& code) {
    if (!applyBranch(d_, h_, code)) {
        branchShown_.clear();
        return {};
    }
    const auto b =
        d_.db.selectOne(QStringLiteral("SELECT * FROM {EXP} WHERE POS_HLA = ? AND POS_KOD = ?"),
                        {h_.HLA_ODB, h_.HLA_ODP}, "branch");
    if (b) {
        showCustomer(b->text(l1("POS_FIR")), b->text(l1("POS_ULI")), b->text(l1("POS_MES")),
                     b->text(l1("POS_PSC")));
    }
    branchShown_ = h_.HLA_ODP;
    if (newInvoice_) {
        payment_->setText(h_.HLA_FUH);
        transport_->setText(h_.HLA_FDO);
        showUnpaid();
    }
    addButton_->setEnabled(true);
    changeButton_->setEnabled(true);
    return h_.HLA_ODP;
}

void TDokladFaktura::OdbPobShow() {
    if (!branch_->isEnabled() || h_.HLA_ODB.isEmpty()) {
        return;
    }
    if (const auto picked = invoiceui::pickBranch(d_, this, h_.HLA_ODB, h_.HLA_NAC)) {
        branch_->setText(*picked);
        OdbPobValid(*picked);
    }
}

void TDokladFaktura::showUnpaid() {
    TPrehledNezFak unpaid(d_, h_.HLA_ODB, h_.HLA_ODP, this);
    if (unpaid.hasRows()) {
        unpaid.exec();
    }
}

bool TDokladFaktura::headerComplete() const {
    return !h_.HLA_ODB.trimmed().isEmpty() && !h_.HLA_ODP.trimmed().isEmpty() &&
           !h_.HLA_CEN.trimmed().isEmpty();
}

void TDokladFaktura::refresh() {
    model_->refresh();
    number_->setText(h_.HLA_DO1);
    total_->setText(formatNumber(h_.HLA_CUH, "#,##0.00"));
}

void TDokladFaktura::afterFirstLine() {
    if (h_.isNew() || !newInvoice_) {
        return;
    }
    newInvoice_ = false;
    for (QWidget* w : QList<QWidget*>{customer_, branch_, priceList_, discount_}) {
        w->setEnabled(false);
    }
    discountsButton_->setEnabled(true);
}

void TDokladFaktura::addLine() {
    if (!headerComplete()) {
        customer_->setFocus();
        return;
    }
    try {
        if (calcType_ != QStringLiteral("A")) {
            d_.priceBasis = 1;
            TFakturaPolozkaUpForm dialog(d_, h_, true, this);
            if (dialog.exec() == QDialog::Accepted && !dialog.line.DOK_IND.isEmpty()) {
                sellVariant(d_, h_, lines_, dialog.line.DOK_KAV, dialog.line.DOK_IND,
                            dialog.line.DOK_KUS, dialog.line.DOK_PC1, dialog.line.DOK_DAN);
            }
        } else {
            TFakturaPolozkaForm dialog(d_, h_, true, this);
            if (dialog.exec() == QDialog::Accepted && dialog.line.DOK_KUS > 0) {
                sellCard(d_, h_, lines_, dialog.line.DOK_KAV, dialog.line.DOK_KUS,
                         dialog.line.DOK_PC1, dialog.listPrice, dialog.line.DOK_DAN);
            }
        }
        afterFirstLine();
        saveInvoiceHeader(d_, h_);
    } catch (const StoreError&) {
        d_.user().message(QStringLiteral("Osetreni vyjimky"));
    }
    refresh();
}

void TDokladFaktura::changeLine() {
    const int row = grid_->currentIndex().row();
    if (h_.isNew() || row < 0 || row >= lines_.size()) {
        return;
    }
    if (refuseForDiscounts(d_, h_.HLA_DO1)) {
        return;
    }
    const DokladRadek current = lines_.at(row);
    if (h_.HLA_ODB.trimmed().isEmpty() || h_.HLA_ODP.trimmed().isEmpty() ||
        current.DOK_KAV.trimmed().isEmpty()) {
        customer_->setFocus();
        return;
    }
    const bool markup = calcType_ == QStringLiteral("B");
    if (!markup && calcType_ != QStringLiteral("A")) {
        return;
    }
    try {
        const auto v = d_.db.selectOne(
            QStringLiteral("SELECT k.SKL_STA, k.SKL_SNC, s.*, s.SOR_STA - s.SOR_BLO AS SOR_DIS "
                           "FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = k.SKL_KAV WHERE "
                           "k.SKL_KAV = ? AND k.SKL_IND = ?"),
            {current.DOK_KAV, current.DOK_IND}, "line");
        if (!v) {
            return;
        }
        const double q0 = current.DOK_KUS;
        double stock = v->number(l1("SKL_STA")) + q0;
        if (markup) {
            stock = std::trunc(stock);
        }
        const double free = std::min(v->number(l1("SOR_DIS")) + q0, stock);
        const double list = markup ? v->number(l1("SKL_SNC")) : changeListPrice(*v, h_.HLA_CEN);
        std::unique_ptr<InvoiceLineDialog> dialog;
        if (markup) {
            auto* up = new TFakturaPolozkaUpForm(d_, h_, false, this);
            up->setChangeVariant(current.DOK_IND);
            dialog.reset(up);
        } else {
            dialog.reset(new TFakturaPolozkaForm(d_, h_, false, this));
        }
        dialog->setChangeMode(current, list, stock, free);
        if (dialog->exec() == QDialog::Accepted) {
            changeLineQuantity(d_, h_, lines_, row, dialog->line.DOK_KUS, list, markup);
            saveInvoiceHeader(d_, h_);
        }
    } catch (const StoreError&) {
        d_.user().message(QStringLiteral("Osetreni vyjimky"));
    }
    refresh();
    grid_->selectRow(std::min(row, lines_.size() - 1));
}

void TDokladFaktura::closeEditor() {
    if (h_.HLA_ODB.trimmed().isEmpty() || h_.HLA_ODP.trimmed().isEmpty()) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    // A numbered invoice keeps its header edits and gets its final totals on every close.
    if (!h_.isNew()) {
        saveInvoiceHeader(d_, h_);
        Ukonceni(d_, h_);
    }
    QDialog::done(editMode_ ? QDialog::Accepted : QDialog::Rejected);
}

void TDokladFaktura::printFromEditor(bool preview) {
    if (h_.HLA_ODB.trimmed().isEmpty() || h_.HLA_ODP.trimmed().isEmpty()) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (!h_.isNew()) {
        saveInvoiceHeader(d_, h_);
        Ukonceni(d_, h_);
        refresh();
        printInvoice(d_, h_.HLA_DO1, this, preview);
    }
    QDialog::done(editMode_ ? QDialog::Accepted : QDialog::Rejected);
}

void TDokladFaktura::reject() {
    closeEditor();
}

void TDokladFaktura::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next header field, as everywhere in the program.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() != grid_) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zborn
