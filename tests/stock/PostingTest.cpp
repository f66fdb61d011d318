// Posting of stock movements on both engines: the journal and stock invariants, the reference
// price difference, the consistency guard, the stock checks, stock at a date, and several
// station processes posting and numbering at once (also one killed in the middle).

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QThread>
#include <csignal>

#include "core/numbering/Numbering.h"
#include "core/store/Ddl.h"
#include "stock/Posting.h"
#include "support/Fixture.h"
#include "support/PgServer.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class Posting : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(QStringLiteral("0001"));
        data = startSession(user);
        data->currentUser.USR_INI = QStringLiteral("JN");
    }

    void addCard(const QString& kav, bool stockTracked,
                 const QList<QPair<QString, double>>& variants, double snc = 8.0) {
        double total = 0;
        for (const auto& [ind, poc] : variants) {
            data->db.insert("SKL", {{QStringLiteral("SKL_KAV"), kav},
                                    {QStringLiteral("SKL_IND"), ind},
                                    {QStringLiteral("SKL_SNC"), snc},
                                    {QStringLiteral("SKL_POC"), poc},
                                    {QStringLiteral("SKL_STA"), stockTracked ? poc : 0.0}});
            total += poc;
        }
        data->db.insert("SOR", {{QStringLiteral("SOR_KAV"), kav},
                                {QStringLiteral("SOR_NAC"), QStringLiteral("Karta ") + kav},
                                {QStringLiteral("SOR_SKL"), stockTracked},
                                {QStringLiteral("SOR_STA"), stockTracked ? total : 0.0}});
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
    std::vector<Record> journal() {
        return data->db.select(QStringLiteral("SELECT * FROM {Den} ORDER BY DEN_RAD"));
    }

    // SKL_STA = SKL_POC + the journal, the newest DEN_ZAS = SKL_STA, SOR_STA = sum of SKL_STA.
    void expectInvariants(const QString& kav) {
        double total = 0;
        for (const Record& v :
             data->db.select(QStringLiteral("SELECT * FROM {SKL} WHERE SKL_KAV = ?"), {kav})) {
            const QString ind = v.text(QStringLiteral("SKL_IND"));
            const double sta = v.number(QStringLiteral("SKL_STA"));
            EXPECT_DOUBLE_EQ(sta,
                             v.number(QStringLiteral("SKL_POC")) +
                                 num(QStringLiteral("SELECT COALESCE(SUM(DEN_KUS),0) FROM {Den} "
                                                    "WHERE DEN_KAV = ? AND DEN_IND = ?"),
                                     {kav, ind}))
                << ind.toStdString();
            const auto newest = data->db.selectOne(
                QStringLiteral("SELECT DEN_ZAS FROM {Den} WHERE DEN_KAV = ? AND DEN_IND = ? "
                               "ORDER BY DEN_RAD DESC LIMIT 1"),
                {kav, ind});
            if (newest) {
                EXPECT_DOUBLE_EQ(newest->number(QStringLiteral("DEN_ZAS")), sta);
            }
            total += sta;
        }
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR} WHERE SOR_KAV = ?"), {kav}),
                         total);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, Posting, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

}  // namespace

TEST_P(Posting, ReceiptAndIssueKeepTheInvariants) {
    addCard(QStringLiteral("100001"), true,
            {{QStringLiteral("01"), 10}, {QStringLiteral("02"), 4}});
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), 5, 20, 12.5,
                               QStringLiteral("001"), QStringLiteral("2300000001")));
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), -2, 20, 15,
                               QStringLiteral("004"), QStringLiteral("2300000002")));
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'|').toStdString();
    const auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_HNC")), 40.0);
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_HNC")), -16.0);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_HPC")), 62.5);
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_ZAS")), 13.0);
    EXPECT_EQ(j[1].text(QStringLiteral("DEN_REF")), QStringLiteral("JN"));
    EXPECT_EQ(j[1].text(QStringLiteral("DEN_OPE")), QStringLiteral("004"));
    EXPECT_EQ(j[1].date(QStringLiteral("DEN_DAT")), QDate::currentDate());
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL} WHERE SKL_IND = '01'")), 13.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR}")), 17.0);
    expectInvariants(QStringLiteral("100001"));
}

