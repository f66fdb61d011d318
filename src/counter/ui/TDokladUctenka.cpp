#include "counter/ui/TDokladUctenka.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/auth/Login.h"
#include "core/config/TData.h"
#include "core/money/Money.h"
#include "core/store/Guarded.h"
#include "core/ui/FieldChecks.h"
#include "core/ui/Formats.h"
#include "core/ui/OverviewDialog.h"
#include "counter/CashReceipt.h"
#include "counter/CounterPrint.h"
#include "counter/ui/TUctenkaPolozka.h"
#include "stock/Prices.h"
#include "trade/document/ui/DocumentEditor.h"

namespace zborn {

namespace {

QString money(double value) {
    return formatNumber(value, "#,##0.00");
}

}  // namespace

std::optional<QString> pickReceiptPayment(TData& d, QWidget* parent, const QString& start) {
    OverviewDialog list(d, QStringLiteral("Forma úhrady účtenky"), parent);
    list.setObjectName(QStringLiteral("TUctenkyFormaUhrady"));
    list.setTable("FUH", {{QStringLiteral("FUH_FUH"), {}}, {QStringLiteral("FUH_NAC"), {}}},
                  QStringLiteral("WHERE FUH_UCT = '1' ORDER BY FUH_FUH"));
    list.setPickMode(true);
    list.locate(QStringLiteral("FUH_FUH"), start);
    const auto r = list.pick();
    if (!r) {
        return std::nullopt;
    }
    return r->value(QStringLiteral("FUH_FUH")).toString();
}

TDokladUctenka::TDokladUctenka(TData& d, const QString& number, QWidget* parent)
    : QDialog(parent), d_(d) {
    setObjectName(QStringLiteral("TDokladUctenka"));
    setWindowTitle(QStringLiteral("Účtenka - prodej za hotové"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* form = new QFormLayout;
    top->addLayout(form);
    number_ = new QLabel(this);
    number_->setObjectName(QStringLiteral("number"));
    form->addRow(QStringLiteral("Účtenka číslo"), number_);
    priceList_ = new CodeField(
        [this](const QString& text) {
            const auto list = findCenik(d_, text.trimmed());
            if (!list) {
                return false;
            }
            h_.HLA_CEN = list->CEN_KOD;
            h_.priceBasis = list->priceBasis();
            return true;
        },
        [](const QString&) -> std::optional<QString> { return std::nullopt; }, this);
    priceList_->setObjectName(QStringLiteral("HLA_CEN"));
    priceList_->setMaxLength(1);
    form->addRow(QStringLiteral("Ceník"), priceList_);
    payment_ = new CodeField(
        [this](const QString& text) {
            const auto name = receiptPaymentName(d_, text.trimmed());
            if (!name) {
                return false;
            }
            paymentName_->setText(*name);
            return true;
        },
        [this](const QString& text) -> std::optional<QString> {
            return pickReceiptPayment(d_, this, text);
        },
        this);
    payment_->setObjectName(QStringLiteral("HLA_FUH"));
    payment_->setMaxLength(1);
    paymentName_ = new QLabel(this);
    auto* paymentRow = new QHBoxLayout;
    paymentRow->addWidget(payment_);
    paymentRow->addWidget(paymentName_, 1);
    form->addRow(QStringLiteral("Forma úhrady"), paymentRow);
    connect(payment_, &QLineEdit::editingFinished, this, &TDokladUctenka::paymentConfirmed);

    display_ = new QLabel(this);
    display_->setObjectName(QStringLiteral("display"));
    QFont big = display_->font();
    big.setPointSize(big.pointSize() * 2);
    display_->setFont(big);
    top->addWidget(display_, 1);
    auto* sums = new QFormLayout;
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("total"));
    sums->addRow(QStringLiteral("Celkem"), total_);
    top->addLayout(sums);

    model_ = new DocumentLinesModel(lines_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("lines"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    auto* keys = new QHBoxLayout;
    layout->addLayout(keys);
    const auto button = [this, keys](const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(action));
        keys->addWidget(b);
        return b;
    };
    add_ = button(QStringLiteral("F2 Nová"), [this] { addLine(); });
    change_ = button(QStringLiteral("F4 Oprava"), [this] { changeLine(); });
    button(QStringLiteral("F8 Tisk"), [this] { printReceipt(); });
    keys->addStretch(1);
    QPushButton* esc = button(QStringLiteral("Ukončení"), [this] { Ukonceni(); });
    markEscape(esc);

    if (number.isEmpty()) {
        h_ = newReceiptHeader(d_);
        priceList_->setEnabled(HasRight(d_, QStringLiteral("043")));
    } else {
        loaded_ = storeChecked(d_, [&] { return loadReceipt(d_, number, h_, lines_); }) &&
                  lockDocument(d_, cashReceiptKind(), number);
        locked_ = loaded_;
        priceList_->setEnabled(false);
        add_->setEnabled(!receiptClosedByCount(h_));
        change_->setEnabled(!receiptClosedByCount(h_));
    }
    priceList_->setText(h_.HLA_CEN);
    payment_->setText(h_.HLA_FUH);
    if (const auto name = receiptPaymentName(d_, h_.HLA_FUH)) {
        paymentName_->setText(*name);
    }
    refresh();
    resize(820, 520);
    grid_->setFocus();
}

QLineEdit* TDokladUctenka::paymentField() const {
    return payment_;
}

void TDokladUctenka::refresh() {
    model_->refresh();
    number_->setText(h_.HLA_DO1);
    total_->setText(money(h_.HLA_PCA));
    display_->setText(entry_.display());
}

void TDokladUctenka::afterNumbering() {
    if (!h_.isNew()) {
        priceList_->setEnabled(false);
        if (!locked_) {
            locked_ = lockDocument(d_, cashReceiptKind(), h_.HLA_DO1);
        }
    }
}

void TDokladUctenka::sell(const QString& card, double quantity) {
    try {
        DoDirectProdej(d_, h_, lines_, card, quantity);
    } catch (const StoreError&) {
        d_.user().message(QStringLiteral("Osetreni vyjimky"));
    }
    afterNumbering();
    refresh();
    grid_->setFocus();
    if (!lines_.isEmpty()) {
        grid_->selectRow(lines_.size() - 1);
    }
}

bool TDokladUctenka::quickKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
        entry_.digit(QChar(u'0' + (key - Qt::Key_0)));
        refresh();
        return true;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Asterisk || key == Qt::Key_multiply)) {
        entry_.multiply();
        refresh();
        return true;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (entry_.empty()) {
            // Nothing typed: on to the payment form.
            payment_->setFocus();
            return true;
        }
        const auto sale = entry_.enter(d_);
        refresh();
        if (sale) {
            sell(sale->card, sale->quantity);
        }
        return true;
    }
    return false;
}

