// Goods in and out on both engines: the supplier receipt and its conversion to an invoice (prices,
// rounding of quantities, a second conversion, the customer's last invoice, rights, the closing
// rule), the issue slip's and the return's stock checks and corrections, the receipt from another
// unit in its price basis, rights by date and the record locks of another station.

#include <gtest/gtest.h>

#include "core/config/TData.h"
#include "core/store/RecordLocks.h"
#include "goods/Conversion.h"
#include "goods/GoodsDocuments.h"
#include "support/Fixture.h"

using namespace zborn;
using namespace zborn::test;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

class GoodsCore : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(q("0001"));
        data = startSession(user);
        TData& d = *data;
        // The first price list includes VAT; "F" is net.
        d.db.insert("CEN", {{q("CEN_KOD"), q("A")}, {q("CEN_DPH"), true}});
        d.db.insert("CEN", {{q("CEN_KOD"), q("F")}, {q("CEN_DPH"), false}});
        d.db.insert("EXT", {{q("EXT_KOD"), q("0000001")},
                            {q("EXT_NAC"), q("Stavebniny Novák")},
                            {q("EXT_CIS"), 1},
                            {q("EXT_CEN"), q("A")},
                            {q("EXT_SLE"), 20.0},
                            {q("EXT_SPL"), 14}});
        d.db.insert("EXP", {{q("POS_HLA"), q("0000001")},
                            {q("POS_KOD"), q("001")},
                            {q("POS_FIR"), q("Novák Zličín")}});
        d.db.insert("DOD", {{q("DOD_KOD"), q("000001")}, {q("DOD_FIR"), q("Kovo Brno")}});
        d.db.insert("ORG", {{q("ORG_KOD"), q("0002")}, {q("ORG_NAC"), q("Prodejna Olomouc")}});
        d.db.insert(
            "TYP", {{q("TYP_TYP"), q("001")}, {q("TYP_NAC"), q("Převod")}, {q("TYP_SEL"), q("1")}});
        card(q("100001"), 0);
    }

    // A card at 120 (SOR_PC1) and 90 (SOR_PC6), 20 % VAT, stock price 100.
    void card(const QString& kav, double stock, double reserved = 0, bool tracked = true) {
        data->db.insert("SKL", {{q("SKL_KAV"), kav},
                                {q("SKL_IND"), q("01")},
                                {q("SKL_SNC"), 100.0},
                                {q("SKL_POC"), stock},
                                {q("SKL_STA"), stock}});
        data->db.insert("SOR", {{q("SOR_KAV"), kav},
                                {q("SOR_NAC"), q("Kladivo ") + kav},
                                {q("SOR_DAN"), 20.0},
                                {q("SOR_PC1"), 120.0},
                                {q("SOR_PC6"), 90.0},
                                {q("SOR_SKL"), tracked},
                                {q("SOR_STA"), stock},
                                {q("SOR_BLO"), reserved}});
    }

    DocumentHeader header(const DocumentKind& kind) {
        DocumentHeader h = newDocumentHeader(*data, kind);
        if (hasSupplier(kind)) {
            EXPECT_TRUE(applySupplier(*data, h, q("000001")));
        } else {
            EXPECT_TRUE(applyUnit(*data, h, q("0002")));
            h.HLA_TYP = q("001");
        }
        return h;
    }

    bool post(const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines, const char* kav,
              double quantity) {
        const auto in = goodsLine(*data, q(kav), q("01"), quantity);
        EXPECT_TRUE(in);
        return in && postGoodsLine(*data, kind, h, lines, *in);
    }

    // A supplier receipt of the quantities of the cards, numbered.
    QString receipt(std::initializer_list<std::pair<const char*, double>> quantities) {
        DocumentHeader h = header(supplierReceiptKind());
        DokladObsah lines;
        for (const auto& [kav, quantity] : quantities) {
            EXPECT_TRUE(post(supplierReceiptKind(), h, lines, kav, quantity));
        }
        return h.HLA_DO1;
    }

    ConversionRequest request(const QString& number) {
        auto r = proposeConversion(*data, number, q("0000001"));
        EXPECT_TRUE(r);
        return r.value_or(ConversionRequest{});
    }

    // Only the rights given count from here on.
    void grantOnly(std::initializer_list<const char*> rights) {
        data->currentUser.USR_KOD = q("777");
        data->currentUser.USR_GRP = q("ZZZ");
        for (const char* right : rights) {
            data->db.insert(
                "URS", {{q("URS_KOD"), q("777")}, {q("URS_URT"), q(right)}, {q("URS_URS"), 1}});
        }
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
    double stock(const char* kav = "100001") {
        return num(q("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = ?"), {q(kav)});
    }
    int count(const char* table) { return int(num(q("SELECT COUNT(*) FROM {%1}").arg(q(table)))); }
    Record stored(const char* table, const QString& number) {
        const auto r =
            data->db.selectOne(q("SELECT * FROM {%1} WHERE HLA_DO1 = ?").arg(q(table)), {number});
        EXPECT_TRUE(r);
        return r.value_or(Record{});
    }
    double sold(const QString& invoice, const char* kav) {
        return num(q("SELECT COALESCE(SUM(DEN_KUS), 0) FROM {Den} WHERE DEN_DOK = ? AND DEN_KAV = "
                     "? AND DEN_OPE = '004'"),
                   {invoice, q(kav)});
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, GoodsCore, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

}  // namespace

TEST_P(GoodsCore, ReceiptConvertsAtMarkupOnceOnly) {
    const QString number = receipt({{"100001", 3}});
    EXPECT_EQ(number, q("1300000001"));
    EXPECT_EQ(stock(), 3.0);
    EXPECT_NEAR(stored("PRD", number).number(q("HLA_NCA")), 300.0, 1e-9);
    EXPECT_NEAR(stored("PRD", number).number(q("HLA_PCA")), 360.0, 1e-9);

    ConversionRequest r = request(number);
    EXPECT_EQ(r.order, number);
    EXPECT_EQ(r.branch, q("001"));
    EXPECT_EQ(r.priceList, q("A"));
    r.markup = 20;
    const auto result = convertReceipt(*data, r);
    ASSERT_TRUE(result) << user.messages.join(u'|').toStdString();
    EXPECT_TRUE(result->created);
    EXPECT_EQ(result->lines, 1);
    const Record invoice = stored("FAK", result->invoice);
    EXPECT_NEAR(invoice.number(q("HLA_CUH")), 432.0, 1e-9);
    EXPECT_NEAR(invoice.number(q("HLA_Z22")), 360.0, 1e-9);
    EXPECT_NEAR(invoice.number(q("HLA_D22")), 72.0, 1e-9);
    EXPECT_NEAR(invoice.number(q("HLA_FHV")), 0.0, 1e-9);
    EXPECT_EQ(invoice.text(q("HLA_DO2")), number);
    EXPECT_EQ(invoice.text(q("HLA_ODP")), q("001"));
    EXPECT_EQ(sold(result->invoice, "100001"), -3.0);
    EXPECT_EQ(stock(), 0.0);
    // The receipt names its invoice.
    EXPECT_EQ(convertedInvoice(*data, number), result->invoice);

    // A second conversion is refused and changes nothing.
    const int journal = count("Den");
    const QString counter = data->db.scalar(q("SELECT CIS_FAK FROM {CIS}")).toString();
    user.messages.clear();
    EXPECT_FALSE(convertReceipt(*data, r));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0], q("Dodávka ") + number + q(" již byla převedena na fakturu ") +
                                    result->invoice + q(" !"));
    EXPECT_EQ(count("Den"), journal);
    EXPECT_EQ(count("FAK"), 1);
    EXPECT_EQ(data->db.scalar(q("SELECT CIS_FAK FROM {CIS}")).toString(), counter);
    EXPECT_NEAR(stored("FAK", result->invoice).number(q("HLA_CUH")), 432.0, 1e-9);
}