TEST_P(Posting, ItemWithoutStockOnlyTouchesItsDate) {
    addCard(QStringLiteral("200001"), false, {{QStringLiteral("01"), 0}});
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("200001"), QStringLiteral("01"), -3, 20, 100,
                               QStringLiteral("004"), QStringLiteral("D")));
    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_ZAS")), 0.0);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_HNC")), -24.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL}")), 0.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR}")), 0.0);
    EXPECT_EQ(data->db.selectOne(QStringLiteral("SELECT SOR_PPO FROM {SOR}"))
                  ->date(QStringLiteral("SOR_PPO")),
              QDate::currentDate());
}

TEST_P(Posting, MissingCardOrVariantWritesNothing) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 1}});
    EXPECT_FALSE(ZapisPohybuVar(*data, QStringLiteral("999999"), QStringLiteral("01"), 1, 20, 1,
                                QStringLiteral("001"), QStringLiteral("D")));
    EXPECT_FALSE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("07"), 1, 20, 1,
                                QStringLiteral("001"), QStringLiteral("D")));
    EXPECT_FALSE(ZapisSleva(*data, QStringLiteral("100001"), QStringLiteral("07"), 20, 1, 1,
                            QStringLiteral("104"), QStringLiteral("D")));
    EXPECT_TRUE(journal().empty());
}

TEST_P(Posting, ReferencePriceAndItsDifference) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 10}});
    ASSERT_TRUE(ZapisPohybuVarProvize(*data, QStringLiteral("100001"), QStringLiteral("01"), 100,
                                      -2, 20, 90, QStringLiteral("300"), QStringLiteral("004"),
                                      QStringLiteral("F1")));
    auto j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_HPC")), -200.0);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_KUS")), -2.0);
    EXPECT_EQ(j[1].text(QStringLiteral("DEN_OPE")), QStringLiteral("300"));
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_KUS")), 0.0);
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_HPC")), 20.0);
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_HNC")), 0.0);
    EXPECT_DOUBLE_EQ(j[1].number(QStringLiteral("DEN_ZAS")), 8.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL}")), 8.0);  // moved once

    ASSERT_TRUE(ZapisPohybuVarProvize(*data, QStringLiteral("100001"), QStringLiteral("01"), 100,
                                      -1, 20, 100, QStringLiteral("300"), QStringLiteral("004"),
                                      QStringLiteral("F1")));
    EXPECT_EQ(journal().size(), 3u);  // equal prices: no difference record
    expectInvariants(QStringLiteral("100001"));
}

TEST_P(Posting, CallersTransactionDecides) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 10}});
    data->db.begin();
    // A plain posting refuses inside a transaction it does not own.
    EXPECT_FALSE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), 1, 20, 1,
                                QStringLiteral("001"), QStringLiteral("D")));
    EXPECT_TRUE(ZapisPohybuVarProvize(*data, QStringLiteral("100001"), QStringLiteral("01"), 100,
                                      -2, 20, 90, QStringLiteral("300"), QStringLiteral("004"),
                                      QStringLiteral("F1")));
    EXPECT_TRUE(ZapisSleva(*data, QStringLiteral("100001"), QStringLiteral("01"), 20, 0, 50,
                           QStringLiteral("208"), QStringLiteral("D1")));
    EXPECT_TRUE(data->db.inTransaction());
    data->db.rollback();
    EXPECT_TRUE(journal().empty());
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL}")), 10.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR}")), 10.0);
}

TEST_P(Posting, DisagreeingCardIsRebuiltBeforePosting) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 2}, {QStringLiteral("02"), 1}});
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), 5, 20, 1,
                               QStringLiteral("001"), QStringLiteral("D")));
    // The journal says 7, the card says 9.
    data->db.update("SKL", {{QStringLiteral("SKL_STA"), 9.0}}, QStringLiteral("SKL_IND = '01'"),
                    {});
    data->db.update("SOR", {{QStringLiteral("SOR_STA"), 50.0}}, {}, {});
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), -1, 20, 1,
                               QStringLiteral("004"), QStringLiteral("D")));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0], QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL} WHERE SKL_IND = '01'")), 6.0);
    expectInvariants(QStringLiteral("100001"));

    // Rebuilding by hand puts a damaged item total right and changes no journal record.
    data->db.update("SOR", {{QStringLiteral("SOR_STA"), 0.0}}, {}, {});
    EXPECT_TRUE(RekonstrukceKarty(*data, QStringLiteral("100001")));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR}")), 7.0);
    EXPECT_FALSE(RekonstrukceKarty(*data, QStringLiteral("999999")));
}