bool TDokladUctenka::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        quickKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDokladUctenka::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool altOnly = event->modifiers() == Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_F2:
            addLine();
            return;
        case Qt::Key_F4:
            if (!altOnly) {
                changeLine();
            }
            return;
        case Qt::Key_F8:
            printReceipt();
            return;
        case Qt::Key_F11:
            if (ctrl && priceList_->isEnabled()) {
                priceList_->setFocus();
            } else {
                openCashDrawer(d_);
            }
            return;
        case Qt::Key_F12:
            if (ctrl) {
                entry_.eanMode();
            } else {
                openCashDrawer(d_);
            }
            return;
        default:
            break;
    }
    if (focusWidget() == grid_ && quickKey(event)) {
        return;
    }
    if (enterMovesOn(this, event)) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDokladUctenka::addLine() {
    if (!add_->isEnabled()) {
        return;
    }
    if (receiptClosedByCount(h_)) {
        d_.user().message(QStringLiteral("Účtenka již uzavřena výčetkou, nelze přidat !"));
        return;
    }
    TUctenkaPolNewEdit form(d_, h_, this);
    if (form.exec() == QDialog::Accepted) {
        try {
            postReceiptLine(d_, h_, lines_, form.card(), form.quantity(), form.price(),
                            form.listPrice());
        } catch (const StoreError&) {
            d_.user().message(QStringLiteral("Osetreni vyjimky"));
        }
        afterNumbering();
    }
    refresh();
    grid_->setFocus();
}

