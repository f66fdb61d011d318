#include "counter/ui/TPrehledUctenek.h"

#include <QColor>
#include <QKeyEvent>
#include <QSqlRecord>

#include "core/config/TData.h"
#include "core/ui/ModalScreen.h"
#include "counter/CounterPrint.h"
#include "counter/ui/TDokladUctenka.h"
#include "counter/ui/TPokl.h"
#include "counter/ui/TPrehledVycetek.h"
#include "counter/ui/TUctenkaPolozka.h"
#include "stock/DocumentLoaders.h"
#include "stock/HeaderTotals.h"
#include "trade/invoice/ui/TFakturyPrehled.h"

namespace zborn {

namespace {

const QString kNumber = QStringLiteral("HLA_DO1");

}  // namespace

TPrehledUctenek::TPrehledUctenek(TData& d, QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled účtenek  "), parent) {
    setObjectName(QStringLiteral("TPrehledUctenek"));
    GridModel* model = setTable("UCE",
                                {{QStringLiteral("HLA_DAT"), {}},
                                 {kNumber, {}},
                                 {QStringLiteral("HLA_DO2"), {}},
                                 {QStringLiteral("HLA_CUH"), {}},
                                 {QStringLiteral("HLA_FHV"), {}},
                                 {QStringLiteral("HLA_FUH"), {}},
                                 {QStringLiteral("HLA_PCA"), {}},
                                 {QStringLiteral("HLA_NCA"), {}},
                                 {QStringLiteral("HLA_Z22"), {}},
                                 {QStringLiteral("HLA_D22"), {}},
                                 {QStringLiteral("HLA_Z05"), {}},
                                 {QStringLiteral("HLA_D05"), {}},
                                 {QStringLiteral("HLA_Z00"), {}},
                                 {QStringLiteral("HLA_REF"), {}}},
                                QStringLiteral("ORDER BY HLA_DO1"));
    // Card payments stand out.
    model->setRowColour([](const QSqlRecord& r) {
        return r.value(QStringLiteral("HLA_FUH")).toString() == QLatin1String("4")
                   ? QColor(Qt::yellow)
                   : QColor();
    });
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový doklad"), [this] { newReceipt(); });
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava dokladu"),
           [this] { openReceipt(); });
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), [this] {
        TFakHle dialog(
            {QStringLiteral("Hledej dle čísla účtenky"), QStringLiteral("Hledej dle čísla výčetky"),
             QStringLiteral("Hledej dle data vystavení")},
            this);
        dialog.setObjectName(QStringLiteral("TUctenHle"));
        if (dialog.exec() == QDialog::Accepted) {
            searchBy(dialog.choice(), dialog.text());
        }
    });
    addKey(QKeySequence(Qt::Key_F8), QStringLiteral("F8 Tisk dokladu"), [this] { reprint(); });
    addKey(QKeySequence(Qt::Key_F11), QStringLiteral("F11 Otevři šuplík"),
           [this] { openCashDrawer(data()); });
    setHeightKind(13);
    goLast();
}

QString TPrehledUctenek::currentNumber() const {
    return currentRow() < 0 ? QString() : currentRecord().value(kNumber).toString();
}

void TPrehledUctenek::newReceipt() {
    TDokladUctenka screen(data(), {}, this);
    const int result = screen.exec();
    if (result == QDialog::Accepted) {
        reload(kNumber, screen.header().HLA_DO1);
    }
}

void TPrehledUctenek::openReceipt() {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        return;
    }
    TDokladUctenka screen(data(), number, this);
    if (screen.loaded()) {
        screen.exec();
    }
    reload(kNumber, number);
}

void TPrehledUctenek::reprint() {
    const QString number = currentNumber();
    if (!number.isEmpty()) {
        printStoredReceipt(data(), this, number, true);
    }
}

void TPrehledUctenek::repairHeader() {
    const QString number = currentNumber();
    if (!number.isEmpty() && OpravaHlavicky(data(), number, kDokladUctenka)) {
        data().user().message(QStringLiteral("Hlavička dokladu rekonstruována"));
        reload(kNumber, number);
    }
}

void TPrehledUctenek::searchBy(int choice, const QString& text) {
    if (choice == 2) {
        const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!day.isValid()) {
            data().user().message(QStringLiteral("Chybné datum ") + text);
            return;
        }
        seek(QStringLiteral("HLA_DAT, HLA_DO1"), QStringLiteral("HLA_DAT >= ?"),
             {QDateTime(day, QTime(0, 0))}, kNumber);
        return;
    }
    const QString field = choice == 1 ? QStringLiteral("HLA_DO2") : kNumber;
    if (!seek(field + QStringLiteral(", HLA_DO1"), field + QStringLiteral(" >= ?"),
              {text.trimmed()}, kNumber)) {
        goLast();
    }
}

void TPrehledUctenek::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12) {
        // Ctrl+F12 repairs the header as well; the drawer opens with any modifier.
        if (event->modifiers() & Qt::ControlModifier) {
            repairHeader();
        }
        openCashDrawer(data());
        return;
    }
    if (event->key() == Qt::Key_F11) {
        openCashDrawer(data());
        return;
    }
    OverviewDialog::keyPressEvent(event);
}

void registerCounterScreens(TData& d, QWidget* mainWindow,
                            const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Účtenky", modalScreen<TPrehledUctenek>(d, mainWindow));
    wire("Pokladní deník", modalScreen<TPokl>(d, mainWindow));
    wire("Pokladní výčetky", modalScreen<TPrehledVycetek>(d, mainWindow));
}

}  // namespace zborn
