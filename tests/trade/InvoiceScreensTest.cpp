// The invoice screens driven by keys on SQLite: a new invoice from the overview with the customer
// picked from the list, a line through the discount dialog and the print to PDF; the line
// dialog's discount rules on screen; the overview's rights, search and header reconstruction.

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../ui/UiSupport.h"
#include "core/config/TData.h"
#include "trade/invoice/Invoice.h"
#include "trade/invoice/ui/TDokladFaktura.h"
#include "trade/invoice/ui/TFakturyPrehled.h"
#include "trade/lines/ui/TFakturaPolozkaForm.h"

namespace zborn::test {
namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class InvoiceScreens : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        createUnit(u("0001"));
        data = startSession(user);
        data->currentUser.USR_KOD = u("777");
        data->currentUser.USR_GRP = u("ZZZ");
        data->currentUser.USR_INI = u("JN");
        for (const char* right : {"008", "019"}) {
            data->db.insert(
                "URS", {{u("URS_KOD"), u("777")}, {u("URS_URT"), u(right)}, {u("URS_URS"), 1}});
        }
        data->db.insert("CEN", {{u("CEN_KOD"), u("A")}, {u("CEN_DPH"), false}});
        data->db.insert("FUH", {{u("FUH_FUH"), u("P")}, {u("FUH_NAC"), u("Převodem")}});
        data->db.insert("FDO", {{u("FDO_FDO"), u("O")}, {u("FDO_NAC"), u("Osobně")}});
        for (const auto& [kod, name] :
             {std::pair{"0000003", "Barvy Adam"}, std::pair{"0000007", "Stavebniny Šťastný"}}) {
            data->db.insert("EXT", {{u("EXT_KOD"), u(kod)},
                                    {u("EXT_NAC"), u(name)},
                                    {u("EXT_ULI"), u("Dlouhá 12")},
                                    {u("EXT_MES"), u("Praha")},
                                    {u("EXT_CIS"), 1},
                                    {u("EXT_SPL"), 14.0},
                                    {u("EXT_CEN"), u("A")},
                                    {u("EXT_FUH"), u("P")},
                                    {u("EXT_FDO"), u("O")},
                                    {u("EXT_SLE"), 5.0},
                                    {u("EXT_KAL"), u("A")}});
            data->db.insert("EXP", {{u("POS_HLA"), u(kod)},
                                    {u("POS_KOD"), u("001")},
                                    {u("POS_FIR"), u(name) + u(" sklad")}});
        }
        data->db.insert("SOR", {{u("SOR_KAV"), u("100001")},
                                {u("SOR_NAC"), u("Barva bílá")},
                                {u("SOR_SKU"), u("BAR")},
                                {u("SOR_DAN"), 20.0},
                                {u("SOR_PC1"), 200.0},
                                {u("SOR_SLE"), 8.0},
                                {u("SOR_SKL"), true},
                                {u("SOR_STA"), 10.0},
                                {u("SOR_BLO"), 0.0}});
        data->db.insert("SKL", {{u("SKL_KAV"), u("100001")},
                                {u("SKL_IND"), u("01")},
                                {u("SKL_SNC"), 120.0},
                                {u("SKL_POC"), 10.0},
                                {u("SKL_STA"), 10.0}});
    }

    void TearDown() override {
        invoicePdfOutput().clear();
        UiFixture::TearDown();
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }

    static QString pdfText(const QString& file) {
        QProcess p;
        p.start(u("pdftotext"), {u("-layout"), file, u("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Lets the deactivation of a closed dialog arrive before the window is activated again.
    static bool settle(QWidget* w) {
        QCoreApplication::processEvents();
        return reactivate(w);
    }

    static QTableView* activeGrid(QWidget* w) { return w->findChild<QTableView*>(u("grid")); }
};

TEST_P(InvoiceScreens, NewInvoiceTypedByKeysAndPrinted) {
    const QString pdf = home() + u("/invoice.pdf");
    invoicePdfOutput() = pdf;
    TFakturyPrehled overview(*data);
    overview.show();
    ASSERT_TRUE(reactivate(&overview));
    EXPECT_TRUE(overview.newButton()->isEnabled());

    bool editorSeen = false;
    whenModal(
        [&](QWidget* w) {
            auto* editor = qobject_cast<TDokladFaktura*>(w);
            ASSERT_TRUE(editor);
            editorSeen = true;
            const bool act = reactivate(editor);
            ASSERT_TRUE(act);
            // An unknown code opens the customer list; Enter on the second row picks it.
            whenModal(
                [&](QWidget* list) {
                    QTableView* grid = activeGrid(list);
                    ASSERT_TRUE(grid);
                    ASSERT_TRUE(reactivate(list));
                    grid->selectRow(1);
                    QTest::keyClick(grid, Qt::Key_Return);
                },
                [&] {
                    editor->customerField()->setFocus();
                    QTest::keyClicks(editor->customerField(), u("9"));
                    QTest::keyClick(editor->customerField(), Qt::Key_Tab);
                });
            ASSERT_TRUE(reactivate(editor));
            EXPECT_EQ(editor->customerField()->text(), u("0000007"));
            EXPECT_EQ(editor->branchField()->text(), u("001"));
            EXPECT_FALSE(editor->addButton()->isEnabled());
            editor->branchField()->setFocus();
            QTest::keyClick(editor->branchField(), Qt::Key_Tab);
            EXPECT_TRUE(editor->addButton()->isEnabled());
            EXPECT_EQ(editor->findChild<QLabel*>(u("customerName"))->text(),
                      u("Stavebniny Šťastný sklad"));

            // F2: the discount dialog proposes the header's 5 %; the card is typed.
            whenModal(
                [&](QWidget* dialogWidget) {
                    auto* dialog = qobject_cast<TFakturaPolozkaForm*>(dialogWidget);
                    ASSERT_TRUE(dialog);
                    ASSERT_TRUE(reactivate(dialog));
                    EXPECT_EQ(dialog->windowTitle(), u("Editace položky faktury"));
                    EXPECT_TRUE(dialog->priceField()->isReadOnly());  // no right "018"
                    dialog->cardField()->setFocus();
                    QTest::keyClicks(dialog->cardField(), u("100001"));
                    QTest::keyClick(dialog->cardField(), Qt::Key_Tab);
                    EXPECT_EQ(dialog->priceField()->text(), u("190,00"));
                    EXPECT_EQ(dialog->discountLabel()->text(), u("Sleva v % (Max.8%)"));
                    dialog->quantityField()->setFocus();
                    dialog->quantityField()->selectAll();
                    QTest::keyClicks(dialog->quantityField(), u("3"));
                    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
                    if (dialog->isVisible()) {  // refused: fail instead of waiting
                        ADD_FAILURE() << user.messages.join(u'|').toStdString();
                        dialog->reject();
                    }
                },
                [&] { QTest::keyClick(editor, Qt::Key_F2); });
            ASSERT_TRUE(settle(editor));
            ASSERT_EQ(editor->lines().size(), 1);
            EXPECT_FALSE(editor->header().HLA_DO1.isEmpty());
            EXPECT_TRUE(editor->discountsButton()->isEnabled());
            EXPECT_FALSE(editor->customerField()->isEnabled());

            // F8: the print dialog's "Tisk" prints the invoice and the delivery note.
            whenModal(
                [&](QWidget* print) {
                    ASSERT_TRUE(reactivate(print));
                    // "Tisk" (its F8 is tested with the dialog itself).
                    for (auto* b : print->findChildren<QPushButton*>()) {
                        if (b->text() == u("Tisk")) {
                            QTest::mouseClick(b, Qt::LeftButton);
                        }
                    }
                },
                [&] { QTest::keyClick(editor, Qt::Key_F8); });
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor stayed open";
                editor->done(QDialog::Rejected);
            }
        },
        [&] { QTest::keyClick(overview.grid(), Qt::Key_F2); });
    ASSERT_TRUE(editorSeen);

    const QString number = overview.currentNumber();
    ASSERT_EQ(number.size(), 10);
    const auto h = data->db.selectOne(u("SELECT * FROM {FAK} WHERE HLA_DO1 = ?"), {number});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(u("HLA_ODB")), u("0000007"));
    EXPECT_EQ(h->text(u("HLA_NAC")), u("Stavebniny Šťastný sklad"));
    EXPECT_DOUBLE_EQ(h->number(u("HLA_CUH")), 684);  // 3 x 190 + 20 % VAT
    EXPECT_DOUBLE_EQ(h->number(u("HLA_Z22")), 570);
    EXPECT_EQ(num(u("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = '100001'")), 7);
    EXPECT_NEAR(num(u("SELECT SUM(DEN_HPC) FROM {DEN} WHERE DEN_DOK = ?"), {number}), -570, 1e-9);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u("Stavebniny Šťastný"))) << text.toStdString();
    EXPECT_TRUE(text.contains(number.right(4))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Barva bílá"))) << text.toStdString();
}

