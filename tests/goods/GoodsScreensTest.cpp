// The screens of goods in and out driven by keys offscreen: a supplier receipt typed in its
// editor and converted from the overview into an invoice that is printed; an issue slip whose
// line dialog refuses more than the free stock and whose correction posts the difference; the
// rights that enable "F4 Oprava" by the date a document was numbered.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <QToolBar>

#include "app/TZakladniForm.h"
#include "core/ui/RecordEditor.h"
#include "exchange/ui/ExchangeScreens.h"
#include "goods/GoodsDocuments.h"
#include "goods/ui/GoodsScreens.h"
#include "reports/ui/TVyberTisku.h"
#include "support/ScriptedUser.h"
#include "ui/UiSupport.h"

using namespace zborn;
using namespace zborn::test;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class GoodsScreens : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        createUnit(u("0001"));
        data = startSession(user);
        TData& d = *data;
        d.db.insert("CEN", {{u("CEN_KOD"), u("A")}, {u("CEN_DPH"), false}});
        d.db.insert("EXT", {{u("EXT_KOD"), u("0000001")},
                            {u("EXT_NAC"), u("Stavebniny Novák")},
                            {u("EXT_CIS"), 1},
                            {u("EXT_CEN"), u("A")},
                            {u("EXT_SLE"), 20.0}});
        d.db.insert("EXP", {{u("POS_HLA"), u("0000001")},
                            {u("POS_KOD"), u("001")},
                            {u("POS_FIR"), u("Novák Zličín")}});
        d.db.insert("DOD", {{u("DOD_KOD"), u("000001")},
                            {u("DOD_FIR"), u("Kovo Brno")},
                            {u("DOD_ULI"), u("Dlouhá 3")}});
        d.db.insert("ORG", {{u("ORG_KOD"), u("0002")}, {u("ORG_NAC"), u("Prodejna Olomouc")}});
        d.db.insert(
            "TYP", {{u("TYP_TYP"), u("001")}, {u("TYP_NAC"), u("Převod")}, {u("TYP_SEL"), u("1")}});
        d.db.insert("SKL", {{u("SKL_KAV"), u("100001")},
                            {u("SKL_IND"), u("01")},
                            {u("SKL_SNC"), 100.0},
                            {u("SKL_POC"), 5.0},
                            {u("SKL_STA"), 5.0}});
        d.db.insert("SOR", {{u("SOR_KAV"), u("100001")},
                            {u("SOR_NAC"), u("Kladivo")},
                            {u("SOR_DAN"), 20.0},
                            {u("SOR_PC1"), 150.0},
                            {u("SOR_SKL"), true},
                            {u("SOR_STA"), 5.0},
                            {u("SOR_BLO"), 3.0}});
        goodsPdfOutput() = home() + u("/goods.pdf");
    }

    void TearDown() override {
        goodsPdfOutput().clear();
        UiFixture::TearDown();
    }

    static void typeAndTab(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    static bool settle(QWidget* w) {
        QCoreApplication::processEvents();
        return reactivate(w);
    }

    // The line dialog: card, variant and quantity typed, then "Zapiš".
    static std::function<void(QWidget*)> line(const char* quantity, QString* refusal = nullptr,
                                              ScriptedUser* user = nullptr) {
        return [=](QWidget* w) {
            auto* dialog = qobject_cast<GoodsLineDialog*>(w);
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(reactivate(dialog));
            if (dialog->cardField()->isEnabled()) {
                typeAndTab(dialog->cardField(), u("100001"));
                typeAndTab(dialog->variantField(), u("01"));
            }
            dialog->quantityField()->setFocus();
            dialog->quantityField()->selectAll();
            QTest::keyClicks(dialog->quantityField(), QString::fromLatin1(quantity));
            dialog->findChild<QPushButton*>(u("save"))->click();
            if (refusal) {
                // Refused: the dialog stays open on the quantity.
                EXPECT_TRUE(dialog->isVisible());
                ASSERT_FALSE(user->messages.isEmpty());
                *refusal = user->messages.last();
                dialog->reject();
            }
        };
    }

    static void clickTisk(QWidget* w) {
        auto* dialog = qobject_cast<TVyberTisku*>(w);
        ASSERT_TRUE(dialog);
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == u("Tisk")) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no Tisk";
    }

    QString pdfText() {
        QProcess p;
        p.start(u("pdftotext"), {u("-layout"), goodsPdfOutput(), u("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
};

INSTANTIATE_TEST_SUITE_P(Ui, GoodsScreens, ::testing::Values(Engine::Sqlite), EngineName());

}  // namespace

TEST_P(GoodsScreens, ReceiptTypedThenConvertedAndPrinted) {
    GoodsOverview overview(*data, supplierReceiptKind());
    ASSERT_TRUE(showActive(overview));
    EXPECT_EQ(overview.objectName(), u("TDodavkyPrehled"));
    EXPECT_EQ(overview.windowTitle(), u("Přehled příjmů od dodavatelů "));

    QString number;
    whenModal(
        [&](QWidget* w) {
            auto* editor = qobject_cast<GoodsEditor*>(w);
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->objectName(), u("TDokladDodavka"));
            EXPECT_EQ(editor->windowTitle(), u("Doklad příjemky od dodavate"));
            auto* supplier = qobject_cast<QLineEdit*>(editor->field(HeaderField::Supplier));
            ASSERT_TRUE(supplier);
            typeAndTab(supplier, u("000001"));
            EXPECT_EQ(editor->findChild<QLabel*>(u("customerName"))->text(), u("Kovo Brno"));
            whenModal(
                [&](QWidget* d) {
                    auto* dialog = qobject_cast<GoodsLineDialog*>(d);
                    ASSERT_TRUE(dialog);
                    EXPECT_EQ(dialog->windowTitle(), u("Příjem editace"));
                    EXPECT_FALSE(dialog->statusLabel()->text().isEmpty());
                    line("3")(d);
                },
                [&] { QTest::keyClick(editor, Qt::Key_F2); });
            ASSERT_TRUE(settle(editor));
            ASSERT_EQ(editor->lines().size(), 1);
            number = editor->header().HLA_DO1;
            // F9: the import of a delivery basis asks for its number; Storno leaves the receipt.
            user.messages.clear();
            whenModal(
                [&](QWidget* w) {
                    auto* dialog = qobject_cast<TImportPodkladu*>(w);
                    ASSERT_TRUE(dialog);
                    EXPECT_EQ(dialog->windowTitle(), u("Kalkulace cen"));
                    QTest::keyClick(dialog, Qt::Key_Escape);
                },
                [&] { QTest::keyClick(editor, Qt::Key_F9); });
            EXPECT_TRUE(user.messages.isEmpty());
            ASSERT_EQ(editor->lines().size(), 1);
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(editor->result(), QDialog::Accepted);
        },
        [&] { QTest::keyClick(overview.grid(), Qt::Key_F2); });
    ASSERT_TRUE(settle(&overview));
    ASSERT_EQ(number, u("1300000001"));
    EXPECT_EQ(overview.currentNumber(), number);
    EXPECT_EQ(num(u("SELECT SKL_STA FROM {SKL}")), 8.0);
    EXPECT_EQ(num(u("SELECT HLA_NCA FROM {PRD}")), 300.0);

    // "Převod na fakturu": the customer's markup of 20 % proposed, the invoice printed after.
    QAction* convert = overview.findChild<QAction*>(u("convert"));
    ASSERT_TRUE(convert);
    whenModals({[&](QWidget* w) {
                    auto* dialog = qobject_cast<TPrevFak*>(w);
                    ASSERT_TRUE(dialog);
                    EXPECT_EQ(dialog->windowTitle(), u("Převod dodávky na fakturu"));
                    typeAndTab(dialog->customerField(), u("0000001"));
                    EXPECT_EQ(dialog->branchField()->text(), u("001"));
                    EXPECT_EQ(dialog->markupField()->text(), u("20"));
                    dialog->findChild<QPushButton*>(u("convert"))->click();
                },
                clickTisk},
               [&] { convert->trigger(); });
    ASSERT_TRUE(settle(&overview));
    const QString invoice = data->db.scalar(u("SELECT HLA_DO3 FROM {PRD}")).toString();
    EXPECT_EQ(invoice, u("1000000001"));
    EXPECT_EQ(num(u("SELECT HLA_CUH FROM {FAK}")), 432.0);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(u("Daňový doklad - Faktura"))) << text.toStdString();
    EXPECT_TRUE(text.contains(invoice));
    EXPECT_TRUE(text.contains(u("Dodací list")));

    // A second attempt is refused with the invoice's number, and nothing is printed.
    user.messages.clear();
    whenModal(
        [&](QWidget* w) {
            auto* dialog = qobject_cast<TPrevFak*>(w);
            ASSERT_TRUE(dialog);
            typeAndTab(dialog->customerField(), u("0000001"));
            dialog->findChild<QPushButton*>(u("convert"))->click();
        },
        [&] { convert->trigger(); });
    ASSERT_TRUE(settle(&overview));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0],
              u("Dodávka ") + number + u(" již byla převedena na fakturu ") + invoice + u(" !"));
    EXPECT_EQ(num(u("SELECT COUNT(*) FROM {FAK}")), 1.0);
}

