#include "support/Fixture.h"

#include <QFile>

#include "core/auth/Login.h"
#include "core/store/UnitDatabase.h"
#include "demo/DemoData.h"
#include "support/PgServer.h"

namespace zborn::test {

const char* engineName(Engine e) {
    return e == Engine::Sqlite ? "Sqlite" : "Postgres";
}

void UnitFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    if (GetParam() == Engine::Postgres) {
        ASSERT_NE(PgServer::instance(), nullptr) << "the test PostgreSQL server did not start";
    }
    writeIni();
}

std::function<void()>& afterEachTest() {
    static std::function<void()> check;
    return check;
}

void UnitFixture::TearDown() {
    if (afterEachTest()) {
        afterEachTest()();
    }
    data.reset();
    if (GetParam() == Engine::Postgres && PgServer::instance()) {
        for (const QString& a : aliases_) {
            PgServer::instance()->dropDatabase(a);
        }
    }
}

void UnitFixture::writeIni(const QStringList& extra) {
    QStringList lines{QStringLiteral("[Prodejna]")};
    if (GetParam() == Engine::Postgres) {
        lines << QStringLiteral("Protocol=TCPIP") << QStringLiteral("Host=127.0.0.1")
              << QStringLiteral("Port=%1").arg(PgServer::instance()->port());
    }
    lines << extra;
    QFile f(dir_.filePath(QStringLiteral("Prodejna.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(u'\n').toUtf8() + "\n");
}

ConnectionParams UnitFixture::params(const QString& alias) const {
    ConnectionParams p;
    p.engine = GetParam();
    p.alias = alias;
    p.dataDir = dir_.path() + QStringLiteral("/data/");
    if (p.engine == Engine::Postgres) {
        p.host = PgServer::instance()->host();
        p.port = PgServer::instance()->port();
    }
    return p;
}

void UnitFixture::createUnit(const QString& alias, const QString& suffix, bool demo,
                             const QString& password) {
    if (GetParam() == Engine::Postgres) {
        PgServer::instance()->dropDatabase(alias);
    }
    aliases_ << alias;
    UnitCreateOptions o;
    o.suffix = suffix;
    o.login = osLoginName(systemUserName());
    o.password = password;
    if (demo) {
        o.seed = writeDemoData;
    }
    QString error;
    ASSERT_TRUE(createUnitDatabase(params(alias), o, &error)) << error.toStdString();
}

std::unique_ptr<TData> UnitFixture::startSession(ScriptedUser& u, const QString& station) {
    auto d = std::make_unique<TData>(u);
    d->applicationDirectory = dir_.path();
    d->stationAddress = station.isEmpty() ? QStringLiteral("10.0.0.1") : station;
    const auto r = d->DataCreate();
    EXPECT_EQ(r, TData::StartResult::Ready) << u.messages.join(u'|').toStdString();
    return d;
}

}  // namespace zborn::test