// A variant never moved agrees while it stands at its opening stock; a damaged figure is rebuilt
// from the opening stock before the posting, up or down alike.
TEST_P(Posting, DamagedVariantWithoutJournalIsRebuiltBeforePosting) {
    for (const double damaged : {9.0, 0.0, -4.0}) {
        const QString kav = QStringLiteral("2000%1").arg(int(damaged + 5), 2, 10, QLatin1Char('0'));
        addCard(kav, true, {{QStringLiteral("01"), 4}, {QStringLiteral("02"), 1}});
        data->db.update("SKL", {{QStringLiteral("SKL_STA"), damaged}},
                        QStringLiteral("SKL_KAV = ? AND SKL_IND = '01'"), {kav});
        user.messages.clear();
        ASSERT_TRUE(ZapisPohybuVar(*data, kav, QStringLiteral("01"), -1, 20, 1,
                                   QStringLiteral("004"), QStringLiteral("D")))
            << damaged;
        ASSERT_EQ(user.messages.size(), 1) << damaged;
        EXPECT_EQ(user.messages[0], QStringLiteral("4")) << damaged;
        EXPECT_DOUBLE_EQ(
            num(QStringLiteral("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = ? AND SKL_IND = '01'"),
                {kav}),
            3.0)
            << damaged;
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT DEN_ZAS FROM {Den} WHERE DEN_KAV = ?"), {kav}),
                         3.0)
            << damaged;
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR} WHERE SOR_KAV = ?"), {kav}),
                         4.0)
            << damaged;
        expectInvariants(kav);
    }
}

TEST_P(Posting, StockChecksQuoteTheStock) {
    addCard(QStringLiteral("100001"), true,
            {{QStringLiteral("01"), 3}, {QStringLiteral("02"), 10}});
    struct Case {
        const char* ind;
        double shown, change;
        bool allowed;
        const char* message;
    } cases[] = {
        {"01", 0, -4, false, "Na skladě je pouze 3 kusů !"},
        {"01", 0, -3, true, nullptr},
        {"01", 2, -6, false, "Na skladě je pouze 5 kusů !"},
        {"07", 0, -1, false, nullptr},
    };
    for (const Case& c : cases) {
        user.messages.clear();
        EXPECT_EQ(
            KontrolaStavu(*data, QStringLiteral("100001"), QLatin1String(c.ind), c.shown, c.change),
            c.allowed)
            << c.ind << " " << c.change;
        EXPECT_EQ(user.messages.value(0), c.message ? QString::fromUtf8(c.message) : QString());
    }
    // The item's free stock: 13 minus 11 reserved.
    data->db.update("SOR", {{QStringLiteral("SOR_BLO"), 11.0}}, {}, {});
    user.messages.clear();
    EXPECT_FALSE(KontrolaStavuFree(*data, QStringLiteral("100001"), QStringLiteral("02"), 0, -3));
    EXPECT_EQ(user.messages.value(0), QStringLiteral("Na skladě je volných pouze 2 kusů !"));
    EXPECT_TRUE(KontrolaStavuFree(*data, QStringLiteral("100001"), QStringLiteral("02"), 0, -2));
    EXPECT_TRUE(KontrolaStavuKarta(*data, QStringLiteral("100001"), 0, -13));
    user.messages.clear();
    EXPECT_FALSE(KontrolaStavuKarta(*data, QStringLiteral("100001"), 0.5, -13.5));
    EXPECT_EQ(user.messages.value(0), QStringLiteral("Na skladě je pouze 13,5 kusů !"));
    EXPECT_DOUBLE_EQ(KartaZasoba(*data, QStringLiteral("100001")), 13.0);
    EXPECT_DOUBLE_EQ(KartaZasoba(*data, QStringLiteral("999999")), 0.0);
}

