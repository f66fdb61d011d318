// The identifier checks in the editors, driven with keys: a mistyped IČO, DIČ, account, IBAN or
// EAN is refused with a message naming the field and keeps the focus, the company's IBAN is
// offered from its account, and a record that already held a failing value opens and saves as is.

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/ui/RecordEditor.h"
#include "core/ui/TFirma.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/TDodavatele.h"
#include "masterdata/ui/TOdberatele.h"
#include "masterdata/ui/TSortiment.h"
#include "ui/UiSupport.h"

namespace zborn::test {
namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

class IdentityChecks : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        createUnit(s("0001"), s("0001"), true);
        data = startSession(user);
    }
    // Types `text` over the field and leaves it with Tab.
    static void typeAndLeave(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, s(text));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_P(IdentityChecks, CompanyFieldsAreCheckedAndTheIbanOffered) {
    // The record already holds an IČO with a wrong check digit: it is kept as it is.
    data->db.update("VLA",
                    {{s("VLA_ICO"), s("25634512")},
                     {s("VLA_UCE"), QString()},
                     {s("VLA_IBA"), QString()},
                     {s("VLA_DIC"), QString()}},
                    {}, {}, "owner");
    TFirma screen(*data);
    ASSERT_TRUE(showActive(screen));
    auto field = [&](const char* name) { return screen.findChild<QLineEdit*>(s(name)); };
    QLineEdit* ico = field("VLA_ICO");
    QLineEdit* iban = field("VLA_IBA");
    QLineEdit* account = field("VLA_UCE");
    ico->setFocus();
    QTest::keyClick(ico, Qt::Key_Tab);
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();

    const struct {
        const char* field;
        const char* typed;
        const char* message;  // empty: accepted
    } cases[] = {
        {"VLA_ICO", "26168686", "Pole „IČO firmy“: IČO má chybnou kontrolní číslici."},
        {"VLA_ICO", "2616868", "Pole „IČO firmy“: IČO musí mít 8 číslic."},
        {"VLA_ICO", "25634512", ""},  // back to what the record held
        {"VLA_DIC", "CZ26168685", "Pole „DIČ firmy“: DIČ firmy musí být CZ a její IČO."},
        {"VLA_DIC", "CZ25634512", ""},
        {"VLA_UCE", "19-2000145398/0800",
         "Pole „Číslo bankovního účtu“: číslo účtu nevyhovuje kontrole modulo 11."},
        {"VLA_UCE", "20-2000145399/0800",
         "Pole „Číslo bankovního účtu“: předčíslí účtu nevyhovuje kontrole modulo 11."},
        {"VLA_UCE", "19-2000145399/0800", ""},
    };
    for (const auto& c : cases) {
        user.messages.clear();
        QLineEdit* edit = field(c.field);
        typeAndLeave(edit, c.typed);
        if (*c.message) {
            EXPECT_EQ(user.messages, QStringList{s(c.message)}) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), edit) << c.typed;
        } else {
            EXPECT_TRUE(user.messages.isEmpty()) << c.typed;
            EXPECT_NE(QApplication::focusWidget(), edit) << c.typed;
        }
    }
    // The empty IBAN was offered from the account.
    EXPECT_EQ(iban->text(), s("CZ6508000000192000145399"));
    user.messages.clear();
    typeAndLeave(iban, "CZ7908000000002000145399");  // a good IBAN of another account
    EXPECT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages.value(0).startsWith(s("Pole „IBAN“: IBAN neodpovídá")));
    EXPECT_EQ(QApplication::focusWidget(), iban);
    // A changed account replaces the Czech IBAN.
    typeAndLeave(iban, "CZ6508000000192000145399");
    typeAndLeave(account, "2000145399/0800");
    EXPECT_EQ(iban->text(), s("CZ7908000000002000145399"));

    user.messages.clear();
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
    EXPECT_FALSE(screen.isVisible());
    const auto owner = data->db.selectOne(s("SELECT * FROM {VLA}"));
    EXPECT_EQ(owner->text(s("VLA_ICO")), s("25634512"));
    EXPECT_EQ(owner->text(s("VLA_DIC")), s("CZ25634512"));
    EXPECT_EQ(owner->text(s("VLA_UCE")), s("2000145399/0800"));
    EXPECT_EQ(owner->text(s("VLA_IBA")), s("CZ7908000000002000145399"));
}