TEST_P(GoodsCore, QuantitiesRoundToWholePiecesTiesToEven) {
    // Half a piece more in stock than received, so that 3,5 can go out as 4.
    card(q("100002"), 0.5);
    card(q("100003"), 0);
    const QString number = receipt({{"100001", 2.5}, {"100002", 3.5}, {"100003", 0.4}});
    ConversionRequest r = request(number);
    r.markup = 0;
    const auto result = convertReceipt(*data, r);
    ASSERT_TRUE(result) << user.messages.join(u'|').toStdString();
    EXPECT_EQ(result->lines, 2);
    EXPECT_EQ(sold(result->invoice, "100001"), -2.0);
    EXPECT_EQ(sold(result->invoice, "100002"), -4.0);
    EXPECT_EQ(sold(result->invoice, "100003"), 0.0);
    EXPECT_NEAR(stock("100003"), 0.4, 1e-9);
    EXPECT_NEAR(stock("100002"), 0.0, 1e-9);
    // 6 pieces at the stock price 100.
    EXPECT_NEAR(stored("FAK", result->invoice).number(q("HLA_Z22")), 600.0, 1e-9);
}

TEST_P(GoodsCore, NothingToConvertStopsBeforeAnyWrite) {
    // A receipt whose only line rounds to no piece, and one whose goods were sold meanwhile.
    const QString tiny = receipt({{"100001", 0.4}});
    card(q("100002"), 0);
    const QString gone = receipt({{"100002", 2}});
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 0 WHERE SKL_KAV = '100002'"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 0 WHERE SOR_KAV = '100002'"));
    for (const QString& number : {tiny, gone}) {
        const int journal = count("Den");
        user.messages.clear();
        EXPECT_FALSE(convertReceipt(*data, request(number))) << number.toStdString();
        EXPECT_EQ(count("FAK"), 0);
        EXPECT_EQ(count("Den"), journal);
        EXPECT_EQ(data->db.scalar(q("SELECT CIS_FAK FROM {CIS}")).toString(), q("1000000000"));
        EXPECT_TRUE(convertedInvoice(*data, number).isEmpty());
        ASSERT_FALSE(user.messages.isEmpty());
        EXPECT_TRUE(user.messages.last().startsWith(q("Na fakturu není co převést")))
            << user.messages.join(u'|').toStdString();
    }
}

