// The overview grid on a large table: PostgreSQL counts only up to a bound and shows the rest by
// the planner's estimate, with the first and the last rows exact; an exact count on request.

#include <gtest/gtest.h>

#include "core/grid/GridModel.h"
#include "support/Fixture.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class GridCount : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(QStringLiteral("0001"));
        data = startSession(user);
        Transaction tx(data->db);
        for (int i = 1; i <= kRows; ++i) {
            data->db.insert("Den", {{QStringLiteral("DEN_KAV"), QStringLiteral("100001")},
                                    {QStringLiteral("DEN_IND"), QStringLiteral("01")},
                                    {QStringLiteral("DEN_KUS"), double(i)}});
        }
        tx.commit();
    }

    static constexpr int kRows = 300;
};

INSTANTIATE_TEST_SUITE_P(Engines, GridCount, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

double kus(const GridModel& m, int row) {
    return m.record(row).value(QStringLiteral("DEN_KUS")).toDouble();
}

}  // namespace

TEST_P(GridCount, BoundedCountKeepsTheEndsExact) {
    const bool pg = GetParam() == Engine::Postgres;
    GridModel m(data->db, "Den");
    m.setColumns({{QStringLiteral("DEN_KUS"), {}}});
    m.setCountBound(100);
    m.setQuery(QStringLiteral("ORDER BY DEN_KUS DESC"), {});
    m.reload();
    EXPECT_EQ(m.rowCountExact(), !pg);
    if (pg) {
        EXPECT_GT(m.rowCount(), 100);
    } else {
        EXPECT_EQ(m.rowCount(), kRows);
    }
    EXPECT_EQ(kus(m, 0), 300.0);
    EXPECT_EQ(kus(m, 1), 299.0);
    EXPECT_EQ(kus(m, m.rowCount() - 1), 1.0);  // the last row, read from the end
    m.countExactly();
    EXPECT_TRUE(m.rowCountExact());
    ASSERT_EQ(m.rowCount(), kRows);
    for (int row : {0, 127, 128, 150, 299}) {
        EXPECT_EQ(kus(m, row), double(kRows - row)) << row;
    }

    // The place of a row past the estimate makes the count exact first.
    GridModel found(data->db, "Den");
    found.setColumns({{QStringLiteral("DEN_KUS"), {}}});
    found.setCountBound(100);
    found.setQuery(QStringLiteral("ORDER BY DEN_KUS DESC"), {});
    found.reload();
    const QVariant smallest =
        data->db.scalar(QStringLiteral("SELECT DEN_RAD FROM {Den} WHERE "
                                       "DEN_KUS = 1"));
    EXPECT_EQ(found.findRow(QStringLiteral("DEN_RAD"), smallest), kRows - 1);
    EXPECT_EQ(kus(found, kRows - 1), 1.0);

    // Within the bound the count is exact on both engines, with its values bound.
    GridModel few(data->db, "Den");
    few.setColumns({{QStringLiteral("DEN_KUS"), {}}});
    few.setCountBound(100);
    few.setQuery(QStringLiteral("WHERE DEN_KUS <= ? ORDER BY DEN_KUS"), {100.0});
    few.reload();
    EXPECT_TRUE(few.rowCountExact());
    EXPECT_EQ(few.rowCount(), 100);
    EXPECT_EQ(kus(few, 99), 100.0);
}

// A stored text with direction controls shows without them, so that a grid row cannot read
// reordered.
TEST_P(GridCount, DisplayTextHasNoDirectionControls) {
    const QString stored = QStringLiteral("Vrut ") + QChar(0x202E) + QStringLiteral("gpj") +
                           QChar(0x200F) + QStringLiteral(".exe");
    data->db.insert("SOR", {{QStringLiteral("SOR_KAV"), QStringLiteral("100001")},
                            {QStringLiteral("SOR_NAC"), stored}});
    GridModel m(data->db, "SOR");
    m.setColumns({{QStringLiteral("SOR_NAC"), {}}});
    m.setQuery(QString(), {});
    m.reload();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString().trimmed(),
              QStringLiteral("Vrut gpj.exe"));
}