TEST_P(Posting, StockAtADateCountsThePostingDay) {
    addCard(QStringLiteral("100001"), true,
            {{QStringLiteral("01"), 10}, {QStringLiteral("02"), 5}});
    ASSERT_TRUE(ZapisPohybuVar(*data, QStringLiteral("100001"), QStringLiteral("01"), -4, 20, 1,
                               QStringLiteral("004"), QStringLiteral("D")));
    const QDate today = QDate::currentDate();
    EXPECT_DOUBLE_EQ(GetStavKartaVarKDatu(*data, QStringLiteral("100001"), QStringLiteral("01"),
                                          today.addDays(-1)),
                     10.0);
    EXPECT_DOUBLE_EQ(
        GetStavKartaVarKDatu(*data, QStringLiteral("100001"), QStringLiteral("01"), today), 6.0);
    EXPECT_DOUBLE_EQ(GetStavKartaKDatu(*data, QStringLiteral("100001"), today.addDays(-1)), 15.0);
    // Today's figure also mends a wrong item total.
    data->db.update("SOR", {{QStringLiteral("SOR_STA"), 1.0}}, {}, {});
    EXPECT_DOUBLE_EQ(GetStavKartaKDatu(*data, QStringLiteral("100001"), today), 11.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR}")), 11.0);
    EXPECT_DOUBLE_EQ(GetStavKartaKDatu(*data, QStringLiteral("999999"), today), 0.0);
}

TEST_P(Posting, CardAndVariantLookUp) {
    addCard(QStringLiteral("100001"), true,
            {{QStringLiteral("01"), 3}, {QStringLiteral("02"), 10}});
    QString kav = QStringLiteral("100001");
    EXPECT_TRUE(SorValid(*data, kav));
    QString five = QStringLiteral("10000");
    EXPECT_FALSE(SorValid(*data, five));  // never accepted directly; the picker was cancelled
    QString ind = QStringLiteral("02");
    EXPECT_TRUE(SklValid(*data, kav, ind));
    ind = QStringLiteral("09");
    user.pickAnswers = {1};
    EXPECT_TRUE(SklValid(*data, kav, ind));
    EXPECT_EQ(ind, QStringLiteral("02"));
    ind = QStringLiteral("09");
    EXPECT_FALSE(SklValid(*data, kav, ind));
    EXPECT_EQ(ind, QStringLiteral("   "));
}

TEST_P(Posting, ValueOnlyRecordsLeaveStockAlone) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 3}});
    ASSERT_TRUE(ZapisSleva(*data, QStringLiteral("100001"), QStringLiteral("01"), 20, 0, -15.5,
                           QStringLiteral("104"), QStringLiteral("F1")));
    const auto j = journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_KUS")), 0.0);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_HPC")), -15.5);
    EXPECT_DOUBLE_EQ(j[0].number(QStringLiteral("DEN_ZAS")), 3.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL}")), 3.0);
}

TEST_P(Posting, RentalLedgerRunsBesideTheStockLedger) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 0}, {QStringLiteral("02"), 0}});
    data->db.update("SKL", {{QStringLiteral("SKL_POP"), 2.6}, {QStringLiteral("SKL_STP"), 2.6}},
                    QStringLiteral("SKL_IND = '01'"), {});
    data->db.update("SKL", {{QStringLiteral("SKL_POP"), 1.0}, {QStringLiteral("SKL_STP"), 1.0}},
                    QStringLiteral("SKL_IND = '02'"), {});
    ASSERT_TRUE(ZapisSlevaPuj(*data, QStringLiteral("100001"), QStringLiteral("01"), 20, 0, 30,
                              QStringLiteral("010"), QStringLiteral("P1")));
    const auto rental = data->db.select(QStringLiteral("SELECT * FROM {Dep}"));
    ASSERT_EQ(rental.size(), 1u);
    EXPECT_DOUBLE_EQ(rental[0].number(QStringLiteral("DEN_ZAS")), 2.6);
    EXPECT_TRUE(journal().empty());
    // Property is the sum of the variants' rental stock, each rounded to a whole number.
    data->db.update("SKL", {{QStringLiteral("SKL_STP"), 9.0}}, QStringLiteral("SKL_IND = '02'"),
                    {});
    EXPECT_TRUE(RekonstrukceKartyPuj(*data, QStringLiteral("100001")));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STP FROM {SKL} WHERE SKL_IND = '02'")), 1.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SOR_MAJ FROM {SOR}")), 4.0);
}