TEST_P(GoodsCore, NumberingFailureStopsTheConversion) {
    const QString number = receipt({{"100001", 2}});
    data->db.update("CIS", {{q("CIS_FAK"), q("xx")}}, {}, {});
    const int journal = count("Den");
    user.messages.clear();
    EXPECT_FALSE(convertReceipt(*data, request(number)));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].startsWith(q("Číslo dokladu se nepodařilo přidělit.")));
    EXPECT_EQ(count("FAK"), 0);
    EXPECT_EQ(count("Den"), journal);
    EXPECT_EQ(stock(), 2.0);
    EXPECT_TRUE(convertedInvoice(*data, number).isEmpty());
}

TEST_P(GoodsCore, AppendToLastInvoiceCreatesOneWhenThereIsNone) {
    const QString first = receipt({{"100001", 1}});
    const QString second = receipt({{"100001", 2}});
    ConversionRequest r = request(first);
    r.appendToLast = true;
    r.markup = 0;
    const auto created = convertReceipt(*data, r);
    ASSERT_TRUE(created) << user.messages.join(u'|').toStdString();
    EXPECT_TRUE(created->created);
    r.receipt = second;
    const auto extended = convertReceipt(*data, r);
    ASSERT_TRUE(extended) << user.messages.join(u'|').toStdString();
    EXPECT_FALSE(extended->created);
    EXPECT_EQ(extended->invoice, created->invoice);
    EXPECT_EQ(count("FAK"), 1);
    EXPECT_EQ(sold(created->invoice, "100001"), -3.0);
    EXPECT_NEAR(stored("FAK", created->invoice).number(q("HLA_CUH")), 360.0, 1e-9);
    EXPECT_EQ(convertedInvoice(*data, second), created->invoice);
}

