// The desktop program: one instance per computer, the session's start-up, then the main window.

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

#include "app/AppSetup.h"
#include "app/DocumentKinds.h"
#include "app/PrintBuilders.h"
#include "app/TZakladniForm.h"
#include "core/config/TData.h"
#include "core/ui/WidgetUser.h"

namespace {

const QString kInstanceName = QStringLiteral("zborn-single-instance");

// A second start only wakes the first one.
bool signalRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(kInstanceName);
    if (!socket.waitForConnected(300)) {
        return false;
    }
    socket.write("raise");
    socket.waitForBytesWritten(300);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Units, backups and exports hold the business's data: readable by the owner only.
    ::umask(077);
    QApplication app(argc, argv);
    zborn::setUpApplication(app);
    zborn::registerProgramPrints();
    if (signalRunningInstance()) {
        return 0;
    }
    QLocalServer::removeServer(kInstanceName);
    QLocalServer server;
    server.listen(kInstanceName);

    zborn::WidgetUser user;
    // A kind missing its table, counter or rights would read garbage later: stop now.
    if (const QStringList faults = zborn::documentKindFaults(); !faults.isEmpty()) {
        user.message(QStringLiteral("Program nelze spustit, popis dokladů je chybný:\n") +
                     faults.join(u'\n'));
        return 1;
    }
    zborn::TData data(user);
    if (data.DataCreate() != zborn::TData::StartResult::Ready) {
        return 1;
    }
    zborn::TZakladniForm window(data);
    QObject::connect(&server, &QLocalServer::newConnection, &window, [&server, &window]() {
        if (QLocalSocket* s = server.nextPendingConnection()) {
            s->deleteLater();
        }
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    const int rc = QApplication::exec();
    data.DataModuleDestroy();
    return rc;
}