TEST_P(Posting, NumberingRollsBackOnFailure) {
    const QString first = issueDocumentNumber(*data, "CIS_FAK", [this](const QString& n) {
        data->db.insert("FAK", {{QStringLiteral("HLA_DO1"), n}});
    });
    EXPECT_EQ(first, QStringLiteral("1000000001"));
    const QString failed = issueDocumentNumber(*data, "CIS_FAK", [this](const QString& n) {
        data->db.insert("FAK", {{QStringLiteral("HLA_DO1"), n}});
        throw StoreError(QStringLiteral("test"), QStringLiteral("header refused"));
    });
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {FAK}")), 1.0);
    data->db.update("CIS", {{QStringLiteral("CIS_FAK"), QStringLiteral("123")}}, {}, {});
    EXPECT_EQ(issueDocumentNumber(*data, "CIS_FAK", {}), QStringLiteral("0000000124"));
    data->db.update("CIS", {{QStringLiteral("CIS_FAK"), QStringLiteral("2300000041")}}, {}, {});
    EXPECT_EQ(issueDocumentNumber(*data, "CIS_FAK", {}), QStringLiteral("2300000042"));
    data->db.update("CIS", {{QStringLiteral("CIS_FAK"), QStringLiteral("x1")}}, {}, {});
    EXPECT_TRUE(issueDocumentNumber(*data, "CIS_FAK", {}).isEmpty());
    // Customers and suppliers share one counter, at their own widths.
    data->db.update("CIS", {{QStringLiteral("CIS_ODB"), 16.0}}, {}, {});
    EXPECT_EQ(issueCode(*data, "CIS_ODB", 7), QStringLiteral("0000017"));
    EXPECT_EQ(issueCode(*data, "CIS_ODB", 6), QStringLiteral("000018"));
    // The cash book hands out the counter as it stands.
    data->db.update("CIS", {{QStringLiteral("CIS_FIN"), QStringLiteral("5000000001")}}, {}, {});
    EXPECT_EQ(issueCashBookNumber(*data, {}), QStringLiteral("5000000001"));
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT CIS_FIN FROM {CIS}")).toString(),
              QStringLiteral("5000000002"));
    EXPECT_TRUE(issueCode(*data, "CIS_NIC", 3).isEmpty());
    EXPECT_FALSE(isValidDocumentCounter(QStringLiteral("999999999")));
    EXPECT_TRUE(isValidDocumentCounter(QStringLiteral("1000000000")));
}

namespace {

QStringList workerArgs(const ConnectionParams& p, int postings, int numbers) {
    return {p.engine == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
            p.dataDir,
            p.alias,
            p.host,
            QString::number(p.port),
            QString::number(postings),
            QString::number(numbers),
            QStringLiteral("100001"),
            QStringLiteral("01")};
}

}  // namespace

TEST_P(Posting, FourStationsAtOnceLoseNothing) {
    addCard(QStringLiteral("100001"), true,
            {{QStringLiteral("01"), 100}, {QStringLiteral("02"), 7}});
    data->db.close();  // this session does not hold the database while the stations work
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(ZBORN_POSTING_WORKER),
                 workerArgs(params(QStringLiteral("0001")), 500, 200));
        stations.push_back(std::move(p));
    }
    QStringList numbers;
    for (auto& p : stations) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        numbers << QString::fromLatin1(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    data = startSession(user);
    EXPECT_EQ(numbers.size(), 800);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 800);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT HLA_DO1) FROM {FAK}")), 800.0);
    EXPECT_EQ(data->db.scalar(QStringLiteral("SELECT CIS_FAK FROM {CIS}")).toString(),
              QStringLiteral("1000000800"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {Den}")), 2000.0);
    // Each station posts +1, +1, -1 in turn: 4 x (334 - 166).
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SKL_STA FROM {SKL} WHERE SKL_IND = '01'")),
                     100.0 + 4 * (334 - 166));
    // The stock after each record is one step from the one before it.
    const auto rows =
        data->db.select(QStringLiteral("SELECT DEN_KUS, DEN_ZAS FROM {Den} ORDER BY DEN_RAD"));
    double running = 100;
    for (const Record& r : rows) {
        running += r.number(QStringLiteral("DEN_KUS"));
        ASSERT_DOUBLE_EQ(r.number(QStringLiteral("DEN_ZAS")), running);
    }
    expectInvariants(QStringLiteral("100001"));
}

