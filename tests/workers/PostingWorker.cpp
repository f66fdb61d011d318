// A station for the concurrency tests: posts movements on one card variant and issues invoice
// numbers, as fast as it can, and prints every number it was given.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "stock/Posting.h"
#include "support/ScriptedUser.h"

using namespace zborn;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    // engine dataDir alias host port postings numbers kav ind
    if (a.size() < 10) {
        std::fprintf(stderr,
                     "usage: posting_worker engine dir alias host port postings numbers kav ind\n");
        return 2;
    }
    test::ScriptedUser user;
    TData d(user);
    d.currentUser.USR_INI = QStringLiteral("PW");
    ConnectionParams p;
    p.engine = a[1] == QLatin1String("postgres") ? Engine::Postgres : Engine::Sqlite;
    p.dataDir = a[2];
    p.alias = a[3];
    p.host = a[4];
    p.port = a[5].toInt();
    QString detail;
    if (d.db.open(p, &detail) != OpenFailure::None) {
        std::fprintf(stderr, "%s\n", detail.toUtf8().constData());
        return 3;
    }
    const int postings = a[6].toInt();
    const int numbers = a[7].toInt();
    int failures = 0;
    for (int i = 0; i < std::max(postings, numbers); ++i) {
        if (i < postings) {
            const double q = i % 3 == 2 ? -1.0 : 1.0;
            if (!ZapisPohybuVar(d, a[8], a[9], q, 20, 10, QStringLiteral("001"),
                                QStringLiteral("W"))) {
                ++failures;
            }
        }
        if (i < numbers) {
            const QString n = issueDocumentNumber(d, "CIS_FAK", [&d](const QString& number) {
                d.db.insert("FAK", {{QStringLiteral("HLA_DO1"), number}});
            });
            if (n.isEmpty()) {
                ++failures;
            } else {
                std::printf("%s\n", n.toLatin1().constData());
            }
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