TEST_P(GoodsScreens, IssueSlipRefusesBeyondFreeStockAndCorrects) {
    GoodsOverview overview(*data, issueSlipKind());
    ASSERT_TRUE(showActive(overview));
    QString refusal;
    QString number;
    whenModal(
        [&](QWidget* w) {
            auto* editor = qobject_cast<GoodsEditor*>(w);
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->windowTitle(), u("Doklad výdeje na jinou pobočku"));
            // Without the unit the line keys only put the focus on it.
            QTest::keyClick(editor, Qt::Key_F2);
            EXPECT_EQ(QApplication::focusWidget(), editor->field(HeaderField::Unit));
            typeAndTab(qobject_cast<QLineEdit*>(editor->field(HeaderField::Unit)), u("0002"));
            typeAndTab(qobject_cast<QLineEdit*>(editor->field(HeaderField::IssueType)), u("001"));
            whenModal(line("3", &refusal, &user), [&] { QTest::keyClick(editor, Qt::Key_F2); });
            ASSERT_TRUE(settle(editor));
            EXPECT_EQ(editor->lines().size(), 0);
            whenModal(line("2"), [&] { QTest::keyClick(editor, Qt::Key_F2); });
            ASSERT_TRUE(settle(editor));
            ASSERT_EQ(editor->lines().size(), 1);
            number = editor->header().HLA_DO1;
            // Corrected down from 2 to 1 gives a piece back.
            editor->grid()->setFocus();
            editor->grid()->selectRow(0);
            whenModal(
                [&](QWidget* d) {
                    auto* dialog = qobject_cast<GoodsLineDialog*>(d);
                    ASSERT_TRUE(dialog);
                    EXPECT_FALSE(dialog->cardField()->isEnabled());
                    EXPECT_EQ(dialog->stockLabel()->text(), u("5"));
                    line("1")(d);
                },
                [&] { QTest::keyClick(editor, Qt::Key_F4); });
            ASSERT_TRUE(settle(editor));
            EXPECT_EQ(editor->lines().at(0).DOK_KUS, 1.0);
            // F8 prints and closes.
            whenModal(clickTisk, [&] { QTest::keyClick(editor, Qt::Key_F8); });
        },
        [&] { QTest::keyClick(overview.grid(), Qt::Key_F2); });
    ASSERT_TRUE(settle(&overview));
    EXPECT_EQ(refusal, u("Na skladě je volných pouze 2 kusů !"));
    EXPECT_EQ(num(u("SELECT SKL_STA FROM {SKL}")), 4.0);
    EXPECT_EQ(num(u("SELECT HLA_PCA FROM {VYD} WHERE HLA_DO1 = ?"), {number}), 150.0);
    EXPECT_EQ(data->db.scalar(u("SELECT HLA_TYP FROM {VYD}")).toString(), u("001"));
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(u("Výdej na jiný sklad číslo : ") + number)) << text.toStdString();
}