TEST_P(GoodsCore, PriceListsFAndGUseTheirOwnPrices) {
    data->db.exec(q("UPDATE {SOR} SET SOR_PC7 = 50 WHERE SOR_KAV = '100001'"));
    struct Case {
        const char* list;
        double net;  // per piece after the 10 % discount
    };
    for (const Case c : {Case{"F", 81.0}, Case{"G", 45.0}}) {
        data->db.insert("CEN", {{q("CEN_KOD"), q("G")}, {q("CEN_DPH"), false}});
        const QString number = receipt({{"100001", 2}});
        ConversionRequest r = request(number);
        r.pricing = ConversionPricing::PriceList;
        r.priceList = q(c.list);
        r.discount = 10;
        const auto result = convertReceipt(*data, r);
        ASSERT_TRUE(result) << c.list << user.messages.join(u'|').toStdString();
        EXPECT_NEAR(stored("FAK", result->invoice).number(q("HLA_Z22")), 2 * c.net, 1e-9) << c.list;
        data->db.exec(q("DELETE FROM {CEN} WHERE CEN_KOD = 'G'"));
    }
}

TEST_P(GoodsCore, ConversionClosesByTheInvoiceRule) {
    // 102,90 net and 20,58 VAT: 123,48 is rounded up to 124, as every invoice is.
    const QString number = receipt({{"100001", 1}});
    ConversionRequest r = request(number);
    r.markup = 2.9;
    const auto result = convertReceipt(*data, r);
    ASSERT_TRUE(result);
    const Record invoice = stored("FAK", result->invoice);
    EXPECT_NEAR(invoice.number(q("HLA_CUH")), 124.0, 1e-9);
    EXPECT_NEAR(invoice.number(q("HLA_FHV")), 0.52, 1e-9);
}

TEST_P(GoodsCore, ConversionNeedsTheInvoiceRights) {
    const QString first = receipt({{"100001", 1}});
    const QString second = receipt({{"100001", 1}});
    grantOnly({"010"});
    ConversionRequest r = request(first);
    EXPECT_FALSE(convertReceipt(*data, r));
    EXPECT_EQ(user.messages.last(), q("Nemáte oprávnění vystavit fakturu."));
    EXPECT_EQ(count("FAK"), 0);

    grantOnly({"008"});
    const auto created = convertReceipt(*data, r);
    ASSERT_TRUE(created);
    // Yesterday's invoice is extended only with "009".
    data->db.exec(q("UPDATE {FAK} SET HLA_DAT = ?"), {QDate::currentDate().addDays(-1)});
    r.receipt = second;
    r.appendToLast = true;
    const int journal = count("Den");
    EXPECT_FALSE(convertReceipt(*data, r));
    EXPECT_EQ(user.messages.last(),
              q("Nemáte oprávnění doplnit fakturu ") + created->invoice + q("."));
    EXPECT_EQ(count("Den"), journal);
    grantOnly({"009"});
    EXPECT_TRUE(convertReceipt(*data, r));
}

TEST_P(GoodsCore, IssueSlipChecksVariantAndFreeStock) {
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 5, SKL_POC = 5"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 5, SOR_BLO = 3"));
    DocumentHeader h = header(issueSlipKind());
    DokladObsah lines;
    EXPECT_FALSE(post(issueSlipKind(), h, lines, "100001", 3));
    EXPECT_EQ(user.messages.last(), q("Na skladě je volných pouze 2 kusů !"));
    EXPECT_EQ(count("Den"), 0);
    EXPECT_EQ(stock(), 5.0);
    // Exactly the free stock goes.
    EXPECT_TRUE(post(issueSlipKind(), h, lines, "100001", 2));
    EXPECT_EQ(stock(), 3.0);
    EXPECT_EQ(num(q("SELECT DEN_KUS FROM {Den} WHERE DEN_OPE = '002'")), -2.0);
}

