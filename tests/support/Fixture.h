#pragma once
// A unit database in a temporary home folder, on SQLite or on the tests' PostgreSQL server, and a
// session started on it as the program starts.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/config/TData.h"
#include "support/ScriptedUser.h"

namespace zborn::test {

const char* engineName(Engine e);

// Prints the engine in parameterised test names.
struct EngineName {
    std::string operator()(const ::testing::TestParamInfo<Engine>& info) const {
        return engineName(info.param);
    }
};

// A check run after every test that uses a unit (the widget tests check that no dialog, window
// or timer was left behind).
std::function<void()>& afterEachTest();

class UnitFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return dir_.path(); }
    // Writes Prodejna.ini for the engine under test plus the given extra lines.
    void writeIni(const QStringList& extra = {});
    // Creates a unit database; the login defaults to the operating-system name.
    void createUnit(const QString& alias, const QString& suffix = QStringLiteral("0001"),
                    bool demo = false, const QString& password = {});
    // A session started through DataCreate on this home folder.
    std::unique_ptr<TData> startSession(ScriptedUser& user, const QString& station = {});
    ConnectionParams params(const QString& alias) const;

    QTemporaryDir dir_;
    ScriptedUser user;
    std::unique_ptr<TData> data;
    QStringList aliases_;
};

}  // namespace zborn::test
