// The document framework proven by the credit note, on both engines: goods returned and value
// credits with their header bands, a returned quantity lowered below what can leave stock, a
// change that posts nothing, final rounding from the stored bands, two stations on one document,
// and the price basis that belongs to the document.

#include <gtest/gtest.h>

#include "core/config/TData.h"
#include "stock/HeaderTotals.h"
#include "stock/Posting.h"
#include "support/Fixture.h"
#include "trade/creditnote/CreditNote.h"
#include "trade/invoice/Invoice.h"

using namespace zborn;
using namespace zborn::test;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

class CreditNoteCore : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(q("0001"));
        data = startSession(user);
        prepare(*data);
        addCard(q("100001"), 0);
    }

    // Price list "A" net, "E" with VAT; customer 0000001 buys on "A", 0000002 on "E".
    void prepare(TData& d) {
        for (const auto& [kod, dph] : {std::pair{"A", false}, std::pair{"E", true}}) {
            d.db.insert("CEN", {{q("CEN_KOD"), q(kod)}, {q("CEN_DPH"), dph}});
        }
        for (const auto& [kod, cen] : {std::pair{"0000001", "A"}, std::pair{"0000002", "E"}}) {
            d.db.insert("EXT", {{q("EXT_KOD"), q(kod)},
                                {q("EXT_NAC"), q("Stavebniny Novák")},
                                {q("EXT_CIS"), 1},
                                {q("EXT_CEN"), q(cen)}});
            d.db.insert("EXP", {{q("POS_HLA"), q(kod)}, {q("POS_KOD"), q("001")}});
        }
    }

    void addCard(const QString& kav, double stock) {
        data->db.insert("SKL", {{q("SKL_KAV"), kav},
                                {q("SKL_IND"), q("01")},
                                {q("SKL_SNC"), 60.0},
                                {q("SKL_POC"), stock},
                                {q("SKL_STA"), stock}});
        data->db.insert("SOR", {{q("SOR_KAV"), kav},
                                {q("SOR_NAC"), q("Barva")},
                                {q("SOR_DAN"), 20.0},
                                {q("SOR_PC1"), 100.0},
                                {q("SOR_SKL"), true},
                                {q("SOR_STA"), stock}});
    }

    DocumentHeader newCreditNote(const char* customer) {
        DocumentHeader h = newDocumentHeader();
        EXPECT_TRUE(applyCustomer(*data, h, q(customer)));
        return h;
    }

    LineInput line(double quantity, double price) {
        LineInput in;
        in.kav = q("100001");
        in.ind = q("01");
        in.quantity = quantity;
        in.salePrice = price;
        in.listPrice = price;
        in.vat = 20;
        in.purchasePrice = 60;
        return in;
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
    Record header(const QString& number) {
        return *data->db.selectOne(q("SELECT * FROM {DOB} WHERE HLA_DO1 = ?"), {number});
    }
    double stock() { return num(q("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = '100001'")); }
    int journalCount() { return int(num(q("SELECT COUNT(*) FROM {Den}"))); }
};

INSTANTIATE_TEST_SUITE_P(Engines, CreditNoteCore,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName());

}  // namespace

TEST_P(CreditNoteCore, ValueCreditPostsOnlyAValueRecordAndItsVat) {
    data->db.update("CIS", {{q("CIS_DOB"), q("1100000009")}}, {}, {});
    DocumentHeader h = newCreditNote("0000001");
    EXPECT_EQ(h.priceBasis, 1);
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(0, 100.00)));
    EXPECT_EQ(h.HLA_DO1, q("1100000010"));
    const auto rec = data->db.selectOne(q("SELECT DEN_OPE, DEN_KUS, DEN_HPC FROM {Den}"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->text(q("DEN_OPE")), q("208"));
    EXPECT_EQ(rec->number(q("DEN_KUS")), 0.0);
    EXPECT_NEAR(rec->number(q("DEN_HPC")), 100.0, 1e-9);
    const Record stored = header(h.HLA_DO1);
    EXPECT_NEAR(stored.number(q("HLA_CUH")), 120.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_Z22")), 100.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_D22")), 20.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_PCA")), 0.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_NCA")), 0.0, 1e-9);
    EXPECT_EQ(stock(), 0.0);
    // The header repair counts the value credit as the posting did.
    ASSERT_TRUE(OpravaHlavicky(*data, h.HLA_DO1, kDokladDobropis));
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_CUH")), 120.0, 1e-9);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_Z22")), 100.0, 1e-9);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NEAR(lines.at(0).DOK_PCC, 100.0, 1e-9);
    EXPECT_NEAR(lines.at(0).DOK_DPH, 20.0, 1e-9);
}