TEST_P(GoodsScreens, OpeningNeedsTheRightOfTheDocumentsDate) {
    DocumentHeader h = newDocumentHeader(*data, unitReceiptKind());
    ASSERT_TRUE(applyUnit(*data, h, u("0002")));
    DokladObsah lines;
    const auto in = goodsLine(*data, u("100001"), u("01"), 1);
    ASSERT_TRUE(in && postGoodsLine(*data, unitReceiptKind(), h, lines, *in));
    data->db.exec(u("UPDATE {PRI} SET HLA_DAT = ?"), {QDate::currentDate().addDays(-1)});
    data->currentUser.USR_KOD = u("777");
    data->currentUser.USR_GRP = u("ZZZ");
    data->db.insert("URS", {{u("URS_KOD"), u("777")}, {u("URS_URT"), u("012")}, {u("URS_URS"), 1}});
    {
        GoodsOverview overview(*data, unitReceiptKind());
        EXPECT_EQ(overview.objectName(), u("TPrijemkyPrehled"));
        EXPECT_TRUE(overview.newButton()->isEnabled());
        EXPECT_FALSE(overview.changeButton()->isEnabled());
    }
    data->db.insert("URS", {{u("URS_KOD"), u("777")}, {u("URS_URT"), u("013")}, {u("URS_URS"), 1}});
    GoodsOverview overview(*data, unitReceiptKind());
    EXPECT_TRUE(overview.changeButton()->isEnabled());
}

