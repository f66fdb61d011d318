#include "trade/creditnote/ui/TDobropisyPrehled.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "stock/Document.h"
#include "stock/HeaderTotals.h"
#include "trade/creditnote/ui/TDokladDobropis.h"
#include "trade/invoice/Invoice.h"

namespace zborn {

namespace {

QString l1(const char* s) {
    return QString::fromLatin1(s);
}

const std::vector<GridColumn> kColumns = {
    {l1("HLA_DO1"), {}}, {l1("HLA_DAT"), {}}, {l1("HLA_ODB"), {}}, {l1("HLA_ODP"), {}},
    {l1("HLA_NAC"), {}}, {l1("HLA_CUH"), {}}, {l1("HLA_DSP"), {}}, {l1("HLA_PLA"), {}},
    {l1("HLA_BPL"), {}}, {l1("HLA_DO2"), {}}, {l1("HLA_DO3"), {}}, {l1("HLA_REF"), {}},
};

// The orders of the search's choices and the key each compares.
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

TDobropisyPrehled::TDobropisyPrehled(TData& d, QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled vydaných dobropisů"), parent) {
    setObjectName(QStringLiteral("TDobropisyPrehled"));
    setHeightKind(2);
    setTable("DOB", kColumns, l1(kOrders[0].order));
    // Positioned on the last credit note.
    goLast();

    new_ =
        addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() { newCreditNote(); });
    new_->setEnabled(canCreateDocument(d, creditNoteKind()));
    change_ = addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"),
                     [this]() { openCreditNote(); });
    const auto search = [this]() {
        TDobHle dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            searchBy(dialog.choice(), dialog.text());
        }
    };
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), search);
    addKey(QKeySequence(Qt::Key_F8), QStringLiteral("F8 Tisk"), [this]() { print(false); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), {}, [this]() { print(true); });
    addKey(QKeySequence(Qt::Key_F9), QStringLiteral("F9 Platby"), [this]() {
        showPayments(data(), this, currentNumber());
        grid()->setFocus();
    });
    const auto supplementary = [this]() {
        const QString number = currentNumber();
        if (number.isEmpty()) {
            return;
        }
        TDopDoplForm form(data(), number, this);
        if (form.exec() == QDialog::Accepted) {
            reload(l1("HLA_DO1"), number);
        }
    };
    addKey(QKeySequence(Qt::Key_F11), {}, supplementary);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), {}, [this]() {
        const QString number = currentNumber();
        if (!number.isEmpty() && OpravaHlavicky(data(), number, kDokladDobropis)) {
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
    connect(bar->addAction(QStringLiteral("Konec")), &QAction::triggered, this, &QDialog::reject);
    layout()->setMenuBar(bar);

    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { updateRights(); });
    updateRights();
}

QString TDobropisyPrehled::currentNumber() const {
    return currentRecord().value(l1("HLA_DO1")).toString();
}

void TDobropisyPrehled::updateRights() {
    const QSqlRecord r = currentRecord();
    change_->setEnabled(!r.isEmpty() && canOpenDocument(data(), creditNoteKind(),
                                                        variantToDate(r.value(l1("HLA_DAT")))));
}

void TDobropisyPrehled::newCreditNote() {
    QString number;
    {
        TDokladDobropis editor(data(), {}, this);
        editor.exec();
        number = editor.header().HLA_DO1;
    }
    reload(l1("HLA_DO1"), number);
    updateRights();
}

void TDobropisyPrehled::openCreditNote() {
    const QString number = currentNumber();
    if (number.isEmpty() || !change_->isEnabled()) {
        return;
    }
    try {
        TDokladDobropis editor(data(), number, this);
        if (editor.loaded()) {
            editor.exec();
        }
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
    }
    reload(l1("HLA_DO1"), number);
}

void TDobropisyPrehled::print(bool preview) {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        return;
    }
    if (printCreditNote(data(), number, this, preview)) {
        finishDocument(data(), creditNoteKind(), number, false);
        reload(l1("HLA_DO1"), number);
    }
}

void TDobropisyPrehled::searchBy(int choice, const QString& text) {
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
    // Nothing at or after the key: the nearest is the last credit note.
    if (!seek(l1(o.order), l1(o.key) + QStringLiteral(" >= ?"), {key}, l1("HLA_DO1"))) {
        goLast();
    }
    updateRights();
}

TDobHle::TDobHle(QWidget* parent)
    : TFakHle(
          {QStringLiteral("Hledej dle čísla dobropisu"), QStringLiteral("Hledej název odběratele"),
           QStringLiteral("Hledej dle čísla faktury "),
           QStringLiteral("Hledej dle čísla proformy")},
          parent) {
    setObjectName(QStringLiteral("TDobHle"));
}

TDopDoplForm::TDopDoplForm(TData& d, const QString& number, QWidget* parent)
    : DocumentSupplementaryForm(d, QStringLiteral("Doplňkové údaje dobropisu"), "DOB", number,
                                parent) {
    setObjectName(QStringLiteral("TDopDoplForm"));
}

}  // namespace zborn