TEST_P(CreditNoteCore, ReturnedGoodsComeBackWithTheBandsOfTheLine) {
    DocumentHeader h = newCreditNote("0000002");
    EXPECT_EQ(h.priceBasis, 2);
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(2, 120.00)));
    const auto rec =
        data->db.selectOne(q("SELECT DEN_OPE, DEN_KUS FROM {Den} WHERE DEN_OPE = '008'"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->number(q("DEN_KUS")), 2.0);
    EXPECT_EQ(stock(), 2.0);
    const Record stored = header(h.HLA_DO1);
    for (const auto& [field, expected] :
         {std::pair{"HLA_CUH", 240.0}, std::pair{"HLA_Z22", 200.0}, std::pair{"HLA_D22", 40.0},
          std::pair{"HLA_PCA", 240.0}, std::pair{"HLA_NCA", 120.0}}) {
        EXPECT_NEAR(stored.number(q(field)), expected, 1e-9) << field;
        EXPECT_NEAR(h.values().value(q(field)).toDouble(), expected, 1e-9) << field;
    }
    // The recomputed header agrees with the running totals.
    data->priceBasis = 2;
    const HlaHodnoty again = HlaHod(*data, h.HLA_DO1, kDokladDobropis);
    EXPECT_NEAR(again.HLA_Z22, 200.0, 1e-9);
    EXPECT_NEAR(again.HLA_D22, 40.0, 1e-9);
}

TEST_P(CreditNoteCore, ANetPricedLineOnAGrossListAddsItsVat) {
    DocumentHeader h = newCreditNote("0000002");
    DokladObsah lines;
    LineInput in = line(1, 100.00);
    in.netPrices = true;  // a purchase-price line of a markup customer
    ASSERT_TRUE(postCreditLine(*data, h, lines, in));
    EXPECT_EQ(h.priceBasis, 2);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_CUH")), 120.0, 1e-9);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_Z22")), 100.0, 1e-9);
}

TEST_P(CreditNoteCore, LoweringAReturnRefusedWhenTheGoodsHaveLeftAgain) {
    DocumentHeader h = newCreditNote("0000001");
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(5, 100.00)));
    // Three of the five returned pieces are sold again: two are left.
    ASSERT_TRUE(ZapisPohybuVar(*data, q("100001"), q("01"), -3, 20, 100, q("004"), q("X")));
    ASSERT_EQ(stock(), 2.0);
    const int before = journalCount();
    EXPECT_FALSE(changeCreditLine(*data, h, lines, 0, 1, 100.00));
    EXPECT_EQ(user.messages.last(), q("Na skladě je pouze 2 kusů !"));
    EXPECT_EQ(journalCount(), before);
    EXPECT_EQ(lines.at(0).DOK_KUS, 5.0);
    // Down to exactly what is left: stock reaches 0.
    ASSERT_TRUE(changeCreditLine(*data, h, lines, 0, 3, 100.00));
    EXPECT_EQ(stock(), 0.0);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_CUH")), 360.0, 1e-9);
    // Unchanged quantity: nothing is posted.
    const int unchanged = journalCount();
    EXPECT_TRUE(changeCreditLine(*data, h, lines, 0, 3, 100.00));
    EXPECT_EQ(journalCount(), unchanged);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_CUH")), 360.0, 1e-9);
}

TEST_P(CreditNoteCore, ClosingRoundsTheStoredTotalUpToCrowns) {
    DocumentHeader h = newCreditNote("0000001");
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(1, 100.40)));
    // The editor's figures are stale on purpose: the stored bands decide.
    h.HLA_Z22 = 0;
    ASSERT_TRUE(finishDocument(*data, creditNoteKind(), h, true));
    EXPECT_NEAR(h.HLA_CUH, 121.0, 1e-9);  // 100,40 + 20,08 = 120,48
    EXPECT_NEAR(h.HLA_FHV, 0.52, 1e-9);
    const Record stored = header(h.HLA_DO1);
    EXPECT_NEAR(stored.number(q("HLA_CUH")), 121.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_FHV")), 0.52, 1e-9);
}