// Each overview from its menu entry, the supplier receipts also from Shift+F6 and "Dodavky".
TEST_P(GoodsScreens, OverviewsFromTheMainWindow) {
    TZakladniForm w(*data);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QAction* receipts = w.menuAction(u("Příjem od dodavatele"));
    ASSERT_TRUE(receipts->isEnabled());
    EXPECT_EQ(receipts->shortcut(), QKeySequence(u("Shift+F6")));
    QAction* button = nullptr;
    for (QAction* a : w.findChild<QToolBar*>(u("toolbar"))->actions()) {
        if (a->text() == u("Dodavky")) {
            button = a;
        }
    }
    ASSERT_TRUE(button);
    struct Way {
        std::function<void()> open;
        const char* overview;
    };
    const Way ways[] = {
        {[&w]() { QTest::keyClick(&w, Qt::Key_F6, Qt::ShiftModifier); }, "TDodavkyPrehled"},
        {[button]() { button->trigger(); }, "TDodavkyPrehled"},
        {[&w]() { w.menuAction(u("Vratky dodavateli"))->trigger(); }, "TVratkyPrehled"},
        {[&w]() { w.menuAction(u("Výdejky meziskladové"))->trigger(); }, "TVydejkyPrehled"},
        {[&w]() { w.menuAction(u("Příjemky meziskladové"))->trigger(); }, "TPrijemkyPrehled"},
    };
    for (const Way& way : ways) {
        QString name;
        whenModal(
            [&name](QWidget* overview) {
                name = overview->objectName();
                QTest::keyClick(overview, Qt::Key_Escape);
            },
            way.open);
        EXPECT_EQ(name, QString::fromLatin1(way.overview));
        ASSERT_TRUE(reactivate(&w));
    }
}

// An unknown issue type opens "Typy výdeje", where a new type is kept and then picked.
TEST_P(GoodsScreens, IssueTypeListKeepsAndPicksTypes) {
    GoodsEditor editor(*data, issueSlipKind());
    ASSERT_TRUE(showActive(editor));
    auto* type = qobject_cast<QLineEdit*>(editor.field(HeaderField::IssueType));
    ASSERT_TRUE(type);
    typeAndTab(qobject_cast<QLineEdit*>(editor.field(HeaderField::Unit)), u("0002"));
    whenModal(
        [&](QWidget* w) {
            auto* list = qobject_cast<TTypVydeje*>(w);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->windowTitle(), u("Typy výdeje"));
            whenModal(
                [](QWidget* e) {
                    auto* form = qobject_cast<RecordEditor*>(e);
                    ASSERT_TRUE(form);
                    qobject_cast<QLineEdit*>(form->widget(u("TYP_TYP")))->setText(u("005"));
                    qobject_cast<QLineEdit*>(form->widget(u("TYP_NAC")))->setText(u("Servis"));
                    form->saveButton()->click();
                },
                [&] { QTest::keyClick(list->grid(), Qt::Key_F2); });
            ASSERT_TRUE(settle(list));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        },
        [&] { typeAndTab(type, u("9")); });
    EXPECT_EQ(type->text(), u("005"));
    EXPECT_EQ(editor.header().HLA_TYP, u("005"));
    EXPECT_EQ(data->db.scalar(u("SELECT TYP_SEL FROM {TYP} WHERE TYP_TYP = '005'")).toString(),
              u("1"));
    // Nothing numbered: closing keeps nothing.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(data->db.scalar(u("SELECT COUNT(*) FROM {VYD}")).toInt(), 0);
}