TEST_P(GoodsCore, CorrectionsPostTheDifference) {
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 20, SKL_POC = 20"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 20"));
    struct Case {
        const DocumentKind& kind;
        double to;
        double posted;  // DEN_KUS of the correction
    };
    const Case cases[] = {{issueSlipKind(), 6, -2},      {issueSlipKind(), 1, 3},
                          {supplierReturnKind(), 6, -2}, {supplierReturnKind(), 1, 3},
                          {unitReceiptKind(), 6, 2},     {unitReceiptKind(), 1, -3},
                          {supplierReceiptKind(), 1, -3}};
    for (const Case& c : cases) {
        const double before = stock();
        DocumentHeader h = header(c.kind);
        DokladObsah lines;
        ASSERT_TRUE(post(c.kind, h, lines, "100001", 4)) << user.messages.join(u'|').toStdString();
        ASSERT_TRUE(changeGoodsLine(*data, c.kind, h, lines, 0, c.to))
            << c.kind.table << c.to << user.messages.join(u'|').toStdString();
        // The line's first record and the correction.
        const auto rec = data->db.selectOne(
            q("SELECT COUNT(*) AS N, SUM(DEN_KUS) AS S FROM {Den} WHERE DEN_DOK = ?"), {h.HLA_DO1});
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->number(q("N")), 2.0) << c.kind.table << c.to;
        EXPECT_EQ(rec->number(q("S")) - c.kind.stockSign * 4, c.posted) << c.kind.table << c.to;
        EXPECT_EQ(stock(), before + c.kind.stockSign * c.to) << c.kind.table << c.to;
        EXPECT_EQ(lines.at(0).DOK_KUS, c.to);
        const Record stored = this->stored(c.kind.table, h.HLA_DO1);
        EXPECT_NEAR(stored.number(q("HLA_NCA")), 100.0 * c.to, 1e-9) << c.kind.table;
        EXPECT_NEAR(stored.number(q("HLA_PCA")), 120.0 * c.to, 1e-9) << c.kind.table;
        // Opened again, the line shows the corrected quantity positive, with its values.
        DocumentHeader back;
        DokladObsah loaded;
        ASSERT_TRUE(loadDocument(*data, c.kind, h.HLA_DO1, back, loaded));
        ASSERT_EQ(loaded.size(), 1);
        EXPECT_EQ(loaded.at(0).DOK_KUS, c.to) << c.kind.table;
        EXPECT_NEAR(loaded.at(0).DOK_NCC, 100.0 * c.to, 1e-9) << c.kind.table;
        EXPECT_NEAR(loaded.at(0).DOK_PCS, loaded.at(0).DOK_PCC, 1e-9) << c.kind.table;
        EXPECT_GT(loaded.at(0).DOK_PCS, 0.0) << c.kind.table;
    }
}

TEST_P(GoodsCore, IssueCorrectionQuotesTheStockItChecks) {
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 5, SKL_POC = 5"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 5"));
    DocumentHeader h = header(issueSlipKind());
    DokladObsah lines;
    ASSERT_TRUE(post(issueSlipKind(), h, lines, "100001", 4));
    // 1 left, the line's own 4 at its disposal again: 5 can be issued, 6 cannot.
    EXPECT_FALSE(changeGoodsLine(*data, issueSlipKind(), h, lines, 0, 6));
    EXPECT_EQ(user.messages.last(), q("Na skladě je pouze 5 kusů !"));
    EXPECT_EQ(stock(), 1.0);
    EXPECT_TRUE(changeGoodsLine(*data, issueSlipKind(), h, lines, 0, 5));
    EXPECT_EQ(stock(), 0.0);
}

