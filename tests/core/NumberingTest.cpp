// Number series on both engines: the series screen's save against numbers issued meanwhile by
// another station, and failures of numbering that reach the user and leave the counter as it was.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/numbering/Numbering.h"
#include "support/Fixture.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class Numbering : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(QStringLiteral("0001"));
        data = startSession(user);
        // Known starting values, so that every expectation below is written out in full.
        data->db.update("CIS",
                        {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000000")},
                         {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
                         {QStringLiteral("CIS_UCE"), QStringLiteral("4000000000")},
                         {QStringLiteral("CIS_FIN"), QStringLiteral("5000000001")},
                         {QStringLiteral("CIS_ODB"), 16.0}},
                        {}, {});
        // Every message must come after the transaction has ended.
        user.onMessage = [this](const QString& text) {
            EXPECT_FALSE(data->db.inTransaction()) << text.toStdString();
        };
    }

    QString stored(const char* field) {
        return data->db.scalar(QStringLiteral("SELECT %1 FROM {CIS}").arg(QLatin1String(field)))
            .toString()
            .trimmed();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, Numbering, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

// The screen is opened, another station issues numbers, then the user saves.
TEST_P(Numbering, SeriesSaveWritesOnlyChangedCountersNobodyMoved) {
    const struct Case {
        const char* name;
        std::vector<const char*> issuedMeanwhile;  // document counters another station uses
        SeriesValues edits;
        bool saved;
        SeriesValues expected;   // stored afterwards
        const char* message;     // nullptr: none
        SeriesValues storedNow;  // reported for the series moved meanwhile
    } cases[] = {
        {"an edited counter is written, an untouched one issued meanwhile is kept",
         {"CIS_FAK"},
         {{QStringLiteral("CIS_PRD"), QStringLiteral("3100000000")}},
         true,
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_PRD"), QStringLiteral("3100000000")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000000")}},
         nullptr,
         {}},
        {"nothing edited writes nothing",
         {"CIS_FAK", "CIS_UCE"},
         {},
         true,
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000001")}},
         nullptr,
         {}},
        {"an edited counter issued meanwhile stops the whole save",
         {"CIS_FAK"},
         {{QStringLiteral("CIS_PRD"), QStringLiteral("3100000000")},
          {QStringLiteral("CIS_FAK"), QStringLiteral("2100000000")}},
         false,
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000000")}},
         "Číselná řada „Odběratelské faktury“ byla mezitím změněna jinou stanicí, nic nebylo "
         "zapsáno.\nFormulář nyní ukazuje uložené hodnoty; zkontrolujte je a zapište znovu.",
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")}}},
        {"two series moved meanwhile are named in the screen's order",
         {"CIS_UCE", "CIS_FAK"},
         {{QStringLiteral("CIS_UCE"), QStringLiteral("4100000000")},
          {QStringLiteral("CIS_FAK"), QStringLiteral("2100000000")}},
         false,
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000001")}},
         "Číselné řady „Odběratelské faktury“, „Účtenky“ byly mezitím změněny jinou stanicí, nic "
         "nebylo zapsáno.\nFormulář nyní ukazuje uložené hodnoty; zkontrolujte je a zapište znovu.",
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000001")}}},
        {"a value typed back to what was read counts as untouched",
         {"CIS_FAK"},
         {{QStringLiteral("CIS_FAK"), QStringLiteral(" 2000000000 ")}},
         true,
         {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000001")},
          {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
          {QStringLiteral("CIS_UCE"), QStringLiteral("4000000000")}},
         nullptr,
         {}},
    };
    ScriptedUser otherUser;
    auto other = startSession(otherUser, QStringLiteral("10.0.0.2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->db.update("CIS",
                        {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000000")},
                         {QStringLiteral("CIS_PRD"), QStringLiteral("3000000000")},
                         {QStringLiteral("CIS_UCE"), QStringLiteral("4000000000")}},
                        {}, {});
        user.messages.clear();
        const SeriesValues opened = readNumberSeries(*data);
        ASSERT_EQ(opened.value(QStringLiteral("CIS_FAK")), QStringLiteral("2000000000"));
        for (const char* counter : c.issuedMeanwhile) {
            ASSERT_FALSE(issueDocumentNumber(*other, counter, {}).isEmpty()) << counter;
        }
        SeriesValues edited = opened;
        for (auto it = c.edits.cbegin(); it != c.edits.cend(); ++it) {
            edited.insert(it.key(), it.value());
        }
        SeriesValues storedNow;
        EXPECT_EQ(saveNumberSeries(*data, opened, edited, &storedNow), c.saved);
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            EXPECT_EQ(stored(it.key().toLatin1().constData()), it.value())
                << it.key().toStdString();
        }
        EXPECT_EQ(user.messages,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(storedNow, c.storedNow);
        EXPECT_FALSE(data->db.inTransaction());
    }
    EXPECT_TRUE(otherUser.messages.isEmpty());
}

// Only the screen's own counters reach the SQL text; a broken record is a database error.
TEST_P(Numbering, SeriesSaveRefusesUnknownCountersAndAMissingRecord) {
    const SeriesValues opened = readNumberSeries(*data);
    SeriesValues foreign = opened;
    foreign.insert(QStringLiteral("CIS_ODB"), QStringLiteral("99"));
    EXPECT_THROW(saveNumberSeries(*data, opened, foreign), StoreError);
    EXPECT_EQ(stored("CIS_ODB"), QStringLiteral("16"));

    SeriesValues edited = opened;
    edited.insert(QStringLiteral("CIS_PRD"), QStringLiteral("3100000000"));
    data->db.exec(QStringLiteral("DELETE FROM {CIS}"));
    EXPECT_THROW(saveNumberSeries(*data, opened, edited), StoreError);
    EXPECT_FALSE(data->db.inTransaction());
    EXPECT_THROW(readNumberSeries(*data), StoreError);
}

// Every failure inside numbering reaches the user once, with the database's text on the next
// line, and leaves the counter and the document as they were.
TEST_P(Numbering, FailuresReachTheUserAndWriteNothing) {
    const struct Case {
        const char* name;
        const char* counter;  // checked afterwards
        const char* before;   // its stored value before and after
        std::function<void()> arrange;
        std::function<QString()> issue;
        const char* message;
    } cases[] = {
        {"the document's write refused by the database", "CIS_FAK", "2000000000", [] {},
         [this] {
             return issueDocumentNumber(*data, "CIS_FAK", [this](const QString& n) {
                 data->db.insert("FAK", {{QStringLiteral("HLA_DO1"), n}});
                 throw StoreError(QStringLiteral("invoice number"),
                                  QStringLiteral("hlavička odmítnuta"));
             });
         },
         "Číslo dokladu se nepodařilo přidělit.\nhlavička odmítnuta"},
        {"a counter that is not a number", "CIS_FAK", "x1",
         [this] {
             data->db.update("CIS", {{QStringLiteral("CIS_FAK"), QStringLiteral("x1")}}, {}, {});
         },
         [this] { return issueDocumentNumber(*data, "CIS_FAK", {}); },
         "Číslo dokladu se nepodařilo přidělit.\nčíselná řada CIS_FAK neobsahuje číslo"},
        {"an unknown counter", "CIS_FAK", "2000000000", [] {},
         [this] { return issueCode(*data, "CIS_NIC", 3); },
         "Kód záznamu se nepodařilo přidělit.\nneznámá číselná řada CIS_NIC"},
        {"a cash-book write failing outside the database", "CIS_FIN", "5000000001", [] {},
         [this] {
             return issueCashBookNumber(
                 *data, [](const QString&) { throw std::runtime_error("doklad nelze uložit"); });
         },
         "Číslo pokladního dokladu se nepodařilo přidělit.\ndoklad nelze uložit"},
        {"the caller's own headline and something that is no exception", "CIS_ODB", "16", [] {},
         [this] {
             return issueCode(
                 *data, "CIS_ODB", 6, [](const QString&) { throw 42; },
                 QStringLiteral("Zákazník uzamčen jinou stanicí"));
         },
         "Zákazník uzamčen jinou stanicí"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.messages.clear();
        c.arrange();
        EXPECT_TRUE(c.issue().isEmpty());
        EXPECT_EQ(user.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(stored(c.counter), QLatin1String(c.before));
        EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM {FAK}")).toInt(), 0);
        EXPECT_FALSE(data->db.inTransaction());
        data->db.update("CIS", {{QStringLiteral("CIS_FAK"), QStringLiteral("2000000000")}}, {}, {});
    }
    // The lock was let go: the next number is issued, one past the untouched counter.
    user.messages.clear();
    EXPECT_EQ(issueDocumentNumber(*data, "CIS_FAK", {}), QStringLiteral("2000000001"));
    EXPECT_TRUE(user.messages.isEmpty());
}

// Without the series record nothing can be numbered; the user hears why.
TEST_P(Numbering, MissingSeriesRecordReachesTheUser) {
    data->db.exec(QStringLiteral("DELETE FROM {CIS}"));
    EXPECT_TRUE(issueDocumentNumber(*data, "CIS_FAK", [this](const QString& n) {
                    data->db.insert("FAK", {{QStringLiteral("HLA_DO1"), n}});
                }).isEmpty());
    EXPECT_EQ(user.messages, QStringList{QStringLiteral(
                                 "Číslo dokladu se nepodařilo přidělit.\nchybí záznam číselných "
                                 "řad")});
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM {FAK}")).toInt(), 0);
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT COUNT(*) FROM {CIS}")).toInt(), 0);
}

}  // namespace