TEST_P(Posting, StationKilledMidRunLeavesNoHalfMovement) {
    addCard(QStringLiteral("100001"), true, {{QStringLiteral("01"), 100}});
    data->db.close();
    QProcess p;
    p.start(QStringLiteral(ZBORN_POSTING_WORKER),
            workerArgs(params(QStringLiteral("0001")), 100000, 0));
    ASSERT_TRUE(p.waitForStarted());
    // Let it post for a while, then kill it without warning.
    for (int i = 0; i < 200; ++i) {
        QThread::msleep(10);
        ScriptedUser u;
        TData probe(u);
        QString detail;
        if (probe.db.open(params(QStringLiteral("0001")), &detail) == OpenFailure::None &&
            probe.db.scalar(QStringLiteral("SELECT COUNT(*) FROM {Den}")).toInt() > 50) {
            break;
        }
    }
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    data = startSession(user);
    EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM {Den}")), 0.0);
    expectInvariants(QStringLiteral("100001"));
}

// On PostgreSQL a movement is posted by one function on the server; the client path stays for
// SQLite, for a unit without the function and for a card that needs rebuilding. Both must write
// exactly the same records.
TEST_P(Posting, ServerFunctionAndClientPathPostTheSame) {
    const bool pg = GetParam() == Engine::Postgres;
    const QString routine = postingRoutineName(data->db.names());
    ASSERT_EQ(data->db.hasRoutine(routine), pg);

    // Every kind of movement, on cards whose numbers start with `series`.
    const auto run = [&](const QString& series) {
        const QString tracked = series + QStringLiteral("0001");
        const QString loose = series + QStringLiteral("0002");
        const QString damaged = series + QStringLiteral("0003");
        addCard(tracked, true, {{QStringLiteral("01"), 10}, {QStringLiteral("02"), 4}});
        addCard(loose, false, {{QStringLiteral("01"), 0}});
        addCard(damaged, true, {{QStringLiteral("01"), 6}});
        data->db.exec(QStringLiteral("UPDATE {SKL} SET SKL_STA = 9 WHERE SKL_KAV = ?"), {damaged});
        const QString doc = series + QStringLiteral("000001");
        EXPECT_TRUE(ZapisPohybuVar(*data, tracked, QStringLiteral("01"), 5, 20, 12.5,
                                   QStringLiteral("001"), doc));
        EXPECT_TRUE(ZapisPohybuVar(*data, tracked, QStringLiteral("02"), -0.5, 14, 15,
                                   QStringLiteral("004"), doc));
        EXPECT_TRUE(ZapisPohybuVarProvize(*data, tracked, QStringLiteral("01"), 100, -3, 20, 90,
                                          QStringLiteral("108"), QStringLiteral("104"), doc));
        // Equal prices write no difference record.
        EXPECT_TRUE(ZapisPohybuVarProvize(*data, tracked, QStringLiteral("02"), 100, -1, 20, 100,
                                          QStringLiteral("108"), QStringLiteral("104"), doc));
        {
            Transaction tx(data->db);
            EXPECT_TRUE(ZapisPohybuVarProvize(*data, tracked, QStringLiteral("01"), 50, 2, 20, 55,
                                              QStringLiteral("108"), QStringLiteral("104"), doc));
            tx.commit();
        }
        EXPECT_TRUE(ZapisPohybuVar(*data, loose, QStringLiteral("01"), -3, 20, 100,
                                   QStringLiteral("004"), doc));
        // A document number over its width is cut as the client's insert cuts it.
        EXPECT_TRUE(ZapisPohybuVar(*data, damaged, QStringLiteral("01"), -1, 20, 7,
                                   QStringLiteral("004"), doc + QStringLiteral("XYZ")));
        EXPECT_FALSE(ZapisPohybuVar(*data, tracked, QStringLiteral("07"), 1, 20, 1,
                                    QStringLiteral("001"), doc));
        EXPECT_FALSE(ZapisPohybuVar(*data, series + QStringLiteral("9999"), QStringLiteral("01"), 1,
                                    20, 1, QStringLiteral("001"), doc));
        for (const QString& kav : {tracked, damaged}) {
            expectInvariants(kav);
        }
    };
    // What a series wrote, with the card numbers made comparable.
    const auto written = [&](const QString& series) {
        QStringList rows;
        for (const Record& r : data->db.select(
                 QStringLiteral("SELECT * FROM {Den} WHERE DEN_KAV LIKE ? ORDER BY DEN_RAD"),
                 {series + u'%'})) {
            rows << QStringList{r.text(QStringLiteral("DEN_KAV")).mid(2),
                                r.text(QStringLiteral("DEN_IND")),
                                r.text(QStringLiteral("DEN_OPE")),
                                r.text(QStringLiteral("DEN_DOK")).mid(2),
                                QString::number(r.number(QStringLiteral("DEN_KUS"))),
                                QString::number(r.number(QStringLiteral("DEN_HPC"))),
                                QString::number(r.number(QStringLiteral("DEN_HNC"))),
                                QString::number(r.number(QStringLiteral("DEN_DAN"))),
                                QString::number(r.number(QStringLiteral("DEN_ZAS"))),
                                QString::number(r.number(QStringLiteral("DEN_POZ"))),
                                r.text(QStringLiteral("DEN_REF")),
                                r.date(QStringLiteral("DEN_DAT")).toString(Qt::ISODate)}
                        .join(u';');
        }
        for (const Record& r : data->db.select(
                 QStringLiteral("SELECT SKL_KAV, SKL_IND, SKL_STA FROM {SKL} WHERE SKL_KAV LIKE ? "
                                "ORDER BY SKL_KAV, SKL_IND"),
                 {series + u'%'})) {
            rows << r.text(QStringLiteral("SKL_KAV")).mid(2) + u';' +
                        r.text(QStringLiteral("SKL_IND")) + u';' +
                        QString::number(r.number(QStringLiteral("SKL_STA")));
        }
        for (const Record& r : data->db.select(
                 QStringLiteral("SELECT SOR_KAV, SOR_STA, SOR_PPO FROM {SOR} WHERE SOR_KAV LIKE ? "
                                "ORDER BY SOR_KAV"),
                 {series + u'%'})) {
            rows << r.text(QStringLiteral("SOR_KAV")).mid(2) + u';' +
                        QString::number(r.number(QStringLiteral("SOR_STA"))) + u';' +
                        r.date(QStringLiteral("SOR_PPO")).toString(Qt::ISODate);
        }
        return rows;
    };

    run(QStringLiteral("11"));
    if (pg) {
        data->db.exec(QStringLiteral("DROP FUNCTION %1").arg(routine));
        data->db.forgetRoutines();
        ASSERT_FALSE(data->db.hasRoutine(routine));
    }
    run(QStringLiteral("22"));
    const QStringList server = written(QStringLiteral("11"));
    // 7 records on the tracked card (two differences), 1 loose, 1 after the rebuild; 4 variants
    // and 3 items.
    EXPECT_EQ(server.size(), 16) << server.join(u'\n').toStdString();
    EXPECT_EQ(server, written(QStringLiteral("22")));
    // The rebuild before posting is told, once per run.
    EXPECT_EQ(user.messages, QStringList({QStringLiteral("6"), QStringLiteral("6")}));

    // A station opening the unit puts the function back.
    upgradeUnitSchema(data->db);
    EXPECT_EQ(data->db.hasRoutine(routine), pg);
}