TEST_P(GoodsCore, ReturnChecksEveryItemAndRefusesNegativeQuantities) {
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 2, SKL_POC = 2"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 2, SOR_BLO = 2"));
    card(q("100002"), 0, 0, false);
    DocumentHeader h = header(supplierReturnKind());
    DokladObsah lines;
    EXPECT_FALSE(post(supplierReturnKind(), h, lines, "100001", 3));
    EXPECT_EQ(user.messages.last(), q("Na skladě je pouze 2 kusů !"));
    EXPECT_FALSE(post(supplierReturnKind(), h, lines, "100001", -1));
    EXPECT_EQ(user.messages.last(), q("Počet kusů nesmí být záporný !"));
    // An item without stock keeping has nothing to return.
    EXPECT_FALSE(post(supplierReturnKind(), h, lines, "100002", 1));
    EXPECT_EQ(user.messages.last(), q("Na skladě je pouze 0 kusů !"));
    EXPECT_EQ(count("Den"), 0);
    EXPECT_EQ(stock(), 2.0);
    // Reservations play no part: all 2 go back.
    EXPECT_TRUE(post(supplierReturnKind(), h, lines, "100001", 2));
    EXPECT_EQ(stock(), 0.0);
    EXPECT_EQ(data->db.scalar(q("SELECT DEN_OPE FROM {Den}")).toString(), q("009"));
}

TEST_P(GoodsCore, UnitReceiptInTheFirstPriceListsBasis) {
    DocumentHeader h = header(unitReceiptKind());
    EXPECT_EQ(h.priceBasis, 2);
    DokladObsah lines;
    ASSERT_TRUE(post(unitReceiptKind(), h, lines, "100001", 2));
    const auto rec = data->db.selectOne(q("SELECT DEN_OPE, DEN_KUS, DEN_HPC, DEN_HNC FROM {Den}"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->text(q("DEN_OPE")), q("003"));
    EXPECT_EQ(rec->number(q("DEN_KUS")), 2.0);
    EXPECT_NEAR(rec->number(q("DEN_HPC")), 200.0, 1e-9);
    EXPECT_NEAR(rec->number(q("DEN_HNC")), 200.0, 1e-9);
    const Record stored = this->stored("PRI", h.HLA_DO1);
    EXPECT_NEAR(stored.number(q("HLA_PCA")), 240.0, 1e-9);
    EXPECT_EQ(stored.text(q("HLA_ORG")), q("0002"));
    EXPECT_EQ(stored.text(q("HLA_NAC")), q("Prodejna Olomouc"));
    EXPECT_EQ(stored.text(q("HLA_TYP")), q("001"));
    EXPECT_EQ(stored.date(q("HLA_DAT")), QDate::currentDate());
    // Header fields typed after numbering are stored, and read back with the lines.
    h.HLA_DO2 = q("1500000007");
    h.HLA_DVY = QDate(2026, 3, 2);
    ASSERT_TRUE(saveDocumentHeader(*data, unitReceiptKind(), h));
    DocumentHeader back;
    DokladObsah loaded;
    ASSERT_TRUE(loadDocument(*data, unitReceiptKind(), h.HLA_DO1, back, loaded));
    EXPECT_EQ(back.HLA_DO2, q("1500000007"));
    EXPECT_EQ(back.HLA_DVY, QDate(2026, 3, 2));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).DOK_KUS, 2.0);
    EXPECT_NEAR(loaded.at(0).DOK_PC1, 120.0, 1e-9);
}

TEST_P(GoodsCore, RightsByTheDateTheDocumentWasNumbered) {
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    struct Case {
        const DocumentKind& kind;
        const char* same;
        const char* older;
    };
    for (const Case c :
         {Case{supplierReceiptKind(), "010", "011"}, Case{unitReceiptKind(), "012", "013"},
          Case{issueSlipKind(), "014", "015"}}) {
        data->db.exec(q("DELETE FROM {URS}"));
        grantOnly({c.same});
        EXPECT_TRUE(canCreateDocument(*data, c.kind)) << c.same;
        EXPECT_TRUE(canOpenDocument(*data, c.kind, today)) << c.same;
        EXPECT_FALSE(canOpenDocument(*data, c.kind, yesterday)) << c.older;
        grantOnly({c.older});
        EXPECT_TRUE(canOpenDocument(*data, c.kind, yesterday)) << c.older;
    }
    // Returns ask for no right.
    data->db.exec(q("DELETE FROM {URS}"));
    EXPECT_TRUE(canCreateDocument(*data, supplierReturnKind()));
    EXPECT_TRUE(canOpenDocument(*data, supplierReturnKind(), yesterday));
}

