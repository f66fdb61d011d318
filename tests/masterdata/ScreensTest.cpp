// The master-data screens driven with keys on SQLite: a new item with its first variant typed into
// the stock overview's editor, the customer code field with its pick list, the overview in Czech
// order of names, and the card removal dialog picking an unknown card.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/ui/RecordEditor.h"
#include "core/ui/WidgetUser.h"
#include "masterdata/Items.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/TKartaServis.h"
#include "masterdata/ui/TMasterDataMenu.h"
#include "masterdata/ui/TOdberatele.h"
#include "masterdata/ui/TPrehledSkladu.h"
#include "stock/Posting.h"
#include "ui/UiSupport.h"

namespace zborn::test {
namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

class Screens : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        createUnit(s("0001"), s("0001"), true);
        data = startSession(user);
    }

    static void showActive(QWidget& w) {
        w.show();
        ASSERT_TRUE(reactivate(&w));
    }
    static QLineEdit* field(QWidget* w, const char* name) {
        return w->findChild<QLineEdit*>(QLatin1String(name));
    }
    // Every row of the grid, read to its end, in the given column.
    static QStringList column(QTableView* grid, int c) {
        QAbstractItemModel* m = grid->model();
        while (m->canFetchMore({})) {
            m->fetchMore({});
        }
        QStringList out;
        for (int row = 0; row < m->rowCount(); ++row) {
            out << m->index(row, c).data().toString();
        }
        return out;
    }
};

TEST_P(Screens, NewItemWithItsFirstVariantTypedByKeys) {
    TPrehledSkladu screen(*data);
    showActive(screen);
    whenModal(
        [&](QWidget* editor) {
            QLineEdit* kav = field(editor, "SOR_KAV");
            EXPECT_EQ(QApplication::focusWidget(), kav)
                << QApplication::focusWidget()->metaObject()->className() << ' '
                << QApplication::focusWidget()->objectName().toStdString();
            QTest::keyClicks(kav, s("99901"));
            QTest::keyClick(kav, Qt::Key_Tab);  // five characters: refused
            EXPECT_EQ(user.messages.value(0), s("Číslo není šestimístné !"));
            EXPECT_EQ(QApplication::focusWidget(), kav);
            QTest::keyClicks(kav, s("999001"));
            QTest::keyClick(kav, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), field(editor, "SOR_NAC"));
            QTest::keyClicks(QApplication::focusWidget(), s("Hrebik kolarsky"));
            editor->findChild<QTabWidget*>()->setCurrentIndex(2);
            QLineEdit* price = field(editor, "SKL_SNC");
            price->setFocus();
            price->selectAll();
            QTest::keyClicks(price, s("12,5"));
            QTest::mouseClick(editor->findChild<QPushButton*>(s("save")), Qt::LeftButton);
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F2); });
    EXPECT_EQ(user.messages.size(), 1) << user.messages.join(u'|').toStdString();
    const auto card = data->db.selectOne(s("SELECT * FROM {SOR} WHERE SOR_KAV = '999001'"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->text(s("SOR_NAC")), s("Hrebik kolarsky"));
    EXPECT_EQ(card->text(s("SOR_MJE")), s("ks"));
    const auto variants = data->db.select(s("SELECT * FROM {SKL} WHERE SKL_KAV = '999001'"));
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].text(s("SKL_IND")), s("01"));
    EXPECT_DOUBLE_EQ(variants[0].number(s("SKL_SNC")), 12.5);
    EXPECT_EQ(screen.currentRecord().value(s("SOR_KAV")).toString(), s("999001"));
}

// A card the catalogue cannot take says so and stays in the editor with what was typed.
TEST_P(Screens, NewItemWithoutANameIsRefusedAloud) {
    TPrehledSkladu screen(*data);
    showActive(screen);
    bool open = false;
    QString kept;
    whenModal(
        [&](QWidget* editor) {
            QLineEdit* kav = field(editor, "SOR_KAV");
            QTest::keyClicks(kav, s("999002"));
            QTest::keyClick(kav, Qt::Key_Tab);
            QTest::mouseClick(editor->findChild<QPushButton*>(s("save")), Qt::LeftButton);
            open = editor->isVisible();
            kept = kav->text();
            static_cast<QDialog*>(editor)->reject();
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F2); });
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, s("999002"));
    EXPECT_EQ(user.messages,
              QStringList{s("Karta nebyla založena: zadejte šestimístné číslo a název.")});
    EXPECT_EQ(data->db.scalar(s("SELECT COUNT(*) FROM {SOR} WHERE SOR_KAV = '999002'")).toInt(), 0);
}