TEST_P(CreditNoteCore, FinishingAfterAnotherStationPostedUsesTheDatabase) {
    DocumentHeader h = newCreditNote("0000001");
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(1, 100.00)));
    ScriptedUser otherUser;
    auto other = startSession(otherUser, q("192.168.1.77"));
    DocumentHeader theirs;
    DokladObsah theirLines;
    ASSERT_TRUE(loadDocument(*other, creditNoteKind(), h.HLA_DO1, theirs, theirLines));
    ASSERT_TRUE(postCreditLine(*other, theirs, theirLines, line(0, 50.00)));
    // This station still holds 120,00 in its window; the total includes the other line.
    ASSERT_TRUE(finishDocument(*data, creditNoteKind(), h, true));
    EXPECT_NEAR(h.HLA_CUH, 180.0, 1e-9);
    EXPECT_NEAR(header(h.HLA_DO1).number(q("HLA_CUH")), 180.0, 1e-9);
}

TEST_P(CreditNoteCore, ASecondStationCannotHoldAnOpenDocument) {
    DocumentHeader h = newCreditNote("0000001");
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, h, lines, line(1, 100.00)));
    data->currentUser.USR_NAC = q("Jana Nováková");
    ScriptedUser otherUser;
    auto other = startSession(otherUser, q("192.168.1.77"));
    ASSERT_TRUE(lockDocument(*data, creditNoteKind(), h.HLA_DO1));
    EXPECT_FALSE(lockDocument(*other, creditNoteKind(), h.HLA_DO1));
    ASSERT_FALSE(otherUser.messages.isEmpty());
    EXPECT_TRUE(
        otherUser.messages.last().startsWith(q("Položka blokována uživatelem Jana Nováková")));
    // The same number of another kind is another document.
    EXPECT_TRUE(lockDocument(*other, invoiceKind(), h.HLA_DO1));
    unlockDocument(*data, creditNoteKind(), h.HLA_DO1);
    EXPECT_TRUE(lockDocument(*other, creditNoteKind(), h.HLA_DO1));
}

TEST_P(CreditNoteCore, ThePriceBasisBelongsToTheDocument) {
    DocumentHeader gross = newCreditNote("0000002");
    DokladObsah lines;
    ASSERT_TRUE(postCreditLine(*data, gross, lines, line(1, 120.00)));
    DocumentHeader net = newCreditNote("0000001");
    DokladObsah netLines;
    ASSERT_TRUE(postCreditLine(*data, net, netLines, line(1, 120.00)));
    data->priceBasis = 1;
    DocumentHeader reloaded;
    DokladObsah reloadedLines;
    ASSERT_TRUE(loadDocument(*data, creditNoteKind(), gross.HLA_DO1, reloaded, reloadedLines));
    EXPECT_EQ(reloaded.priceBasis, 2);
    EXPECT_EQ(data->priceBasis, 1);  // loading another document leaves the session as it was
    ASSERT_EQ(reloadedLines.size(), 1);
    EXPECT_NEAR(reloadedLines.at(0).DOK_PCC, 120.0, 1e-9);  // with VAT, as its list
    // The same price on a net list is worth more: 120 + 24.
    EXPECT_NEAR(header(gross.HLA_DO1).number(q("HLA_CUH")), 120.0, 1e-9);
    EXPECT_NEAR(header(net.HLA_DO1).number(q("HLA_CUH")), 144.0, 1e-9);
}

TEST_P(CreditNoteCore, AFailedNumberingLeavesTheDocumentNewAndTheCounterAsItWas) {
    const QString counter = data->db.scalar(q("SELECT CIS_DOB FROM {CIS}")).toString();
    if (GetParam() == Engine::Sqlite) {
        data->db.exec(
            q("CREATE TRIGGER no_dob BEFORE INSERT ON DOB0001 BEGIN "
              "SELECT RAISE(ABORT, 'no credit notes'); END"));
    } else {
        data->db.exec(
            q("CREATE FUNCTION no_dob() RETURNS trigger LANGUAGE plpgsql "
              "AS $$ BEGIN RAISE EXCEPTION 'no credit notes'; END $$"));
        data->db.exec(
            q("CREATE TRIGGER no_dob BEFORE INSERT ON DOB0001 FOR EACH ROW "
              "EXECUTE FUNCTION no_dob()"));
    }
    DocumentHeader h = newCreditNote("0000001");
    DokladObsah lines;
    EXPECT_FALSE(postCreditLine(*data, h, lines, line(1, 100.00)));
    EXPECT_TRUE(h.isNew());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(journalCount(), 0);
    EXPECT_EQ(data->db.scalar(q("SELECT CIS_DOB FROM {CIS}")).toString(), counter);
}