void TDokladUctenka::changeLine() {
    if (!change_->isEnabled()) {
        return;
    }
    if (receiptClosedByCount(h_)) {
        d_.user().message(QStringLiteral("Účtenka uzavřena výčetkou, nelze opravit"));
        return;
    }
    const int row = grid_->currentIndex().row();
    if (row < 0 || row >= lines_.size()) {
        payment_->setFocus();
        return;
    }
    TUctenkaPolEdit form(d_, lines_.at(row), this);
    if (form.exec() == QDialog::Accepted) {
        try {
            correctReceiptLine(d_, h_, lines_, row, form.quantity());
        } catch (const StoreError&) {
            d_.user().message(QStringLiteral("Osetreni vyjimky"));
        }
    }
    refresh();
    grid_->setFocus();
    grid_->selectRow(std::min(row, lines_.size() - 1));
}

void TDokladUctenka::paymentConfirmed() {
    const QString code = payment_->text().trimmed();
    if (!receiptPaymentName(d_, code)) {
        return;
    }
    storeReceiptPayment(d_, h_, code, 0);
    if (code == kPaymentCash && compareAmounts(h_.HLA_PCA, 0) > 0) {
        TZaplacenoForm change(d_, h_, this);
        change.exec();
    }
    grid_->setFocus();
}

void TDokladUctenka::Ukonceni() {
    if (h_.isNew()) {
        done(QDialog::Rejected);
        return;
    }
    UkonceniUctenky(d_, h_);
    done(QDialog::Accepted);
}

void TDokladUctenka::printReceipt() {
    if (h_.isNew()) {
        done(QDialog::Rejected);
        return;
    }
    UkonceniUctenky(d_, h_);
    printStoredReceipt(d_, this, h_.HLA_DO1, false);
    done(QDialog::Accepted);
}

void TDokladUctenka::reject() {
    Ukonceni();
}

TZaplacenoForm::TZaplacenoForm(TData& d, DocumentHeader& h, QWidget* parent)
    : QDialog(parent), d_(d), h_(h) {
    setObjectName(QStringLiteral("TZaplacenoForm"));
    setWindowTitle(QStringLiteral("Výpočet vrácené částky "));
    auto* form = new QFormLayout(this);
    auto* total = new QLabel(money(receiptAmountToPay(d_, h_)), this);
    total->setObjectName(QStringLiteral("toPay"));
    form->addRow(QStringLiteral("Celkem k úhradě"), total);
    paid_ = new QLineEdit(this);
    paid_->setObjectName(QStringLiteral("HLA_VLO"));
    form->addRow(QStringLiteral("Do pokladny vloženo"), paid_);
    change_ = new QLabel(this);
    change_->setObjectName(QStringLiteral("change"));
    form->addRow(QStringLiteral("Vrátit zákazníkovi"), change_);
    connect(paid_, &QLineEdit::editingFinished, this, &TZaplacenoForm::paidLeft);
}

void TZaplacenoForm::paidLeft() {
    double paid = 0;
    if (!parseNumber(paid_->text(), &paid)) {
        change_->clear();
        return;
    }
    storeReceiptPayment(d_, h_, h_.HLA_FUH, paid);
    change_->setText(counterMoney(receiptChange(d_, h_, paid)));
}

}  // namespace zborn
