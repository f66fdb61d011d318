// A station for the soak test: for a given time it sells on invoices (holding the invoice's lock
// while it repairs the header), receives goods and issues stock on a shared set of cards through
// the program's own operations, and prints what it did as "invoices receipts issues".

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <random>

#include "core/config/TData.h"
#include "stock/DocumentLoaders.h"
#include "stock/HeaderTotals.h"
#include "stock/Posting.h"
#include "support/ScriptedUser.h"
#include "trade/invoice/Invoice.h"

using namespace zborn;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    // home station milliseconds seed card...
    if (a.size() < 6) {
        std::fprintf(stderr, "usage: soak_station home station milliseconds seed card...\n");
        return 2;
    }
    test::ScriptedUser user;
    TData d(user);
    d.applicationDirectory = a[1];
    d.stationAddress = a[2];
    if (d.DataCreate() != TData::StartResult::Ready) {
        std::fprintf(stderr, "%s\n", user.messages.join(u'|').toUtf8().constData());
        return 3;
    }
    const qint64 runFor = a[3].toLongLong();
    std::mt19937 rng(a[4].toUInt());
    const QStringList cards = a.mid(5);
    const QStringList variants{QStringLiteral("01"), QStringLiteral("02")};
    int invoices = 0, receipts = 0, issues = 0, failures = 0;
    QElapsedTimer clock;
    clock.start();
    // The first three rounds take each operation once, so that a station slowed down by a loaded
    // machine still does every kind of work; the rest are drawn at random.
    for (int round = 0; round < 3 || clock.elapsed() < runFor; ++round) {
        const QString kav = cards[int(rng() % cards.size())];
        const QString ind = variants[int(rng() % 2)];
        switch (round < 3 ? unsigned(round) : rng() % 3) {
            case 0: {
                InvoiceHeader h = newInvoiceHeader();
                DokladObsah lines;
                if (!applyCustomer(d, h, QStringLiteral("0000001")) ||
                    sellCard(d, h, lines, kav, 1 + rng() % 3, 90, 100).invoiced <= 0 ||
                    !lockDocument(d, invoiceKind(), h.HLA_DO1)) {
                    ++failures;
                    break;
                }
                if (!OpravaHlavicky(d, h.HLA_DO1, kDokladFaktura)) {
                    ++failures;
                }
                unlockDocument(d, invoiceKind(), h.HLA_DO1);
                ++invoices;
                break;
            }
            case 1:
                if (!ZapisPohybuVar(d, kav, ind, 2 + rng() % 3, 20, 60, QStringLiteral("001"),
                                    QStringLiteral("P") + d.stationAddress.right(4))) {
                    ++failures;
                }
                ++receipts;
                break;
            default:
                if (!ZapisPohybuVar(d, kav, ind, -1, 20, 60, QStringLiteral("004"),
                                    QStringLiteral("V") + d.stationAddress.right(4))) {
                    ++failures;
                }
                ++issues;
                break;
        }
    }
    std::printf("%d %d %d\n", invoices, receipts, issues);
    if (failures > 0) {
        std::fprintf(stderr, "%d operations failed: %s\n", failures,
                     user.messages.join(u'|').toUtf8().constData());
    }
    return failures == 0 ? 0 : 1;
}