TEST_P(Screens, StockOverviewListsNamesInCzechOrder) {
    data->db.exec(s("DELETE FROM {SOR}"));
    int n = 0;
    for (const char* name : {"Chata", "Hrad", "Cukr", "Čaj", "Ivan", "Řepa", "Rak"}) {
        data->db.insert("SOR",
                        {{s("SOR_KAV"), QString::number(700000 + n++)}, {s("SOR_NAC"), s(name)}});
    }
    data->db.update("SOR", {{s("SOR_STA"), 0.0001}}, s("SOR_NAC = ?"), {s("Cukr")});
    TPrehledSkladu screen(*data);
    EXPECT_EQ(column(screen.grid(), 1), (QStringList{s("Cukr"), s("Čaj"), s("Hrad"), s("Chata"),
                                                     s("Ivan"), s("Rak"), s("Řepa")}));
    // Only a stock of exactly 0 is drawn in red.
    QAbstractItemModel* m = screen.grid()->model();
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_P(Screens, UnknownCustomerCodeOpensThePickList) {
    QStringList codes;
    for (const char* name : {"Alfa s.r.o.", "Beta a.s."}) {
        QVariantMap c = newCustomerDefaults(*data, true);
        c[s("EXT_NAC")] = s(name);
        codes << NovyOdberatel(*data, c);
    }
    ASSERT_FALSE(codes.contains(QString()));
    RecordEditor editor(*data, s("Doklad"), "FAK");
    CodeField* customer = addCustomerField(*data, editor, s("Odběratel"), s("HLA_ODB"));
    editor.addText(s("Pozn."), s("HLA_NAC"));
    showActive(editor);
    customer->setFocus();
    QString title;
    // Esc in the list refuses the field; Enter on the row below the first picks that customer.
    for (const auto& keys :
         {QList<Qt::Key>{Qt::Key_Escape}, QList<Qt::Key>{Qt::Key_Down, Qt::Key_Return}}) {
        customer->selectAll();
        QTest::keyClicks(customer, s("9999999"));
        whenModal(
            [&title, keys](QWidget* list) {
                title = list->windowTitle();
                for (Qt::Key key : keys) {
                    QTest::keyClick(list->findChild<QTableView*>(s("grid")), key);
                }
            },
            [&] { QTest::keyClick(customer, Qt::Key_Tab); });
        ASSERT_TRUE(reactivate(&editor));
        EXPECT_EQ(title, s("Přehled odběratelů"));
        if (keys.size() == 1) {
            EXPECT_EQ(QApplication::focusWidget(), customer);
            EXPECT_EQ(customer->text(), s("9999999"));
        }
    }
    const QString expected = data->db
                                 .scalar(s("SELECT EXT_KOD FROM {EXT} ORDER BY EXT_KOD LIMIT 1 "
                                           "OFFSET 1"))
                                 .toString();
    EXPECT_EQ(customer->text(), expected);
    EXPECT_EQ(QApplication::focusWidget(), field(&editor, "HLA_NAC"));
}

TEST_P(Screens, CardRemovalPicksAnUnknownCardAndRemovesIt) {
    data->db.exec(s("DELETE FROM {SOR}"));
    data->db.insert("SOR", {{s("SOR_KAV"), s("555001")}, {s("SOR_NAC"), s("Zbytečná karta")}});
    TKartaDelForm dialog(*data);
    showActive(dialog);
    QLineEdit* card = field(&dialog, "card");
    QTest::keyClicks(card, s("123"));
    whenModal(
        [](QWidget* list) {
            QTest::keyClick(list->findChild<QTableView*>(s("grid")), Qt::Key_Return);
        },
        [&] { QTest::keyClick(card, Qt::Key_Tab); });
    ASSERT_TRUE(reactivate(&dialog));
    EXPECT_EQ(card->text(), s("555001"));
    EXPECT_EQ(dialog.findChild<QLabel*>(s("name"))->text(), s("Zbytečná karta"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(s("ok")), Qt::LeftButton);
    EXPECT_EQ(user.messages, QStringList{s("Karta 555001 Zbytečná karta odstraněna ")});
    EXPECT_EQ(data->db.scalar(s("SELECT COUNT(*) FROM {SOR}")).toInt(), 0);
}

// On the desktop an unknown card opens the catalogue's pick list, ordered by name.
TEST_P(Screens, UnknownCardOpensTheCataloguePickList) {
    WidgetUser desktop;
    TData session(desktop);
    QString error;
    ASSERT_EQ(session.db.open(params(s("0001")), &error), OpenFailure::None) << error.toStdString();
    registerMasterDataScreens(session, nullptr, [](const char*, std::function<void()>) {});
    session.db.exec(s("DELETE FROM {SOR}"));
    for (const char* kav : {"000002", "000001"}) {
        session.db.insert("SOR", {{s("SOR_KAV"), s(kav)}, {s("SOR_NAC"), s("Čep")}});
    }
    session.db.update("SOR", {{s("SOR_NAC"), s("Chmel")}}, s("SOR_KAV = ?"), {s("000001")});
    QString title;
    QString kav = s("12");
    bool valid = false;
    whenModal(
        [&title](QWidget* list) {
            title = list->windowTitle();
            QTest::keyClick(list->findChild<QTableView*>(s("grid")), Qt::Key_Return);
        },
        [&] { valid = SorValid(session, kav); });
    ASSERT_TRUE(valid);
    EXPECT_EQ(title, s("Přehled položek sortimentu"));
    EXPECT_EQ(kav, s("000002"));  // "Čep" comes before "Chmel"
}

INSTANTIATE_TEST_SUITE_P(Ui, Screens, ::testing::Values(Engine::Sqlite), EngineName());

}  // namespace
}  // namespace zborn::test
