#include "support/PgServer.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <memory>

namespace zborn::test {

namespace {

QString findBinDir() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(versions.begin(), versions.end());
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb"))) {
            return bin;
        }
    }
    return {};
}

int freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

bool run(const QString& program, const QStringList& args, bool asPostgres, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (asPostgres) {
        QStringList full{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                         program};
        full << args;
        p.start(QStringLiteral("runuser"), full);
    } else {
        p.start(program, args);
    }
    p.waitForFinished(120000);
    if (output) {
        *output = QString::fromLocal8Bit(p.readAll());
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

PgServer* PgServer::instance() {
    static std::unique_ptr<PgServer> server;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto s = std::make_unique<PgServer>();
        if (s->start()) {
            server = std::move(s);
        }
    }
    return server.get();
}

PgServer::~PgServer() {
    stop();
}

bool PgServer::start() {
    binDir_ = findBinDir();
    if (binDir_.isEmpty()) {
        std::fprintf(stderr, "PostgreSQL server binaries not found\n");
        return false;
    }
    asPostgres_ = geteuid() == 0;
    user_ = asPostgres_ ? QStringLiteral("postgres") : qEnvironmentVariable("USER");
    char tmpl[] = "/tmp/zborn-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
        return false;
    }
    dir_ = QString::fromLocal8Bit(tmpl);
    if (asPostgres_) {
        run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), dir_}, false, nullptr);
    }
    const QString data = dir_ + QStringLiteral("/data");
    QString out;
    if (!run(binDir_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-U"), user_, QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--no-sync")},
             asPostgres_, &out)) {
        std::fprintf(stderr, "initdb failed: %s\n", out.toLocal8Bit().constData());
        return false;
    }
    // The password role is matched before the trust lines initdb wrote.
    {
        QFile hba(data + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray rest = hba.readAll();
        hba.close();
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        hba.write(QByteArray("host all ") + kPasswordRole + " 127.0.0.1/32 scram-sha-256\n" + rest);
        hba.close();
    }
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freePort();
        const QString opts = QStringLiteral(
                                 "-p %1 -k %2 -c listen_addresses=127.0.0.1 "
                                 "-c fsync=off -c max_connections=50")
                                 .arg(port_)
                                 .arg(dir_);
        running_ =
            run(binDir_ + QStringLiteral("/pg_ctl"),
                {QStringLiteral("-D"), data, QStringLiteral("-o"), opts, QStringLiteral("-l"),
                 dir_ + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")},
                asPostgres_, &out);
    }
    if (!running_) {
        std::fprintf(stderr, "pg_ctl start failed: %s\n", out.toLocal8Bit().constData());
        return false;
    }
    // Connections of the program under test find the server through libpq's environment.
    qputenv("PGHOST", host_.toLocal8Bit());
    qputenv("PGPORT", QByteArray::number(port_));
    qputenv("PGUSER", user_.toLocal8Bit());
    return superuserExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                             .arg(QLatin1String(kPasswordRole), QLatin1String(kPassword)));
}

bool PgServer::superuserExec(const QString& statement, const QString& database) {
    const QString conn = QStringLiteral("zborn-test-superuser");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(host_);
        db.setPort(port_);
        db.setUserName(user_);
        db.setDatabaseName(database);
        if (db.open()) {
            ok = QSqlQuery(db).exec(statement);
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

void PgServer::stop() {
    if (running_) {
        run(binDir_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), dir_ + QStringLiteral("/data"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("stop")},
            asPostgres_, nullptr);
        running_ = false;
    }
    if (!dir_.isEmpty()) {
        QDir(dir_).removeRecursively();
        dir_.clear();
    }
}

void PgServer::dropDatabase(const QString& name) {
    const QString conn = QStringLiteral("zborn-test-drop");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(host_);
        db.setPort(port_);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(name);
            if (q.exec() && q.next()) {
                q.exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name));
            }
        }
    }
    QSqlDatabase::removeDatabase(conn);
}

}  // namespace zborn::test
