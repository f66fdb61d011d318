// The administration screens driven with keys: rights of a user, the number series, users and
// units, and the overview's lazily read grid with the program's display formats.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <QDir>
#include <QFile>
#include "UiSupport.h"
#include "core/auth/Login.h"
#include "core/auth/Passwords.h"
#include "core/format/Formats.h"
#include "core/numbering/Numbering.h"
#include "core/store/Backup.h"
#include "core/ui/TCiselneRady.h"
#include "core/ui/TFirma.h"
#include "core/ui/TJednotky.h"
#include "core/ui/TUzivatele.h"
#include "core/ui/TZalohaDat.h"
#include "stock/ui/TObnovaDat.h"

namespace zborn::test {
namespace {

// Each test starts with unit 0001 created and a session opened for the scripted user. The tests
// read that user's recorded messages and questions, and queue its answers, to drive and check the
// screens.
class AdminScreens : public UiFixture {
protected:
    // The base SetUp runs first, so the fixture's database and scripted user exist before the unit
    // is created and the session is started on them.
    void SetUp() override {
        UiFixture::SetUp();
        createUnit(QStringLiteral("0001"), QStringLiteral("0001"), true);
        data = startSession(user);
    }

    // Runs a query that returns one value and converts it to int. QVariant::toInt gives 0 when the
    // value does not convert, so a failed or empty result reads as 0 rather than throwing.
    int scalar(const QString& sqlText, const QVariantList& binds = {}) {
        return data->db.scalar(sqlText, binds).toInt();
    }

    // ASSERT_TRUE inside a void helper returns only from the helper on failure, so the calling
    // test still goes on after a window that did not become active.
    static void showActive(QWidget& w) {
        w.show();
        ASSERT_TRUE(reactivate(&w));
    }

    // Reads the display text of one cell through the model. An index outside the model yields an
    // invalid QVariant and so an empty string.
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }

    // Linear search on column 0 for an exact match. It returns the first matching row, or -1 when
    // no row has that code.
    static int rowOf(QTableView* grid, const QString& code) {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (cell(grid, row, 0) == code) {
                return row;
            }
        }
        return -1;
    }
};

// Right 008 of user 001 starts as taken from group ADM. F4 makes it the user's own and flips it to
// Ne. Del then offers to derive it from the group again.
TEST_P(AdminScreens, RightsToggleAndReturnToTheGroup) {
    TPravaUzivatele screen(*data, QStringLiteral("001"), QStringLiteral("ADM"));
    showActive(screen);
    QTableView* grid = screen.grid();
    const int row = rowOf(grid, QStringLiteral("008"));
    ASSERT_GE(row, 0);
    grid->selectRow(row);
    EXPECT_EQ(cell(grid, row, 2), QStringLiteral("Skupina"));
    EXPECT_EQ(cell(grid, row, 3), QStringLiteral("Ano"));

    // Del on a right taken from the group is refused.
    QTest::keyClick(grid, Qt::Key_Delete);
    // Del on a derived right only shows the message and asks nothing, so the answer queue is
    // untouched.
    EXPECT_EQ(user.messages.value(0), QStringLiteral("Nelze měnit odvozená práva"));
    EXPECT_TRUE(user.questions.isEmpty());

    // F4 turns the derived Ano into the user's own Ne. The running session's HasRight sees it at
    // once, with no new login.
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_EQ(cell(grid, row, 2), QStringLiteral("Uživatel"));
    EXPECT_EQ(cell(grid, row, 3), QStringLiteral("Ne"));
    EXPECT_FALSE(HasRight(*data, QStringLiteral("008")));

    // The queued answers are used in order: the first Del gets No, the second gets Yes. The second
    // question is therefore at index 1 of the recorded questions.
    user.answers = {UserSeam::Button::No, UserSeam::Button::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);  // No: stays the user's own
    EXPECT_EQ(cell(grid, row, 2), QStringLiteral("Uživatel"));
    QTest::keyClick(grid, Qt::Key_Delete);
    // On failure, every question and message recorded so far is printed to show where the dialogue
    // went.
    EXPECT_EQ(user.questions.value(1), QStringLiteral("Odvodit právo od uživ. skupiny ?"))
        << user.questions.join(u'|').toStdString() << user.messages.join(u'|').toStdString();
    EXPECT_EQ(cell(grid, row, 2), QStringLiteral("Skupina"));
    EXPECT_EQ(cell(grid, row, 3), QStringLiteral("Ano"));
    EXPECT_TRUE(HasRight(*data, QStringLiteral("008")));
    // Deriving again removes the user's own rows instead of storing a copy of the group value, so
    // no URS row remains for user 001.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM {URS} WHERE URS_KOD = '001'")), 0);
}

