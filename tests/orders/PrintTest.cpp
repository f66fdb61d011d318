// The proforma (kind 19) and the order confirmation (kind 28) printed through zborn-admin as a
// user would, read back from the PDF as text.

#include <gtest/gtest.h>

#include <QProcess>

#include "OrdersUnit.h"
#include "stock/Document.h"
#include "trade/proforma/Reservations.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class ReservationPdf : public OrdersUnit {
protected:
    QString document(const DocumentKind& kind) {
        DocumentHeader h = newDocumentHeader();
        EXPECT_TRUE(applyCustomer(d(), h, q("0000001")));
        ReservationInput in{q("100001"), {}, 6, 100, 20, false};
        EXPECT_TRUE(addReservationLine(d(), kind, h, in, ReservationCheck::None));
        EXPECT_TRUE(finishDocument(d(), kind, h, true));
        return h.HLA_DO1;
    }
    // The printed text, or the program's output when it failed.
    QString print(int kind, const QString& number) {
        const QString pdf = home() + QStringLiteral("/out.pdf");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZBORN_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZBORN_ADMIN), {q("print"), q("--kind"), QString::number(kind),
                                              q("--document"), number, q("--pdf"), pdf});
        EXPECT_TRUE(p.waitForFinished(60000));
        if (p.exitCode() != 0) {
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        }
        QProcess text;
        text.start(q("pdftotext"), {q("-layout"), pdf, q("-")});
        EXPECT_TRUE(text.waitForFinished(60000));
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }
};

INSTANTIATE_TEST_SUITE_P(Sqlite, ReservationPdf, ::testing::Values(Engine::Sqlite), EngineName());

TEST_P(ReservationPdf, ProformaAndOrderConfirmation) {
    struct Case {
        const DocumentKind* kind;
        int printKind;
        QStringList present, absent;
    };
    const Case cases[] = {
        {&proformaKind(),
         19,
         {q("Proforma faktura"), q("Proforma číslo 2000000001"), q("Barva bílá"),
          q("Celková částka k úhradě 720,00"), q("Konst.symbol: 0008")},
         {q("Základ daně"), q("není daňový doklad")}},
        {&orderKind(),
         28,
         {q("Potvrzení objednávky"), q("Doklad číslo 2100000001"),
          q("Celkem součet hodnoty objednaného zboží 600,00"),
          q("Základ daně z přidané hodnoty sazba 20% 600,00"),
          q("Údaje o daních jsou pouze informativní, toto není daňový doklad !"),
          q("Konst.symbol: 0008")},
         {q("Proforma")}},
    };
    for (const Case& c : cases) {
        const QString text = print(c.printKind, document(*c.kind));
        for (const QString& s : c.present) {
            EXPECT_TRUE(text.contains(s)) << c.printKind << " " << s.toStdString() << "\n"
                                          << text.toStdString();
        }
        for (const QString& s : c.absent) {
            EXPECT_FALSE(text.contains(s)) << c.printKind << " " << s.toStdString();
        }
    }
}

}  // namespace