// Leaving the date of taxable supply with Tab keeps it at most 15 days before the date of issue.
TEST_P(InvoiceScreens, TaxableSupplyDateOnTabOut) {
    TDokladFaktura editor(*data);
    ASSERT_TRUE(showActive(editor));
    // The customer first: leaving an empty customer field would open the customer list.
    editor.customerField()->setFocus();
    QTest::keyClicks(editor.customerField(), u("0000003"));
    QTest::keyClick(editor.customerField(), Qt::Key_Tab);
    ASSERT_EQ(editor.branchField()->text(), u("001"));
    auto* supply = qobject_cast<QDateEdit*>(editor.field(HeaderField::SupplyDate));
    ASSERT_TRUE(supply);
    const QDate issued = editor.header().HLA_DVS;
    const struct {
        int typedBefore;
        int keptBefore;
    } cases[] = {{20, 15}, {16, 15}, {15, 15}, {3, 3}, {-2, -2}};
    for (const auto& c : cases) {
        supply->setFocus();
        supply->setDate(issued.addDays(-c.typedBefore));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(editor.header().HLA_DZP, issued.addDays(-c.keptBefore)) << c.typedBefore;
        EXPECT_EQ(supply->date(), issued.addDays(-c.keptBefore)) << c.typedBefore;
    }
    editor.done(QDialog::Rejected);
}

