// The cash book on both engines: signs by operation type, the running balance from an empty
// book, corrections re-chaining every later balance, and types in use kept.

#include <gtest/gtest.h>

#include "core/config/TData.h"
#include "counter/CashBook.h"
#include "counter/CounterUnit.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class CashBookCore : public CounterUnit {
protected:
    void SetUp() override {
        CounterUnit::SetUp();
        ASSERT_TRUE(
            saveOperationType(d(), QStringLiteral("001"), QStringLiteral("Tržba"), false, true));
        ASSERT_TRUE(
            saveOperationType(d(), QStringLiteral("101"), QStringLiteral("Nákup"), true, true));
    }

    QString add(const char* type, double amount) {
        CashBookEntry e;
        e.PLA_DAT = QDate(2026, 12, 1);
        e.PLA_TYP = QLatin1String(type);
        e.PLA_KOM = QStringLiteral("Operace");
        e.amount = amount;
        return addCashBookEntry(d(), e);
    }

    // (PLA_HOD, PLA_STA, PLA_VYD) of every entry in the order they were made.
    std::vector<std::array<double, 3>> book() {
        std::vector<std::array<double, 3>> rows;
        for (const Record& r : d().db.select(QStringLiteral(
                 "SELECT PLA_HOD, PLA_STA, CASE WHEN PLA_HOD < 0 THEN -PLA_HOD ELSE 0 END AS VYD "
                 "FROM {PLA} ORDER BY ROW_ID"))) {
            rows.push_back({r.number(QStringLiteral("PLA_HOD")),
                            r.number(QStringLiteral("PLA_STA")), r.number(QStringLiteral("VYD"))});
        }
        return rows;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, CashBookCore, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

}  // namespace

TEST_P(CashBookCore, SignsAndRunningBalanceFromAnEmptyBook) {
    EXPECT_EQ(cashBookBalance(d()), 0);
    const QString first = add("001", 1000);
    const QString second = add("101", 500);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    using Row = std::array<double, 3>;
    EXPECT_EQ(book(), (std::vector<Row>{{1000, 1000, 0}, {-500, 500, 500}}));
    EXPECT_EQ(cashBookBalance(d()), 500);
    EXPECT_TRUE(add("999", 10).isEmpty());
    EXPECT_EQ(user.messages.last(), QStringLiteral("Nelze najít typ operace 999"));
}

TEST_P(CashBookCore, CorrectionRechainsEveryLaterBalance) {
    const QString first = add("001", 100);
    add("001", 200);
    add("101", 50);
    CashBookEntry e;
    e.PLA_DAT = QDate(2026, 12, 1);
    e.PLA_TYP = QStringLiteral("001");
    e.amount = 150;
    ASSERT_TRUE(correctCashBookEntry(d(), first, e));
    using Row = std::array<double, 3>;
    EXPECT_EQ(book(), (std::vector<Row>{{150, 150, 0}, {200, 350, 0}, {-50, 300, 50}}));

    // The type changed at the correction decides the sign when it is confirmed.
    e.PLA_TYP = QStringLiteral("101");
    ASSERT_TRUE(correctCashBookEntry(d(), first, e));
    EXPECT_EQ(book(), (std::vector<Row>{{-150, -150, 150}, {200, 50, 0}, {-50, 0, 50}}));

    e.PLA_TYP = QStringLiteral("777");
    EXPECT_FALSE(correctCashBookEntry(d(), first, e));
    EXPECT_EQ(user.messages.last(), QStringLiteral("Nelze najít typ operace 777"));
    EXPECT_EQ(book().front()[0], -150);
}

TEST_P(CashBookCore, TypeInUseIsKept) {
    add("101", 20);
    EXPECT_FALSE(deleteOperationType(d(), QStringLiteral("101")));
    EXPECT_EQ(user.messages.last(), QStringLiteral("Nelze vymazat - použito v pokladně !"));
    EXPECT_TRUE(operationSign(d(), QStringLiteral("101")).has_value());
    EXPECT_TRUE(deleteOperationType(d(), QStringLiteral("001")));
    EXPECT_FALSE(operationSign(d(), QStringLiteral("001")).has_value());
}