// The user's own row for right 003, with URS_URS 0, is stored before the screen opens. With it, F4
// must change neither the grid nor the URS table.
TEST_P(AdminScreens, RightsCannotChangeWithoutRight003) {
    data->db.insert("URS", {{QStringLiteral("URS_KOD"), QStringLiteral("001")},
                            {QStringLiteral("URS_URT"), QStringLiteral("003")},
                            {QStringLiteral("URS_URS"), 0}});
    TPravaUzivatele screen(*data, QStringLiteral("001"), QStringLiteral("ADM"));
    showActive(screen);
    const int row = rowOf(screen.grid(), QStringLiteral("008"));
    screen.grid()->selectRow(row);
    QTest::keyClick(screen.grid(), Qt::Key_F4);
    EXPECT_EQ(cell(screen.grid(), row, 3), QStringLiteral("Ano"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM {URS} WHERE URS_URT = '008' AND "
                                    "URS_KOD = '001'")),
              0);
}

// CIS_PRD must have ten digits. 999999999 has nine, so Tab refuses it and the save writes nothing.
// 1000000000 is the smallest value with ten digits and is accepted.
TEST_P(AdminScreens, SeriesRefuseValuesBelowTenDigits) {
    // The stored value is taken before any typing, so the refused save can be checked as having
    // written nothing.
    const QString before = data->db.scalar(QStringLiteral("SELECT CIS_PRD FROM {CIS}")).toString();
    TCiselneRady screen(*data);
    showActive(screen);
    auto* prd = screen.findChild<QLineEdit*>(QStringLiteral("CIS_PRD"));
    prd->setFocus();
    prd->selectAll();
    QTest::keyClicks(prd, QStringLiteral("999999999"));
    QTest::keyClick(prd, Qt::Key_Tab);
    // Focus still on the field after Tab is how a refusal shows.
    EXPECT_EQ(QApplication::focusWidget(), prd);
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);  // nothing is written
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT CIS_PRD FROM {CIS}")).toString(), before);

    prd->selectAll();
    QTest::keyClicks(prd, QStringLiteral("1000000000"));
    QTest::keyClick(prd, Qt::Key_Return);  // Enter moves on as Tab does
    EXPECT_EQ(QApplication::focusWidget(), screen.findChild<QLineEdit*>(QStringLiteral("CIS_PRI")));
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    // A successful save closes the screen, so isVisible turns false.
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT CIS_PRD FROM {CIS}")).toString(),
              QStringLiteral("1000000000"));
}

