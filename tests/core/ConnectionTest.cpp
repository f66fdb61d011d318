// Connections to a PostgreSQL server that is not there, accepts and never answers, or refuses the
// login end with messages of their own within the connection's timeout; creating a unit takes an
// empty database made in advance for its login and explains a missing right.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>
#include <csignal>

#include "core/store/Database.h"
#include "core/store/UnitDatabase.h"
#include "support/PgServer.h"

using namespace zborn;
using namespace zborn::test;

namespace {

constexpr int kTimeout = 2;  // seconds, libpq's shortest connect timeout

// PGUSER and PGPASSWORD for one case; the server's own login afterwards.
class Login {
public:
    Login(const QString& user, const QString& password)
        : user_(qgetenv("PGUSER")),
          password_(qgetenv("PGPASSWORD")),
          hadPassword_(qEnvironmentVariableIsSet("PGPASSWORD")) {
        qputenv("PGUSER", user.toUtf8());
        if (password.isEmpty()) {
            qunsetenv("PGPASSWORD");
        } else {
            qputenv("PGPASSWORD", password.toUtf8());
        }
    }
    ~Login() {
        qputenv("PGUSER", user_);
        if (hadPassword_) {
            qputenv("PGPASSWORD", password_);
        } else {
            qunsetenv("PGPASSWORD");
        }
    }

private:
    QByteArray user_, password_;
    bool hadPassword_;
};

ConnectionParams at(int port, const QString& alias) {
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.alias = alias;
    p.connectTimeout = kTimeout;
    return p;
}

QString firstLine(const QString& text) {
    return text.section(u'\n', 0, 0);
}

}  // namespace

