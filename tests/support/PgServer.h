#pragma once
// A private PostgreSQL server for the tests: its own initdb folder, loopback only, a free port,
// trust authentication (password authentication for one role, kPasswordRole); started as the
// postgres user when the tests run as root.

#include <QString>

namespace zborn::test {

class PgServer {
public:
    // A role that must log in with its password (it has no right to create databases).
    static constexpr const char* kPasswordRole = "zborn_pw";
    static constexpr const char* kPassword = "Heslo-42";

    // The one server of this test program, started on first use; nullptr when it cannot start.
    static PgServer* instance();
    ~PgServer();

    const QString& host() const { return host_; }
    int port() const { return port_; }
    const QString& user() const { return user_; }
    // Drops a database if it exists (tests start from an empty server).
    void dropDatabase(const QString& name);
    // Runs a statement as the server's superuser in database `database`; false on an error.
    bool superuserExec(const QString& statement,
                       const QString& database = QStringLiteral("postgres"));

private:
    bool start();
    void stop();

    QString dir_;
    QString host_ = QStringLiteral("127.0.0.1");
    QString user_;
    QString binDir_;
    int port_ = 0;
    bool asPostgres_ = false;
    bool running_ = false;
};

}  // namespace zborn::test