// Numbers issued by another station while the screen is open are never written back: an
// untouched series keeps them, a changed one that was moved meanwhile stops the save with a
// message and shows what is stored now.
TEST_P(AdminScreens, SeriesSaveKeepsNumbersIssuedMeanwhile) {
    // Reads one column of the number-series row. It is trimmed, so surrounding whitespace in the
    // stored text does not count in the comparison.
    auto stored = [this](const char* field) {
        return data->db.scalar(QStringLiteral("SELECT %1 FROM {CIS}").arg(QLatin1String(field)))
            .toString()
            .trimmed();
    };
    // Known starting counters, so the numbers issued later can be predicted: CIS_FAK 2000000000
    // and CIS_PRD 3000000000.
    data->db.update("CIS",
                    {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000000")},
                     {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")}},
                    {}, {});
    // A second session for a second scripted user stands for another station issuing numbers
    // against the same database.
    ScriptedUser otherUser;
    auto other = startSession(otherUser, QStringLiteral("10.0.0.2"));
    {
        TCiselneRady screen(*data);
        showActive(screen);
        // The other station issues the next invoice number while the screen still shows
        // 2000000000. The stored CIS_FAK moves to 2000000001.
        ASSERT_EQ(issueDocumentNumber(*other, "CIS_FAK", {}), QStringLiteral("2000000001"));
        auto* prd = screen.findChild<QLineEdit*>(QStringLiteral("CIS_PRD"));
        prd->setFocus();
        prd->selectAll();
        // Only CIS_PRD is edited. keyClicks after selectAll replaces the whole text.
        QTest::keyClicks(prd, QStringLiteral("3100000000"));
        QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(stored("CIS_PRD"), QStringLiteral("3100000000"));
        // The untouched invoice series keeps 2000000001, not the older 2000000000 the screen had
        // read.
        EXPECT_EQ(stored("CIS_FAK"), QStringLiteral("2000000001"));
        EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'|').toStdString();
    }
    // The second screen reads CIS_FAK as 2000000001. The other station then moves it to 2000000002
    // after the screen has read it.
    TCiselneRady screen(*data);
    showActive(screen);
    ASSERT_EQ(issueDocumentNumber(*other, "CIS_FAK", {}), QStringLiteral("2000000002"));
    auto* fak = screen.findChild<QLineEdit*>(QStringLiteral("CIS_FAK"));
    auto* prd = screen.findChild<QLineEdit*>(QStringLiteral("CIS_PRD"));
    fak->setFocus();
    fak->selectAll();
    // This time the invoice series is edited too, although it was moved meanwhile.
    QTest::keyClicks(fak, QStringLiteral("2100000000"));
    prd->setFocus();
    prd->selectAll();
    QTest::keyClicks(prd, QStringLiteral("3200000000"));
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    // The save is refused as a whole. The screen stays open with exactly one message. CIS_PRD
    // keeps 3100000000 from the first part, although it had no conflict.
    EXPECT_TRUE(screen.isVisible());
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].startsWith(
        QStringLiteral("Číselná řada „Odběratelské faktury“ byla mezitím změněna jinou stanicí")))
        << user.messages[0].toStdString();
    EXPECT_EQ(stored("CIS_FAK"), QStringLiteral("2000000002"));
    EXPECT_EQ(stored("CIS_PRD"), QStringLiteral("3100000000"));
    // The field shows the stored number, the other edit stays; saving again writes that edit.
    EXPECT_EQ(fak->text(), QStringLiteral("2000000002"));
    EXPECT_EQ(prd->text(), QStringLiteral("3200000000"));
    // The field now equals the stored 2000000002, so the second save treats it as unchanged and
    // writes only the edited CIS_PRD.
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(stored("CIS_FAK"), QStringLiteral("2000000002"));
    EXPECT_EQ(stored("CIS_PRD"), QStringLiteral("3200000000"));
}

// A database error while saving is shown and the editor stays open with what was typed.
TEST_P(AdminScreens, SaveErrorKeepsTheEditorOpen) {
    TCiselneRady screen(*data);
    showActive(screen);
    // A changed counter, so that the save has something to write.
    auto* prd = screen.findChild<QLineEdit*>(QStringLiteral("CIS_PRD"));
    // setText changes the value without key events, which is enough for the save to see a
    // difference from the stored counter.
    prd->setText(QStringLiteral("3100000000"));
    // The table is dropped after the screen has read it, so the write in the save fails in the
    // database.
    data->db.exec(QStringLiteral("DROP TABLE {CIS}"));
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.isVisible());
    ASSERT_FALSE(user.messages.isEmpty());
    // The last message is checked, since the failure is reported after anything said earlier.
    EXPECT_TRUE(user.messages.last().startsWith(QStringLiteral("Chyba databáze")))
        << user.messages.last().toStdString();
}