// A document line's stock check rides with the posting under the same lock: on PostgreSQL in the
// server's function, elsewhere (and without the function) on the client. Both refuse the same
// lines with the same stock, write nothing for them and post the rest alike; taking the stock to
// exactly zero is allowed.
TEST_P(Posting, GuardedPostingChecksStockAlikeOnServerAndClient) {
    const bool pg = GetParam() == Engine::Postgres;
    const QString routine = postingRoutineName(data->db.names());
    ASSERT_EQ(data->db.hasRoutine(routine), pg);
    struct Case {
        const char* card;  // "1" tracked 01:3 02:5 with 4 reserved; "2" keeps no stock
        const char* ind;
        double quantity;
        StockGuard guard;
        bool posted, shortOf, free;
        double available;
    };
    // In this order: stock 01:3 02:5, reserved 4, free 4.
    const Case cases[] = {
        {"1", "01", -4, {}, false, true, false, 3},             // more than the variant holds
        {"1", "02", -5, {true, false}, false, true, true, 4},   // the variant holds it, free not
        {"1", "02", -4, {true, false}, true, false, false, 0},  // free to exactly zero
        {"1", "01", -3, {}, true, false, false, 0},             // the variant to exactly zero
        {"1", "01", -1, {}, false, true, false, 0},             // nothing left
        {"1", "02", -1, {true, false}, false, true, true, -3},  // reserved more than in stock
        {"2", "01", -2, {}, true, false, false, 0},             // no stock kept: unchecked
        {"2", "01", -2, {false, true}, false, true, false, 0},  // unless every item is checked
        {"3", "01", -1, {}, false, false, false, 0},            // unknown card
    };
    const auto run = [&](const QString& series) {
        addCard(series + QStringLiteral("0001"), true,
                {{QStringLiteral("01"), 3}, {QStringLiteral("02"), 5}});
        data->db.exec(QStringLiteral("UPDATE {SOR} SET SOR_BLO = 4 WHERE SOR_KAV = ?"),
                      {series + QStringLiteral("0001")});
        addCard(series + QStringLiteral("0002"), false, {{QStringLiteral("01"), 0}});
        for (const Case& c : cases) {
            Transaction tx(data->db);
            const GuardedPosting p = ZapisPohybuVarProvizeKontrola(
                *data, series + QStringLiteral("000") + QLatin1String(c.card), QLatin1String(c.ind),
                100, c.quantity, 20, 90, QStringLiteral("108"), QStringLiteral("104"),
                series + QStringLiteral("000001"), c.guard);
            tx.commit();
            const std::string at = series.toStdString() + " card " + c.card + " " + c.ind + " " +
                                   std::to_string(c.quantity);
            EXPECT_EQ(p.posted, c.posted) << at;
            EXPECT_EQ(p.shortOf, c.shortOf) << at;
            EXPECT_EQ(p.free, c.free) << at;
            if (c.shortOf) {
                EXPECT_EQ(p.available, c.available) << at;
            }
        }
        expectInvariants(series + QStringLiteral("0001"));
        QStringList rows;
        for (const Record& r : data->db.select(
                 QStringLiteral("SELECT DEN_KAV, DEN_IND, DEN_OPE, DEN_KUS, DEN_HPC, DEN_ZAS FROM "
                                "{Den} WHERE DEN_KAV LIKE ? ORDER BY DEN_RAD"),
                 {series + u'%'})) {
            rows << QStringList{r.text(QStringLiteral("DEN_KAV")).mid(2),
                                r.text(QStringLiteral("DEN_IND")),
                                r.text(QStringLiteral("DEN_OPE")),
                                QString::number(r.number(QStringLiteral("DEN_KUS"))),
                                QString::number(r.number(QStringLiteral("DEN_HPC"))),
                                QString::number(r.number(QStringLiteral("DEN_ZAS")))}
                        .join(u';');
        }
        return rows;
    };
    const QStringList server = run(QStringLiteral("11"));
    // Three postings, each with its difference record.
    EXPECT_EQ(server.size(), 6) << server.join(u'\n').toStdString();
    if (pg) {
        data->db.exec(QStringLiteral("DROP FUNCTION %1").arg(routine));
        data->db.forgetRoutines();
    }
    EXPECT_EQ(run(QStringLiteral("22")), server);
}

// The journal's index on card and variant only is served by the one that adds the record
// number; a unit created before that is relieved of it when a station opens it.
TEST_P(Posting, OpeningAUnitDropsAnIndexAnotherServes) {
    const QString name = data->db.t("Den") + QStringLiteral("_KAV");
    data->db.exec(
        QStringLiteral("CREATE INDEX %1 ON %2 (DEN_KAV, DEN_IND)").arg(name, data->db.t("Den")));
    const auto present = [&] {
        return data->db
            .scalar(GetParam() == Engine::Postgres
                        ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = "
                                         "lower(?)")
                        : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                         "'index' AND lower(name) = lower(?)"),
                    {name})
            .toInt();
    };
    ASSERT_EQ(present(), 1);
    data.reset();
    data = startSession(user);
    EXPECT_EQ(present(), 0);
    // The index that serves it stays.
    EXPECT_EQ(
        data->db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DEN_KAV = ? AND DEN_IND = ?")
                        .arg(data->db.t("Den")),
                    {QStringLiteral("100001"), QStringLiteral("01")})
            .toInt(),
        0);
}
