// The receipt screen driven by keys on SQLite: quick entry with the multiply key, a scanned EAN,
// a quantity cut to the free stock, the payment form with the change dialog and the closing.

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "../ui/UiSupport.h"
#include "counter/CashReceipt.h"
#include "counter/CounterUnit.h"
#include "counter/ui/TDokladUctenka.h"

namespace zborn::test {
namespace {

class ReceiptScreen : public CounterUnit {
protected:
    void typeDigits(QWidget* w, const QString& digits) {
        for (QChar c : digits) {
            QTest::keyClick(w, Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Ui, ReceiptScreen, ::testing::Values(Engine::Sqlite), EngineName());

TEST_P(ReceiptScreen, QuickEntryByKeysAndScannerThenPaymentAndClosing) {
    card(QStringLiteral("100001"), {10}, 10);
    card(QStringLiteral("100002"), {10}, 7.25, 20, 0, {}, QStringLiteral("8590000000017"));
    card(QStringLiteral("100003"), {4}, 20, 20, 1);
    TDokladUctenka screen(d(), {});
    ASSERT_TRUE(showActive(screen));
    QTableView* grid = screen.grid();
    ASSERT_EQ(screen.focusWidget(), grid);

    // "3", the keypad's multiply key, the card, Enter: three pieces.
    QTest::keyClick(grid, Qt::Key_3, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(screen.display()->text(), QStringLiteral("3x "));
    typeDigits(grid, QStringLiteral("100001"));
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(screen.lines().size(), 1);
    EXPECT_EQ(screen.lines().at(0).DOK_KUS, 3);
    EXPECT_FALSE(screen.header().isNew());
    EXPECT_TRUE(screen.display()->text().isEmpty());

    // A scanner types the EAN and Enter: one piece.
    typeDigits(grid, QStringLiteral("8590000000017"));
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(screen.lines().size(), 2);
    EXPECT_EQ(screen.lines().at(1).DOK_KAV, QStringLiteral("100002"));
    EXPECT_EQ(screen.lines().at(1).DOK_KUS, 1);

    // Five wanted, four in stock and one reserved: three sold.
    typeDigits(grid, QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_Asterisk, Qt::KeypadModifier);
    typeDigits(grid, QStringLiteral("100003"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(user.messages, QStringList{QStringLiteral("Bude vydáno pouze 3 kusů, víc nemám")});
    ASSERT_EQ(screen.lines().size(), 3);
    EXPECT_EQ(screen.lines().at(2).DOK_KUS, 3);

    // An unknown EAN sells nothing.
    typeDigits(grid, QStringLiteral("12345678"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(user.messages.last(), QStringLiteral("EAN 12345678 nebyl nalezen !!!"));
    EXPECT_EQ(screen.lines().size(), 3);

    // 30 + 7,25 + 60 = 97,25 closes to 97,50; Enter on an empty entry goes to the payment form,
    // cash opens the change dialog: 100 handed over, 2,50 back.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(screen.focusWidget(), screen.paymentField());
    whenModal(
        [&](QWidget* w) {
            auto* change = qobject_cast<TZaplacenoForm*>(w);
            ASSERT_TRUE(change);
            ASSERT_TRUE(reactivate(change));
            EXPECT_EQ(change->findChild<QLabel*>(QStringLiteral("toPay"))->text(),
                      QStringLiteral("97,50"));
            change->paidField()->setFocus();
            QTest::keyClicks(change->paidField(), QStringLiteral("100"));
            QTest::keyClick(change->paidField(), Qt::Key_Return);
            EXPECT_EQ(change->changeLabel()->text(), QStringLiteral("    2,50"));
            QTest::keyClick(change, Qt::Key_Escape);
        },
        [&] {
            screen.paymentField()->selectAll();
            QTest::keyClicks(screen.paymentField(), QStringLiteral("1"));
            QTest::keyClick(screen.paymentField(), Qt::Key_Return);
        });
    ASSERT_TRUE(reactivate(&screen));
    EXPECT_EQ(num(QStringLiteral("SELECT HLA_VLO FROM {UCE} WHERE HLA_DO1 = ?"),
                  {screen.header().HLA_DO1}),
              100);

    // Esc closes the receipt with its rounded total.
    const QString number = screen.header().HLA_DO1;
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(num(QStringLiteral("SELECT HLA_CUH FROM {UCE} WHERE HLA_DO1 = ?"), {number}), 97.5);
    EXPECT_NEAR(num(QStringLiteral("SELECT HLA_FHV FROM {UCE} WHERE HLA_DO1 = ?"), {number}), 0.25,
                1e-9);
}

TEST_P(ReceiptScreen, UnnumberedReceiptLeftWithEscLeavesNothing) {
    const QString counter = text(QStringLiteral("SELECT CIS_UCE FROM {CIS}"));
    TDokladUctenka screen(d(), {});
    ASSERT_TRUE(showActive(screen));
    typeDigits(screen.grid(), QStringLiteral("999999"));
    QTest::keyClick(screen.grid(), Qt::Key_Return);
    EXPECT_EQ(user.messages, QStringList{QStringLiteral("Je mi líto kartu 999999 neznám.")});
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(screen.result(), QDialog::Rejected);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {UCE}")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CIS_UCE FROM {CIS}")), counter);
}

}  // namespace
}  // namespace zborn::test