// F2 on the users screen: an unknown group opens the groups' pick list (a cancel keeps the focus
// in the field), the code comes from CIS_USR and only the password's hash is stored; an edit
// with the password left empty keeps it.
TEST_P(AdminScreens, NewUserThenEditKeepsPassword) {
    TUzivatele screen(*data);
    showActive(screen);
    // Filled in by the nested pick-list handler and checked after the editor closes.
    QString pickTitle;
    // whenModal takes what to do inside the modal window as its first argument and the action that
    // opens it as its second.
    whenModal(
        [&](QWidget* editor) {
            auto field = [editor](const char* name) {
                return editor->findChild<QLineEdit*>(QLatin1String(name));
            };
            // The login is typed in lower case. The record is later found as NOVAK, so the login
            // is stored in upper case.
            QTest::keyClicks(field("USR_LNA"), QStringLiteral("novak"));
            QTest::keyClicks(field("USR_PSW"), QStringLiteral("Heslo1"));
            QTest::keyClicks(field("USR_NAC"), QStringLiteral("Jan Novak"));
            field("USR_GRP")->setFocus();
            QTest::keyClicks(field("USR_GRP"), QStringLiteral("XYZ"));
            // Tab out of the group field opens the groups' list twice. The first time Escape
            // cancels it, and the second time Return picks the current row.
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
                whenModal(
                    [&pickTitle, key](QWidget* groups) {
                        pickTitle = groups->windowTitle();
                        QTest::keyClick(groups->findChild<QTableView*>(QStringLiteral("grid")),
                                        key);
                    },
                    [&] { QTest::keyClick(field("USR_GRP"), Qt::Key_Tab); });
                // Once the pick list closes, the editor must be active again before further keys
                // reach its fields.
                EXPECT_TRUE(reactivate(editor));
                if (key == Qt::Key_Escape) {  // refused: the focus stays, the text too
                    EXPECT_EQ(QApplication::focusWidget(), field("USR_GRP"));
                    EXPECT_EQ(field("USR_GRP")->text(), QStringLiteral("XYZ"));
                }
            }
            EXPECT_EQ(field("USR_GRP")->text(), QStringLiteral("ADM"));  // the pick replaced it
            field("USR_INI")->setFocus();
            QTest::keyClicks(field("USR_INI"), QStringLiteral("JN"));
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("save")),
                              Qt::LeftButton);
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F2); });
    // The title shows that the unknown group opened the groups' list, not some other list.
    EXPECT_EQ(pickTitle, QStringLiteral("Přehled skupin uživatelů"));
    const auto r = data->db.selectOne(QStringLiteral("SELECT * FROM {USR} WHERE USR_LNA = ?"),
                                      {QStringLiteral("NOVAK")});
    ASSERT_TRUE(r.has_value());
    // The new user gets 002 from the CIS_USR series, following the existing user 001.
    EXPECT_EQ(r->text(QStringLiteral("USR_KOD")), QStringLiteral("002"));
    EXPECT_EQ(r->text(QStringLiteral("USR_GRP")), QStringLiteral("ADM"));
    const QString hash = r->text(QStringLiteral("USR_PSW"));
    // The stored value must not hold the typed password in any letter case.
    EXPECT_FALSE(hash.contains(QStringLiteral("Heslo1"), Qt::CaseInsensitive));
    // The password typed as Heslo1 verifies as heslo1, so letter case does not count for it.
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("heslo1")));
    // After the save, the screen's current row moves to the new user.
    EXPECT_EQ(screen.currentRecord().value(QStringLiteral("USR_KOD")).toString(),
              QStringLiteral("002"));

    ASSERT_TRUE(reactivate(&screen));
    whenModal(
        [&](QWidget* editor) {
            auto* name = editor->findChild<QLineEdit*>(QStringLiteral("USR_NAC"));
            // The edit form opens with an empty password field. Saving it that way leaves the
            // stored hash as it was, which the last check confirms.
            EXPECT_TRUE(editor->findChild<QLineEdit*>(QStringLiteral("USR_PSW"))->text().isEmpty());
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Jan Novak ml."));
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("save")),
                              Qt::LeftButton);
        },
        [&] { QTest::keyClick(screen.grid(), Qt::Key_F4); });
    const auto edited = data->db.selectOne(QStringLiteral("SELECT * FROM {USR} WHERE USR_KOD = ?"),
                                           {QStringLiteral("002")});
    EXPECT_EQ(edited->text(QStringLiteral("USR_NAC")), QStringLiteral("Jan Novak ml."));
    EXPECT_EQ(edited->text(QStringLiteral("USR_PSW")), hash);
}

