// zborn-admin create takes the first user's password from standard input only: --password on
// the command line is refused (it would show in the process list) and changes nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "core/auth/Passwords.h"
#include "core/store/Database.h"

using namespace zborn;

namespace {

struct AdminRun {
    int exitCode = -1;
    QString err;
};

AdminRun admin(const QString& home, const QStringList& args, const QByteArray& input) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZBORN_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZBORN_ADMIN), QStringList{QStringLiteral("create")} + args);
    if (!p.waitForStarted(10000)) {
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(AdminCreate, PasswordOnlyFromStandardInput) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.path() + QStringLiteral("/data/0001.db");
    const QStringList base{QStringLiteral("--alias"),  QStringLiteral("0001"),
                           QStringLiteral("--engine"), QStringLiteral("sqlite"),
                           QStringLiteral("--login"),  QStringLiteral("adam")};
    // On the command line: refused, pointing to the new way; nothing made.
    AdminRun r = admin(home.path(),
                       base + QStringList{QStringLiteral("--password"), QStringLiteral("x")}, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--password-stdin"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // Asked for and nothing comes: nothing made.
    r = admin(home.path(), base + QStringList{QStringLiteral("--password-stdin")}, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("Heslo nebylo zadáno, nic nebylo změněno.\n"));
    EXPECT_FALSE(QFile::exists(file));
    // One line from standard input (the line end is not part of it).
    r = admin(home.path(), base + QStringList{QStringLiteral("--password-stdin")},
              QByteArray("Tajné heslo\r\nnext line\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Database db;
    ConnectionParams p;
    p.dataDir = home.path() + QStringLiteral("/data");
    p.alias = QStringLiteral("0001");
    QString detail;
    ASSERT_EQ(db.open(p, &detail), OpenFailure::None) << detail.toStdString();
    const QString hash = db.scalar(QStringLiteral("SELECT USR_PSW FROM USR0000 WHERE USR_LNA = ?"),
                                   {QStringLiteral("ADAM")})
                             .toString();
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("Tajné heslo")));
    EXPECT_FALSE(verifyPassword(hash, QStringLiteral("next line")));
    EXPECT_FALSE(hash.contains(QStringLiteral("TAJN")));
}