TEST_P(InvoiceScreens, LineDialogDiscountRulesAndChangeMode) {
    InvoiceHeader h = newInvoiceHeader();
    ASSERT_TRUE(applyCustomer(*data, h, u("0000007")));
    data->db.insert("SLK", {{u("SLK_ODB"), u("0000007")},
                            {u("SLK_ODP"), u("000")},
                            {u("SLK_KAV"), u("100001")},
                            {u("SLK_CEN"), u("A")},
                            {u("SLK_SLE"), 10.0}});
    {
        TFakturaPolozkaForm dialog(*data, h, true);
        dialog.show();
        ASSERT_TRUE(reactivate(&dialog));
        EXPECT_FALSE(dialog.discountField()->isReadOnly());  // right "019"
        EXPECT_TRUE(dialog.priceField()->isReadOnly());
        dialog.cardField()->setFocus();
        QTest::keyClicks(dialog.cardField(), u("100001"));
        QTest::keyClick(dialog.cardField(), Qt::Key_Tab);
        // Typed: the customer's card discount of 10 % holds even above the card's maximum 8 %.
        EXPECT_EQ(dialog.discountLabel()->text(), u("Sleva % - Karta"));
        EXPECT_EQ(dialog.priceField()->text(), u("180,00"));
        EXPECT_EQ(dialog.stockLabel()->text(), u("10"));

        const struct {
            const char* typed;
            const char* message;
            const char* price;
            bool focusStays;
        } cases[] = {
            {"150", "Rozsah -100 až 100", "200,00", true},
            {"7,5", nullptr, "185,00", false},
            {"20", nullptr, "184,00", false},  // cut to the maximum 8 %
        };
        for (const auto& c : cases) {
            user.messages.clear();
            dialog.discountField()->setFocus();
            dialog.discountField()->selectAll();
            QTest::keyClicks(dialog.discountField(), u(c.typed));
            QTest::keyClick(dialog.discountField(), Qt::Key_Tab);
            EXPECT_EQ(user.messages.value(0), c.message ? u(c.message) : QString()) << c.typed;
            EXPECT_EQ(dialog.priceField()->text(), u(c.price)) << c.typed;
            EXPECT_EQ(QApplication::focusWidget() == dialog.discountField(), c.focusStays)
                << c.typed;
        }
        // Ctrl+Down lowers the discount without touching the price until it is left.
        dialog.discountField()->setFocus();
        QTest::keyClick(dialog.discountField(), Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(dialog.discountField()->text(), u("7"));
        EXPECT_EQ(dialog.priceField()->text(), u("184,00"));

        user.messages.clear();
        dialog.quantityField()->setFocus();
        dialog.quantityField()->selectAll();
        QTest::keyClicks(dialog.quantityField(), u("11"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(user.messages.value(0), u("Na skladě je pouze 10 kusů"));
    }

    // Change mode: only the quantity is open; stock and free quantity include the old quantity.
    DokladRadek line;
    line.DOK_KAV = u("100001");
    line.DOK_IND = u("01");
    line.DOK_KUS = 4;
    line.DOK_PC1 = 180;
    line.DOK_DAN = 20;
    TFakturaPolozkaForm change(*data, h, false);
    change.setChangeMode(line, 200, 14, 14);
    change.show();
    ASSERT_TRUE(reactivate(&change));
    EXPECT_FALSE(change.cardField()->isEnabled());
    EXPECT_FALSE(change.discountField()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), change.quantityField());
    EXPECT_EQ(change.listLabel()->text(), u("    200,00"));
    change.quantityField()->selectAll();
    QTest::keyClicks(change.quantityField(), u("12"));
    QTest::mouseClick(change.saveButton(), Qt::LeftButton);
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_EQ(change.line.DOK_KUS, 12);
}

TEST_P(InvoiceScreens, OverviewRightsSearchAndReconstruction) {
    InvoiceHeader h = newInvoiceHeader();
    ASSERT_TRUE(applyCustomer(*data, h, u("0000003")));
    DokladObsah lines;
    ASSERT_EQ(sellCard(*data, h, lines, u("100001"), 1, 200, 200).invoiced, 1.0);
    InvoiceHeader older = newInvoiceHeader();
    ASSERT_TRUE(applyCustomer(*data, older, u("0000007")));
    ASSERT_EQ(sellCard(*data, older, lines, u("100001"), 1, 200, 200).invoiced, 1.0);
    data->db.update("FAK", {{u("HLA_DAT"), QDate::currentDate().addDays(-1)}}, u("HLA_DO1 = ?"),
                    {older.HLA_DO1});

    TFakturyPrehled overview(*data);
    overview.show();
    ASSERT_TRUE(reactivate(&overview));
    EXPECT_EQ(overview.currentNumber(), older.HLA_DO1);  // on the last invoice
    EXPECT_FALSE(overview.changeButton()->isEnabled());  // yesterday's needs "009"
    overview.searchBy(0, h.HLA_DO1.right(3));            // completed from the current number
    EXPECT_EQ(overview.currentNumber(), h.HLA_DO1);
    EXPECT_TRUE(overview.changeButton()->isEnabled());  // today's needs "008"
    overview.searchBy(1, u("stav"));
    EXPECT_EQ(overview.currentNumber(), older.HLA_DO1);

    // Ctrl+F12 rebuilds the header from the journal.
    data->db.update("FAK", {{u("HLA_CUH"), 1.0}}, u("HLA_DO1 = ?"), {older.HLA_DO1});
    QTest::keyClick(overview.grid(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(user.messages.value(0), u("Hlavička dokladu rekonstruována"));
    EXPECT_DOUBLE_EQ(num(u("SELECT HLA_CUH FROM {FAK} WHERE HLA_DO1 = ?"), {older.HLA_DO1}), 240);
}

INSTANTIATE_TEST_SUITE_P(Ui, InvoiceScreens, ::testing::Values(Engine::Sqlite), EngineName());

}  // namespace
}  // namespace zborn::test