TEST_P(GoodsCore, LocksOfAnotherStationRefuse) {
    DocumentHeader h = header(unitReceiptKind());
    DokladObsah lines;
    ASSERT_TRUE(post(unitReceiptKind(), h, lines, "100001", 1));
    ScriptedUser otherUser;
    auto other = startSession(otherUser, q("192.168.1.77"));
    ASSERT_TRUE(other);
    // The document held by the other station.
    ASSERT_TRUE(lockDocument(*other, unitReceiptKind(), h.HLA_DO1));
    EXPECT_FALSE(lockDocument(*data, unitReceiptKind(), h.HLA_DO1));
    ASSERT_FALSE(user.messages.isEmpty());
    EXPECT_TRUE(user.messages.last().startsWith(q("Položka blokována uživatelem ")));
    // The card held by the other station: the line is not posted.
    ASSERT_TRUE(LockRecord(*other, q("SOR"), q("100001")));
    const int journal = count("Den");
    user.messages.clear();
    EXPECT_FALSE(post(unitReceiptKind(), h, lines, "100001", 1));
    EXPECT_EQ(count("Den"), journal);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].startsWith(q("Položka blokována uživatelem ")));
    // The conversion of a receipt the other station edits is refused too.
    UnlockRecord(*other, q("SOR"), q("100001"));
    const QString number = receipt({{"100001", 1}});
    ASSERT_TRUE(lockDocument(*other, supplierReceiptKind(), number));
    EXPECT_FALSE(convertReceipt(*data, request(number)));
    EXPECT_EQ(count("FAK"), 0);
}

TEST_P(GoodsCore, TwoStationsOnOneIssueSlipKeepBothTotalsAndTheStock) {
    data->db.exec(q("UPDATE {SKL} SET SKL_STA = 4, SKL_POC = 4"));
    data->db.exec(q("UPDATE {SOR} SET SOR_STA = 4"));
    DocumentHeader mine = header(issueSlipKind());
    DokladObsah myLines;
    ASSERT_TRUE(post(issueSlipKind(), mine, myLines, "100001", 1));
    // The other station works on the same slip from what it read.
    ScriptedUser otherUser;
    auto other = startSession(otherUser, q("192.168.1.78"));
    ASSERT_TRUE(other);
    DocumentHeader theirs;
    DokladObsah theirLines;
    ASSERT_TRUE(loadDocument(*other, issueSlipKind(), mine.HLA_DO1, theirs, theirLines));
    const auto in = goodsLine(*other, q("100001"), q("01"), 2);
    ASSERT_TRUE(in);
    ASSERT_TRUE(postGoodsLine(*other, issueSlipKind(), theirs, theirLines, *in));
    // Mine still holds 3 in stock in its memory; the posting reads the stock it changes.
    EXPECT_FALSE(post(issueSlipKind(), mine, myLines, "100001", 2));
    EXPECT_EQ(user.messages.last(), q("Na skladě je pouze 1 kusů !"));
    EXPECT_TRUE(post(issueSlipKind(), mine, myLines, "100001", 1));
    EXPECT_EQ(stock(), 0.0);
    const Record stored = this->stored("VYD", mine.HLA_DO1);
    EXPECT_NEAR(stored.number(q("HLA_PCA")), 4 * 120.0, 1e-9);
    EXPECT_NEAR(stored.number(q("HLA_NCA")), 4 * 100.0, 1e-9);
}