// The unit code is checked on Tab. Three digits give the four-digit message, and 0002, which
// already exists, gives the in-use message. Both keep the focus in the field.
TEST_P(AdminScreens, NewUnitCodeIsCheckedWhenLeft) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {{"004", "Číslo pobočky musí být 4 místné !"},
                 {"0002", "Toto číslo je již použito !"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        user.messages.clear();
        // A fresh editor for each case, and cleared messages, so value(0) is this case's message
        // alone.
        TJednotkaForm editor(*data, true);
        showActive(editor);
        auto* code = editor.findChild<QLineEdit*>(QStringLiteral("ORG_KOD"));
        code->setFocus();
        QTest::keyClicks(code, QLatin1String(c.code));
        QTest::keyClick(code, Qt::Key_Tab);
        EXPECT_EQ(user.messages.value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::focusWidget(), code);
    }
    const int units = scalar(QStringLiteral("SELECT COUNT(*) FROM {ORG}"));
    TJednotkaForm editor(*data, true);
    showActive(editor);
    // ORG_CEN is preset to A so that the typed b below replaces a known value.
    editor.setValues({{QStringLiteral("ORG_CEN"), QStringLiteral("A")}});
    auto* code = editor.findChild<QLineEdit*>(QStringLiteral("ORG_KOD"));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("0009"));
    QTest::keyClick(code, Qt::Key_Tab);
    // After a valid code, Tab moves the focus to the next field, which receives the name.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sklad Ostrava"));
    auto* cen = editor.findChild<QLineEdit*>(QStringLiteral("ORG_CEN"));
    cen->selectAll();
    // A lower-case b is typed and B is stored, so this field is saved in upper case.
    QTest::keyClicks(cen, QStringLiteral("b"));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    // The save adds exactly one unit row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM {ORG}")), units + 1);
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT ORG_CEN FROM {ORG} WHERE ORG_KOD = '0009'"))
                  .toString(),
              QStringLiteral("B"));
}