TEST_P(IdentityChecks, CustomerWithAnOldIcoSavesAndATypedOneIsChecked) {
    // Every customer of the unit holds an IČO and an account failing their checks.
    data->db.update("EXT",
                    {{s("EXT_ICO"), s("45007919")},
                     {s("EXT_DIC"), s("CZ45007919")},
                     {s("EXT_UCE"), s("123/0100")}},
                    {}, {}, "old data");
    TOdberatele screen(*data);
    ASSERT_TRUE(showActive(screen));
    const QString code = screen.currentRecord().value(s("EXT_KOD")).toString();
    ASSERT_FALSE(code.isEmpty());
    whenModal(
        [&](QWidget* editor) {
            auto* save = editor->findChild<QPushButton*>(s("save"));
            QTest::mouseClick(save, Qt::LeftButton);
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F4); });
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
    const auto kept = data->db.selectOne(s("SELECT * FROM {EXT} WHERE EXT_KOD = ?"), {code});
    EXPECT_EQ(kept->text(s("EXT_ICO")), s("45007919"));
    EXPECT_EQ(kept->text(s("EXT_UCE")), s("123/0100"));

    ASSERT_TRUE(reactivate(&screen));
    whenModal(
        [&](QWidget* editor) {
            auto* ico = editor->findChild<QLineEdit*>(s("EXT_ICO"));
            auto* dic = editor->findChild<QLineEdit*>(s("EXT_DIC"));
            typeAndLeave(ico, "26168686");
            EXPECT_EQ(user.messages,
                      QStringList{s("Pole „IČO“: IČO má chybnou kontrolní číslici.")});
            EXPECT_EQ(QApplication::focusWidget(), ico);
            typeAndLeave(ico, "26168685");
            user.messages.clear();
            typeAndLeave(dic, "CZ25634518");  // eight digits, not the IČO
            EXPECT_EQ(user.messages,
                      QStringList{s("Pole „DIČ“: DIČ firmy musí být CZ a její IČO.")});
            user.messages.clear();
            typeAndLeave(dic, "CZ1234567");
            EXPECT_EQ(user.messages,
                      QStringList{s("Pole „DIČ“: DIČ musí být CZ a 8 až 10 číslic.")});
            EXPECT_EQ(QApplication::focusWidget(), dic);
            typeAndLeave(dic, "SK2020317068");  // foreign: as typed
            user.messages.clear();
            QTest::mouseClick(editor->findChild<QPushButton*>(s("save")), Qt::LeftButton);
            EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F4); });
    const auto changed = data->db.selectOne(s("SELECT * FROM {EXT} WHERE EXT_KOD = ?"), {code});
    EXPECT_EQ(changed->text(s("EXT_ICO")), s("26168685"));
    EXPECT_EQ(changed->text(s("EXT_DIC")), s("SK2020317068"));
}

// The item's EAN and the supplier's IČO and DIČ are checked as they are left.
TEST_P(IdentityChecks, ItemEanAndSupplierIcoAreChecked) {
    TEditaceSortimentu item(*data, true);
    ASSERT_TRUE(showActive(item));
    auto* ean = item.findChild<QLineEdit*>(s("SOR_EAN"));
    typeAndLeave(item.findChild<QLineEdit*>(s("SOR_KAV")), "999001");
    const struct {
        const char* typed;
        const char* message;
    } eans[] = {
        {"4006381333932", "Pole „EAN“: EAN má chybnou kontrolní číslici."},
        {"123456789012", "Pole „EAN“: EAN musí mít 13 nebo 8 číslic."},
        {"96385074", ""},
        {"4006381333931", ""},
    };
    for (const auto& c : eans) {
        user.messages.clear();
        typeAndLeave(ean, c.typed);
        EXPECT_EQ(user.messages, *c.message ? QStringList{s(c.message)} : QStringList{}) << c.typed;
        EXPECT_EQ(QApplication::focusWidget() == ean, *c.message != 0) << c.typed;
    }
    item.reject();

    TDodavatele suppliers(*data);
    ASSERT_TRUE(showActive(suppliers));
    whenModal(
        [&](QWidget* editor) {
            auto* ico = editor->findChild<QLineEdit*>(s("DOD_ICO"));
            auto* dic = editor->findChild<QLineEdit*>(s("DOD_DIC"));
            user.messages.clear();
            typeAndLeave(ico, "00006948");
            EXPECT_EQ(user.messages,
                      QStringList{s("Pole „IČO dodavatele“: IČO má chybnou kontrolní číslici.")});
            EXPECT_EQ(QApplication::focusWidget(), ico);
            typeAndLeave(ico, "00006947");
            user.messages.clear();
            typeAndLeave(dic, "CZ00006948");
            EXPECT_EQ(user.messages,
                      QStringList{s("Pole „DIČ dodavatele“: DIČ firmy musí být CZ a její IČO.")});
            EXPECT_EQ(QApplication::focusWidget(), dic);
            static_cast<QDialog*>(editor)->reject();
        },
        [&] { QTest::keyClick(suppliers.grid(), Qt::Key_F2); });
}

INSTANTIATE_TEST_SUITE_P(Ui, IdentityChecks, ::testing::Values(Engine::Sqlite), EngineName());

}  // namespace
}  // namespace zborn::test