TEST(Connection, FailuresNameTheirCause) {
    PgServer* pg = PgServer::instance();
    ASSERT_NE(pg, nullptr);
    // Accepts connections (the kernel completes them) and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    int deadPort = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        deadPort = closed.serverPort();
    }
    const QString role = QLatin1String(PgServer::kPasswordRole);
    struct Case {
        const char* name;
        int port;
        QString user, password;
        OpenFailure failure;
        QString message;  // the first line
    };
    const QString server = QStringLiteral("Aplikační server ACC@127.0.0.1");
    const Case cases[] = {
        {"wrong password", pg->port(), role, QStringLiteral("spatne"), OpenFailure::LoginRefused,
         server + QStringLiteral(" (port %1) odmítl přihlášení uživatele zborn_pw. Zkontrolujte "
                                 "jméno a heslo (PGUSER, PGPASSWORD, ~/.pgpass).")
                      .arg(pg->port())},
        {"no password", pg->port(), role, QString(), OpenFailure::LoginRefused,
         server + QStringLiteral(" (port %1) odmítl přihlášení uživatele zborn_pw. Zkontrolujte "
                                 "jméno a heslo (PGUSER, PGPASSWORD, ~/.pgpass).")
                      .arg(pg->port())},
        {"unknown login", pg->port(), QStringLiteral("nikdo"), QString(), OpenFailure::LoginRefused,
         server + QStringLiteral(" (port %1) odmítl přihlášení uživatele nikdo. Zkontrolujte "
                                 "jméno a heslo (PGUSER, PGPASSWORD, ~/.pgpass).")
                      .arg(pg->port())},
        {"dead port", deadPort, pg->user(), QString(), OpenFailure::ServerDown,
         server + QStringLiteral(" není dostupný (port %1).").arg(deadPort)},
        {"silent server", silent.serverPort(), pg->user(), QString(), OpenFailure::NoAnswer,
         server + QStringLiteral(" (port %1) přijal spojení, ale do 2 s neodpověděl.")
                      .arg(silent.serverPort())},
        // The right password passes the login: what is missing then is the database.
        {"right password", pg->port(), role, QLatin1String(PgServer::kPassword),
         OpenFailure::NoDatabase, QStringLiteral("Nelze spustit Server [session]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Login login(c.user, c.password);
        const ConnectionParams p = at(c.port, QStringLiteral("0071"));
        QElapsedTimer clock;
        clock.start();
        Database db;
        QString detail;
        EXPECT_EQ(db.open(p, &detail), c.failure);
        EXPECT_LT(clock.elapsed(), (kTimeout + 2) * 1000);
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(detail.isEmpty());  // the driver's text
        const QString message = openFailureMessage(c.failure, p, detail);
        EXPECT_EQ(firstLine(message), c.message);
        EXPECT_TRUE(message.endsWith(detail));
        if (c.failure != OpenFailure::NoDatabase) {
            // zborn-admin create meets the server the same way.
            clock.restart();
            QString error;
            UnitCreateOptions o;
            o.login = QStringLiteral("ADMIN");
            EXPECT_FALSE(createUnitDatabase(p, o, &error));
            EXPECT_LT(clock.elapsed(), (kTimeout + 2) * 1000);
            EXPECT_EQ(firstLine(error), c.message);
        }
    }
}

TEST(Connection, CreateTakesAnEmptyDatabaseOfItsLogin) {
    PgServer* pg = PgServer::instance();
    ASSERT_NE(pg, nullptr);
    for (const char* alias : {"0061", "0062"}) {
        pg->dropDatabase(QLatin1String(alias));
    }
    const QString role = QLatin1String(PgServer::kPasswordRole);
    Login login(role, QLatin1String(PgServer::kPassword));
    UnitCreateOptions o;
    o.login = QStringLiteral("ADMIN");
    const ConnectionParams p = at(pg->port(), QStringLiteral("0061"));
    QString error;
    // The role may not create databases: told why and what to ask for; nothing made.
    EXPECT_FALSE(createUnitDatabase(p, o, &error));
    EXPECT_EQ(error,
              QStringLiteral("Uživatel zborn_pw nemá na serveru právo zakládat databáze. Požádejte "
                             "správce serveru o právo CREATEDB, nebo o prázdnou databázi 0061 s "
                             "vlastníkem zborn_pw (CREATE DATABASE \"0061\" OWNER \"zborn_pw\" "
                             "ENCODING 'UTF8' TEMPLATE template0); do ní se sklad založí."));
    {
        Database db;
        QString detail;
        EXPECT_EQ(db.open(p, &detail), OpenFailure::NoDatabase);
    }
    // The administrator makes the empty database for the role: the unit is created in it.
    ASSERT_TRUE(pg->superuserExec(
        QStringLiteral("CREATE DATABASE \"0061\" OWNER zborn_pw ENCODING 'UTF8' TEMPLATE "
                       "template0")));
    error.clear();
    EXPECT_TRUE(createUnitDatabase(p, o, &error)) << error.toStdString();
    {
        Database db;
        db.names().setSuffix(QStringLiteral("0001"));
        QString detail;
        ASSERT_EQ(db.open(p, &detail), OpenFailure::None) << detail.toStdString();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT VLA_VER FROM {VLA}")).toString(),
                  QStringLiteral("4.39"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT USR_LNA FROM {USR}")).toString(),
                  QStringLiteral("ADMIN"));
    }
    // Now it holds tables: refused as before.
    EXPECT_FALSE(createUnitDatabase(p, o, &error));
    EXPECT_EQ(error, QStringLiteral("Databáze skladu 0061 již na serveru existuje, nic nebylo "
                                    "změněno."));
    // An empty database of another owner is not taken either.
    ASSERT_TRUE(pg->superuserExec(QStringLiteral("CREATE DATABASE \"0062\"")));
    EXPECT_FALSE(createUnitDatabase(at(pg->port(), QStringLiteral("0062")), o, &error));
    EXPECT_EQ(error, QStringLiteral("Databáze skladu 0062 již na serveru existuje (vlastník %1), "
                                    "nic nebylo změněno.")
                         .arg(pg->user()));
    for (const char* alias : {"0061", "0062"}) {
        pg->dropDatabase(QLatin1String(alias));
    }
}

// A server that stops answering in the middle of a session: each statement waits only its bound,
// the user is told that the server does not answer, and a change in flight is not written.
TEST(Connection, AServerThatStopsAnsweringIsNotWaitedOnForEver) {
    PgServer* pg = PgServer::instance();
    ASSERT_NE(pg, nullptr);
    const QString alias = QStringLiteral("0073");
    pg->dropDatabase(alias);
    ConnectionParams p = at(pg->port(), alias);
    p.statementTimeout = 1;
    UnitCreateOptions o;
    o.login = QStringLiteral("ADMIN");
    QString error;
    ASSERT_TRUE(createUnitDatabase(p, o, &error)) << error.toStdString();
    struct Case {
        const char* what;
        bool commitOnly;  // the change is made, the server stops before its commit
        const char* code;
        const char* says;
    } cases[] = {
        {"statement in a transaction", false, "ZZ1", "Rozpracovaná změna nebyla zapsána."},
        // The commit may have reached the server: it is told as not known.
        {"commit", true, "ZZ2", "Nelze zjistit, zda server rozpracovanou změnu zapsal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        QString detail;
        ASSERT_EQ(db.open(p, &detail), OpenFailure::None) << detail.toStdString();
        const pid_t backend = pid_t(db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt());
        ASSERT_GT(backend, 0);
        // The server process of this station stops; it goes on whatever happens here.
        struct Resume {
            pid_t pid;
            ~Resume() { ::kill(pid, SIGCONT); }
        } resume{backend};
        db.begin();
        if (c.commitOnly) {
            db.insert("BPT", {{QStringLiteral("BPT_KOD"), QLatin1String(c.code)},
                              {QStringLiteral("BPT_NAC"), QStringLiteral("Zkouška")}});
        }
        ASSERT_EQ(::kill(backend, SIGSTOP), 0);
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            if (c.commitOnly) {
                db.commit();
            } else {
                db.insert("BPT", {{QStringLiteral("BPT_KOD"), QLatin1String(c.code)},
                                  {QStringLiteral("BPT_NAC"), QStringLiteral("Zkouška")}});
            }
        } catch (const StoreError& e) {
            message = e.userMessage();
        }
        // The bound of one second and the program's grace of two.
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_TRUE(message.contains(
            QStringLiteral("Aplikační server ACC@127.0.0.1 (port %1) neodpověděl do 3 s; spojení "
                           "se serverem bylo ukončeno.")
                .arg(pg->port())))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_FALSE(db.inTransaction());
        db.close();
    }
    // Resumed, the server finds its station gone and keeps nothing of the change.
    Database check;
    QString detail;
    ASSERT_EQ(check.open(p, &detail), OpenFailure::None) << detail.toStdString();
    for (int i = 0; i < 200 && check.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                           "WHERE datname = ? AND pid <> "
                                                           "pg_backend_pid()"),
                                            {alias})
                                       .toInt() > 0;
         ++i) {
        QThread::msleep(10);
    }
    EXPECT_EQ(
        check.scalar(QStringLiteral("SELECT COUNT(*) FROM {BPT} WHERE BPT_KOD = 'ZZZ'")).toInt(),
        0);
    check.close();
    pg->dropDatabase(alias);
}