// The owner's unit number must be a unit: an unknown one opens the unit list, a cancel empties
// and refuses the field; a known one is saved with the rest of the record.
TEST_P(AdminScreens, CompanyUnitNumberMustBeAUnit) {
    TFirma screen(*data);
    showActive(screen);
    auto* jed = screen.findChild<QLineEdit*>(QStringLiteral("VLA_JED"));
    auto* fir = screen.findChild<QLineEdit*>(QStringLiteral("VLA_FIR"));
    jed->setFocus();
    jed->selectAll();
    // 0009 is not a unit in this test's fresh database, so leaving the field has to open the unit
    // list.
    QTest::keyClicks(jed, QStringLiteral("0009"));
    QString listTitle;
    whenModal(
        [&](QWidget* list) {
            listTitle = list->windowTitle();
            QTest::keyClick(list->findChild<QTableView*>(QStringLiteral("grid")), Qt::Key_Escape);
        },
        [&] { QTest::keyClick(jed, Qt::Key_Tab); });
    EXPECT_EQ(listTitle, QStringLiteral("Přehled vnitřních poboček"));
    ASSERT_TRUE(reactivate(&screen));
    EXPECT_EQ(QApplication::focusWidget(), jed);
    // Cancelling the list empties the field and keeps the focus there, so the unknown number
    // cannot be saved.
    EXPECT_TRUE(jed->text().isEmpty());

    // 0002 exists, so Tab passes without a list.
    QTest::keyClicks(jed, QStringLiteral("0002"));
    QTest::keyClick(jed, Qt::Key_Tab);
    fir->selectAll();
    QTest::keyClicks(fir, QStringLiteral("Nova firma s.r.o."));
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
    const auto owner = data->db.selectOne(QStringLiteral("SELECT * FROM {VLA}"));
    EXPECT_EQ(owner->text(QStringLiteral("VLA_JED")), QStringLiteral("0002"));
    EXPECT_EQ(owner->text(QStringLiteral("VLA_FIR")), QStringLiteral("Nova firma s.r.o."));
    // VLA_NAC is not touched here and is still written as Sklad, so the save writes the whole
    // record, not only the edited fields.
    EXPECT_EQ(owner->text(QStringLiteral("VLA_NAC")), QStringLiteral("Sklad"));
}

// The grid reads a large table in blocks and shows the declared captions and formats.
TEST_P(AdminScreens, OverviewReadsLazilyWithTheProgramsFormats) {
    const int total = scalar(QStringLiteral("SELECT COUNT(*) FROM {SOR}"));
    OverviewDialog overview(*data, QStringLiteral("Test"));
    // The model gets two columns, SOR_KAV and SOR_DIS, and an ORDER BY clause. Row positions
    // therefore follow SOR_KAV.
    GridModel* model =
        overview.setTable("SOR", {{QStringLiteral("SOR_KAV"), {}}, {QStringLiteral("SOR_DIS"), {}}},
                          QStringLiteral("ORDER BY SOR_KAV"));
    // Every row is counted, but only the blocks shown are held.
    EXPECT_EQ(model->rowCount(), total);
    // Fewer rows held than counted proves the model has not read the whole table.
    EXPECT_LT(model->heldRows(), total);
    // Column 1 is SOR_DIS. Its header shows the declared caption Volne rather than the field name.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Volne"));
    const QString maxKav =
        data->db.scalar(QStringLiteral("SELECT MAX(SOR_KAV) FROM {SOR}")).toString();
    // With the rows in SOR_KAV order, the greatest key must be on the last row, total - 1.
    const int last = model->findRow(QStringLiteral("SOR_KAV"), maxKav);
    EXPECT_EQ(last, total - 1);
    EXPECT_EQ(model->record(total - 1).value(QStringLiteral("SOR_KAV")).toString(), maxKav);
    EXPECT_EQ(model->record(0).value(QStringLiteral("SOR_KAV")).toString(),
              data->db.scalar(QStringLiteral("SELECT MIN(SOR_KAV) FROM {SOR}")).toString());
    // Still fewer rows are held after reading the first and the last rows, so a jump reads only
    // the block around the wanted row.
    EXPECT_LT(model->heldRows(), total);

    // Equal names keep a stable order, and every row is found where it is shown.
    for (const char* kav : {"900001", "900002", "900003"}) {
        // Three rows share one name, so the order among equal names is tested.
        data->db.insert("SOR", {{QStringLiteral("SOR_KAV"), QLatin1String(kav)},
                                {QStringLiteral("SOR_NAC"), QStringLiteral("Stejný název")}});
    }
    GridModel byName(data->db, "SOR");
    byName.setColumns({{QStringLiteral("SOR_NAC"), {}}});
    // Names at or above S in descending order. Stejný název starts with S and then t, so the three
    // new rows fall inside.
    byName.setQuery(QStringLiteral("WHERE SOR_NAC >= ? ORDER BY SOR_NAC DESC"),
                    {QStringLiteral("S")});
    byName.reload();
    // More than three rows keep the first, middle and last rows apart, so the loop checks three
    // different places.
    ASSERT_GT(byName.rowCount(), 3);
    // For each sampled row, searching its key must return the same row. The search therefore
    // orders equal names the same way the grid reads them.
    for (int row : {0, byName.rowCount() / 2, byName.rowCount() - 1}) {
        const QString kav = byName.record(row).value(QStringLiteral("SOR_KAV")).toString();
        EXPECT_EQ(byName.findRow(QStringLiteral("SOR_KAV"), kav), row) << row;
    }
    for (const char* kav : {"900001", "900002", "900003"}) {
        const int row = byName.findRow(QStringLiteral("SOR_KAV"), QLatin1String(kav));
        ASSERT_GE(row, 0);
        EXPECT_EQ(byName.record(row).value(QStringLiteral("SOR_KAV")).toString(),
                  QLatin1String(kav));
    }
    // A key that no row has yields -1.
    EXPECT_EQ(byName.findRow(QStringLiteral("SOR_KAV"), QStringLiteral("000000")), -1);
    // The rows read around a found row stand where the blocks put them.
    GridModel blocks(data->db, "SOR");
    blocks.setColumns({{QStringLiteral("SOR_NAC"), {}}});
    blocks.setQuery(QStringLiteral("WHERE SOR_NAC >= ? ORDER BY SOR_NAC DESC"),
                    {QStringLiteral("S")});
    blocks.reload();
    const int middle = blocks.rowCount() / 2;
    // A key from the second model's middle row, found at the same position in the first model,
    // shows both use one order.
    const int found = byName.findRow(QStringLiteral("SOR_KAV"),
                                     blocks.record(middle).value(QStringLiteral("SOR_KAV")));
    ASSERT_EQ(found, middle);
    // Up to three rows on each side of the middle, clipped to the model. For example, with 10 rows
    // the middle is 5 and rows 2 to 8 are compared.
    for (int row = std::max(0, middle - 3); row < std::min(blocks.rowCount(), middle + 4); ++row) {
        EXPECT_EQ(byName.record(row).value(QStringLiteral("SOR_KAV")),
                  blocks.record(row).value(QStringLiteral("SOR_KAV")))
            << row;
    }

    // Numbers are shown with a comma for decimals and a non-breaking space for thousands when the
    // format has a group mark. 1234567.891 with #,##0.00 becomes 1 234 567,89. -0.004 rounds to
    // zero and loses its sign. ##0.00 has no grouping.
    const struct {
        double value;
        const char* display;
        const char* shown;
    } formats[] = {{1234567.891, "#,##0.00", "1\u00a0234\u00a0567,89"},
                   {-0.004, "#,##0.00", "0,00"},
                   {-12.5, "##0.00", "-12,50"},
                   {3.0, "#,##0.000", "3,000"}};
    for (const auto& f : formats) {
        EXPECT_EQ(formatNumber(f.value, f.display), QString::fromUtf8(f.shown));
    }
    // A date field turns stored year-month-day text into day.month.year with two-digit day and
    // month.
    const FieldDef date{"X", FieldType::Date, 0, "", ""};
    EXPECT_EQ(formatValue(date, QStringLiteral("2024-03-05")), QStringLiteral("05.03.2024"));
}

TEST_P(AdminScreens, BackupFromTheServiceMenuKeepsOnlyTheNewest) {
    // The backup folder is given relative to home(), and at most two backups are kept.
    writeIni({QStringLiteral("CestaZalohy=Zalohy"), QStringLiteral("PocetZaloh=2")});
    // The session is started again so that it reads the ini just written.
    data = startSession(user);
    const QDir folder(QDir(home()).filePath(QStringLiteral("Zalohy")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Two empty older files named in the unit_date_time pattern. They take part in the pruning
    // even though they hold nothing.
    for (const char* old : {"0001_2020-01-01_080000.zbk", "0001_2021-06-30_235959.zbk"}) {
        QFile f(folder.filePath(QLatin1String(old)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TZalohaDat screen(*data);
    whenModal(
        [&](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("zalohovat")),
                              Qt::LeftButton);
        },
        [&] { screen.exec(); });
    // Sorted by name, which for one unit's files orders them by date and time. Of the two old
    // files and the new one, the oldest is removed.
    const QStringList kept = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    EXPECT_EQ(kept[0], QStringLiteral("0001_2021-06-30_235959.zbk"));
    EXPECT_TRUE(kept[1].startsWith(QStringLiteral("0001_") +
                                   QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    BackupHeader h;
    QString error;
    // The new file is a real backup whose header can be read. error tells why if it cannot.
    EXPECT_TRUE(readBackupHeader(folder.filePath(kept[1]), &h, &error)) << error.toStdString();
    EXPECT_EQ(h.version, QStringLiteral("4.39"));
    // The last message names the full path of the file just written.
    EXPECT_EQ(
        user.messages.value(user.messages.size() - 1),
        QStringLiteral("Záloha dat skladu 0001 uložena do souboru\n") + folder.filePath(kept[1]));
}

TEST_P(AdminScreens, RestoreFromTheServiceMenuOffersTheNewestBackupFirst) {
    writeIni({QStringLiteral("CestaZalohy=Zalohy")});
    data = startSession(user);
    const QDir folder(QDir(home()).filePath(QStringLiteral("Zalohy")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    QString error;
    // One real backup is written, then copied under an older name of the same unit and a newer
    // name of unit 0002. The list must filter by unit and order by name.
    const QString newest = folder.filePath(QStringLiteral("0001_2026-01-02_080000.zbk"));
    ASSERT_TRUE(writeBackup(data->db.params(), newest, user, &error)) << error.toStdString();
    for (const char* name : {"0001_2025-12-31_235959.zbk", "0002_2026-02-01_080000.zbk"}) {
        ASSERT_TRUE(QFile::copy(newest, folder.filePath(QLatin1String(name))));
    }
    // The customers are counted and then deleted, so only the restore can bring the count back.
    const int customers = scalar(QStringLiteral("SELECT COUNT(*) FROM {EXT}"));
    data->db.exec(QStringLiteral("DELETE FROM {EXT}"));

    TObnovaDat screen(*data);
    QListWidget* list = screen.list();
    // Only this unit's backups, the newest first and chosen.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("0001_2026-01-02_080000.zbk"));
    EXPECT_EQ(list->currentRow(), 0);
    // "No" to the question changes nothing and keeps the screen open.
    user.answers = {UserSeam::Button::No, UserSeam::Button::Yes};
    whenModal(
        [&](QWidget* dialog) {
            auto* run = dialog->findChild<QPushButton*>(QStringLiteral("obnovit"));
            QTest::mouseClick(run, Qt::LeftButton);
            // After No, the dialog is still open and nothing was restored, so the table is still
            // empty.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM {EXT}")), 0);
            QTest::mouseClick(run, Qt::LeftButton);
        },
        [&] { screen.exec(); });
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM {EXT}")), customers);
    // The second question, the one answered Yes, names the chosen file's full path.
    ASSERT_EQ(user.questions.size(), 2);
    EXPECT_TRUE(user.questions[1].contains(newest));
    const QString told = user.messages.value(user.messages.size() - 1);
    // Before restoring, the current state is backed up into the same folder under a name with the
    // unit's prefix. The message ends with the result of the store check.
    EXPECT_TRUE(told.startsWith(QStringLiteral("Sklad 0001 obnoven ze zálohy.\nPředchozí stav "
                                               "zálohován do ") +
                                folder.filePath(QStringLiteral("0001_"))))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Kontrola skladu: v pořádku."))) << told.toStdString();
}

// The suite runs only on SQLite. EngineName supplies the name of each instance.
INSTANTIATE_TEST_SUITE_P(Ui, AdminScreens, ::testing::Values(Engine::Sqlite), EngineName());

}  // namespace
}  // namespace zborn::test
