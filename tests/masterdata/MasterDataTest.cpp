// Master data on both engines: a card number changed everywhere in one transaction, card removal
// refused once a card has moved, new cards and variants, customers and suppliers sharing their
// counter, code lists, and names ordered by the Czech alphabet.

#include <gtest/gtest.h>

#include <QDate>

#include "core/config/TData.h"
#include "masterdata/CardMaintenance.h"
#include "masterdata/CodeLists.h"
#include "masterdata/Items.h"
#include "masterdata/Partners.h"
#include "support/Fixture.h"

// Readable failures: gtest finds this printer of Qt's strings by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace zborn;
using namespace zborn::test;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

class MasterData : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(s("0001"));
        data = startSession(user);
    }

    int count(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toInt();
    }
    void card(const QString& kav, const QString& name = {}) {
        data->db.insert("SOR", {{s("SOR_KAV"), kav},
                                {s("SOR_NAC"), name.isEmpty() ? kav : name},
                                {s("SOR_SKL"), true}});
    }
    // One record naming the card in every table that stores card numbers.
    void everywhere(const QString& kav) {
        for (const CardNumberField& f : cardNumberFields()) {
            if (qstrcmp(f.prefix, "SOR") == 0) {
                card(kav);
            } else {
                data->db.insert(f.prefix, {{f.field, kav}});
            }
        }
    }
    int named(const CardNumberField& f, const QString& kav) {
        return count(QStringLiteral("SELECT COUNT(*) FROM {%1} WHERE %2 = ?")
                         .arg(QLatin1String(f.prefix), f.field),
                     {kav});
    }
};

TEST_P(MasterData, CardNumberChangeReachesEveryTableAndLeavesOtherCards) {
    ASSERT_GE(cardNumberFields().size(), 12u);
    everywhere(s("000123"));
    everywhere(s("000777"));
    ASSERT_TRUE(ZmenaCisla(*data, s("000456"), s("000123")));
    for (const CardNumberField& f : cardNumberFields()) {
        EXPECT_EQ(named(f, s("000123")), 0) << f.prefix;
        EXPECT_EQ(named(f, s("000456")), 1) << f.prefix;
        EXPECT_EQ(named(f, s("000777")), 1) << f.prefix;
    }
    EXPECT_TRUE(user.messages.isEmpty());
}

// The tables that store a card number, listed here from the table declarations, so that a table
// the renumbering forgets is found even when the program's own list forgets it too.
TEST_P(MasterData, CardNumberChangeReachesEveryTableListedHere) {
    const std::pair<const char*, const char*> fields[] = {
        {"SOR", "SOR_KAV"}, {"SKL", "SKL_KAV"}, {"DEN", "DEN_KAV"}, {"SKP", "SKL_KAV"},
        {"DEP", "DEN_KAV"}, {"ZAP", "ZAP_KAV"}, {"HKP", "HKP_KAV"}, {"SLK", "SLK_KAV"},
        {"BLO", "BLO_KAV"}, {"OBP", "BLO_KAV"}, {"PRP", "PRP_KAV"}, {"IPL", "IPO_KAV"},
        {"IPS", "IPS_KAV"}, {"IPP", "IPO_KAV"}, {"ISP", "IPS_KAV"}, {"NAP", "NAP_KAV"},
    };
    for (const auto& [prefix, field] : fields) {
        if (qstrcmp(prefix, "SOR") == 0) {
            card(s("000123"));
        } else {
            data->db.insert(prefix, {{QLatin1String(field), s("000123")}});
        }
    }
    ASSERT_TRUE(ZmenaCisla(*data, s("000456"), s("000123")));
    for (const auto& [prefix, field] : fields) {
        const CardNumberField f{prefix, QLatin1String(field)};
        EXPECT_EQ(named(f, s("000123")), 0) << prefix;
        EXPECT_EQ(named(f, s("000456")), 1) << prefix;
    }
}

TEST_P(MasterData, CardNumberChangeRefusedOrRolledBackChangesNothing) {
    everywhere(s("000123"));
    card(s("000999"));
    struct Case {
        const char* to;
        const char* message;
    };
    // A taken number, the card's own number, and a variant left behind under the new number,
    // which fails midway after the catalogue has been renumbered.
    data->db.insert("SKL", {{s("SKL_KAV"), s("000456")}, {s("SKL_IND"), QString()}});
    for (const Case& c :
         {Case{"000999", "Nelze - nové číslo již existuje"},
          Case{"000123", "Nelze - nové číslo již existuje"}, Case{"000456", nullptr}}) {
        user.messages.clear();
        EXPECT_FALSE(ZmenaCisla(*data, s(c.to), s("000123"))) << c.to;
        ASSERT_EQ(user.messages.size(), 1) << c.to;
        if (c.message) {
            EXPECT_EQ(user.messages[0], s(c.message));
        }
        for (const CardNumberField& f : cardNumberFields()) {
            EXPECT_EQ(named(f, s("000123")), 1) << c.to << ' ' << f.prefix;
        }
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM {SOR} WHERE SOR_KAV = ?"), {s("000456")}), 0);
    }
    EXPECT_FALSE(data->db.inTransaction());
}

TEST_P(MasterData, CardNumberChangeWithoutItemStillRenumbersItsRecords) {
    data->db.insert("DEN", {{s("DEN_KAV"), s("000321")}, {s("DEN_DOK"), s("0000000001")}});
    ASSERT_TRUE(ZmenaCisla(*data, s("000654"), s("000321")));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {Den} WHERE DEN_KAV = '000654'")), 1);
}

TEST_P(MasterData, CardWithAMovementIsNotRemoved) {
    struct Case {
        const char* prefix;
        const char* kavField;
        const char* docField;
    };
    for (const Case& c : {Case{"DEN", "DEN_KAV", "DEN_DOK"}, Case{"DEP", "DEN_KAV", "DEN_DOK"},
                          Case{"ZAP", "ZAP_KAV", "ZAP_DOK"}}) {
        everywhere(s("000200"));
        for (const Case& j :
             {Case{"DEN", "DEN_KAV", ""}, Case{"DEP", "DEN_KAV", ""}, Case{"ZAP", "ZAP_KAV", ""}}) {
            data->db.remove(j.prefix, s(j.kavField) + s(" = ?"), {s("000200")});
        }
        data->db.insert(c.prefix, {{s(c.kavField), s("000200")}, {s(c.docField), s("2000000017")}});
        user.messages.clear();
        EXPECT_FALSE(KartaDelete(*data, s("000200"))) << c.prefix;
        EXPECT_EQ(user.messages, QStringList{s("Kartu 000200 nelze odstranit, protože má pohyb "
                                               "na dokladu 2000000017")});
        // Nothing was deleted: one record everywhere, except the journals that were emptied.
        for (const CardNumberField& f : cardNumberFields()) {
            const bool otherJournal =
                qstrcmp(f.prefix, c.prefix) != 0 &&
                (qstrcmp(f.prefix, "DEN") == 0 || qstrcmp(f.prefix, "DEP") == 0 ||
                 qstrcmp(f.prefix, "ZAP") == 0);
            EXPECT_EQ(named(f, s("000200")), otherJournal ? 0 : 1) << c.prefix << ' ' << f.prefix;
            data->db.remove(f.prefix, f.field + s(" = ?"), {s("000200")});
        }
    }
}

TEST_P(MasterData, CardThatNeverMovedIsRemovedWithEverythingNamingIt) {
    card(s("000300"), s("Hřebík"));
    for (const char* ind : {"01", "02", "03"}) {
        data->db.insert("SKL", {{s("SKL_KAV"), s("000300")}, {s("SKL_IND"), s(ind)}});
    }
    for (const CardNumberField& f : cardNumberFields()) {
        if (qstrcmp(f.prefix, "SOR") && qstrcmp(f.prefix, "SKL") && qstrcmp(f.prefix, "DEN") &&
            qstrcmp(f.prefix, "DEP") && qstrcmp(f.prefix, "ZAP")) {
            data->db.insert(f.prefix, {{f.field, s("000300")}});
        }
    }
    everywhere(s("000301"));
    ASSERT_TRUE(KartaDelete(*data, s("000300")));
    EXPECT_EQ(user.messages, QStringList{s("Karta 000300 Hřebík odstraněna ")});
    for (const CardNumberField& f : cardNumberFields()) {
        EXPECT_EQ(named(f, s("000300")), 0) << f.prefix;
        EXPECT_EQ(named(f, s("000301")), 1) << f.prefix;
    }
    user.messages.clear();
    EXPECT_FALSE(KartaDelete(*data, s("000300")));
    EXPECT_TRUE(user.messages.isEmpty());
}

TEST_P(MasterData, DiscontinuedCardsAreRemovedOneMessageEach) {
    user.answers = {UserSeam::Button::Yes};
    EXPECT_EQ(OdstraneniVyrazenychKaret(*data), 0);
    EXPECT_EQ(user.questions.value(0),
              s("Bylo nalezeno 0 karet k odstranění, skutečně odstranit ?"));
    for (const char* kav : {"000401", "000402", "000403"}) {
        card(s(kav));
    }
    data->db.update("SOR", {{s("SOR_OLD"), true}}, s("SOR_KAV <> ?"), {s("000403")});
    data->db.insert("DEN", {{s("DEN_KAV"), s("000402")}, {s("DEN_DOK"), s("0000000009")}});
    user.answers = {UserSeam::Button::Yes};
    EXPECT_EQ(OdstraneniVyrazenychKaret(*data), 1);
    EXPECT_EQ(user.questions.value(1),
              s("Bylo nalezeno 2 karet k odstranění, skutečně odstranit ?"));
    EXPECT_EQ(user.messages,
              (QStringList{s("Karta 000401 000401 odstraněna "),
                           s("Kartu 000402 nelze odstranit, protože má pohyb na dokladu "
                             "0000000009")}));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {SOR}")), 2);
}

TEST_P(MasterData, NewCardGetsItsFirstVariant) {
    QVariantMap v = newCardDefaults(*data);
    EXPECT_EQ(v.value(s("SOR_MJE")).toString(), s("ks"));
    v[s("SOR_KAV")] = s("000501");
    v[s("SOR_NAC")] = s("Šroub M6");
    v[s("SKL_SNC")] = 12.5;
    v[s("SOR_PC1")] = 20.0;
    EXPECT_EQ(NovaKarta(*data, v), s("000501"));
    const auto variants = data->db.select(s("SELECT * FROM {SKL} WHERE SKL_KAV = '000501'"));
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].text(s("SKL_IND")), s("01"));
    EXPECT_DOUBLE_EQ(variants[0].number(s("SKL_SNC")), 12.5);
    EXPECT_EQ(variants[0].text(s("SKL_MEN")), s("CZK"));
    EXPECT_EQ(variants[0].text(s("SKL_POZ")),
              s("Založeno ") + QDate::currentDate().toString(s("dd.MM.yyyy")));
    // A taken number, a short number and an empty name create nothing, silently.
    v[s("SOR_NAC")] = s("Jiný");
    EXPECT_TRUE(NovaKarta(*data, v).isEmpty());
    v[s("SOR_KAV")] = s("00050");
    EXPECT_TRUE(NovaKarta(*data, v).isEmpty());
    v[s("SOR_KAV")] = s("000502");
    v[s("SOR_NAC")] = s("  ");
    EXPECT_TRUE(NovaKarta(*data, v).isEmpty());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {SOR}")), 1);
    EXPECT_TRUE(user.messages.isEmpty());
}

TEST_P(MasterData, AutomaticCardNumbersSkipTakenOnesAndConsumeOnFailedSave) {
    data->settings.isAutoCisSor = true;
    data->db.update("CIS", {{s("CIS_SOR"), s("41")}}, {}, {});
    card(s("000042"));
    QVariantMap v = newCardDefaults(*data);
    v[s("SOR_NAC")] = s("Matice");
    EXPECT_TRUE(NovaKarta(*data, v).isEmpty());  // 000042 is taken: skipped
    EXPECT_EQ(NovaKarta(*data, v), s("000043"));
    v[s("SOR_NAC")] = QString();
    EXPECT_TRUE(NovaKarta(*data, v).isEmpty());  // consumes 000044
    v[s("SOR_NAC")] = s("Podložka");
    EXPECT_EQ(NovaKarta(*data, v), s("000045"));
}

TEST_P(MasterData, CardNumberChecksOfTheEditor) {
    card(s("000600"));
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"00060", "Číslo není šestimístné !"},
                          Case{" 000600 ", "Toto číslo již existuje !"}, Case{"000601", nullptr}}) {
        user.messages.clear();
        EXPECT_EQ(checkNewCardNumber(*data, s(c.text)), c.message == nullptr) << c.text;
        EXPECT_EQ(user.messages.value(0), c.message ? s(c.message) : QString()) << c.text;
    }
}

TEST_P(MasterData, ChangingACardKeepsPricesVatAndNumber) {
    card(s("000700"));
    data->db.update("SOR", {{s("SOR_PC1"), 10.0}, {s("SOR_DAN"), 21.0}}, s("SOR_KAV = ?"),
                    {s("000700")});
    ASSERT_TRUE(ZmenaKarty(*data, s("000700"),
                           {{s("SOR_KAV"), s("000999")},
                            {s("SOR_NAC"), s("Nový název")},
                            {s("SOR_PC1"), 99.0},
                            {s("SOR_DAN"), 12.0},
                            {s("SOR_OLD"), true}}));
    const auto r = data->db.selectOne(s("SELECT * FROM {SOR} WHERE SOR_KAV = '000700'"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(s("SOR_NAC")), s("Nový název"));
    EXPECT_TRUE(r->boolean(s("SOR_OLD")));
    EXPECT_DOUBLE_EQ(r->number(s("SOR_PC1")), 10.0);
    EXPECT_DOUBLE_EQ(r->number(s("SOR_DAN")), 21.0);
}

TEST_P(MasterData, NextVariantNumber) {
    struct Case {
        std::vector<const char*> existing;
        const char* next;
    };
    const Case cases[] = {{{}, "01"},
                          {{"01", "09"}, "10"},
                          {{"120"}, "121"},
                          {{"99", "100"}, "101"},  // "99" is last by key, 100 is highest
                          {{"X1", "05"}, "06"}};
    int n = 0;
    for (const Case& c : cases) {
        const QString kav = QString::number(800000 + n++);
        for (const char* ind : c.existing) {
            data->db.insert("SKL", {{s("SKL_KAV"), kav}, {s("SKL_IND"), s(ind)}});
        }
        EXPECT_EQ(nextVariantNumber(*data, kav), s(c.next)) << c.next;
    }
}

TEST_P(MasterData, NewVariantsOpeningStockCountsAsStock) {
    card(s("000900"));
    QVariantMap v = newVariantDefaults(s("000900"), nextVariantNumber(*data, s("000900")));
    v[s("SKL_POC")] = 5.0;
    v[s("SKL_SNC")] = 3.0;
    ASSERT_TRUE(NovaVarianta(*data, v));
    EXPECT_FALSE(NovaVarianta(*data, v));  // the same number again
    EXPECT_EQ(user.messages, QStringList{s("Toto číslo již existuje !")});
    EXPECT_DOUBLE_EQ(
        data->db.scalar(s("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = '000900'")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(
        data->db.scalar(s("SELECT SOR_STA FROM {SOR} WHERE SOR_KAV = '000900'")).toDouble(), 5.0);
}

TEST_P(MasterData, CustomersAndSuppliersShareTheirCounter) {
    data->db.update("CIS", {{s("CIS_ODB"), 7.0}}, {}, {});
    QVariantMap c = newCustomerDefaults(*data, true);
    EXPECT_EQ(c.value(s("EXT_POB")).toString(), s("0001"));
    c[s("EXT_NAC")] = s("Železářství Novák");
    c[s("EXT_ULI")] = s("Dlouhá 5");
    c[s("EXT_CEN")] = s("B");
    c[s("EXT_SPL")] = 21.0;
    EXPECT_EQ(NovyOdberatel(*data, c), s("0000008"));
    EXPECT_EQ(issueSupplierCode(*data), s("000009"));
    EXPECT_EQ(NovyOdberatel(*data, c), s("0000010"));
    ASSERT_TRUE(
        ZapisDodavatele(*data, {{s("DOD_KOD"), s("000009")}, {s("DOD_NAC"), s("Dodo")}}, true));
    EXPECT_EQ(data->db.scalar(s("SELECT DOD_JED FROM {DOD} WHERE DOD_KOD = '000009'")).toString(),
              s("0001"));

    const auto branch =
        data->db.selectOne(s("SELECT * FROM {EXP} WHERE POS_HLA = '0000008' AND POS_KOD = '001'"));
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->text(s("POS_FIR")), s("Železářství Novák"));
    EXPECT_EQ(branch->text(s("POS_ULI")), s("Dlouhá 5"));
    EXPECT_EQ(branch->text(s("POS_CEN")), s("B"));
    EXPECT_DOUBLE_EQ(branch->number(s("POS_SPL")), 21.0);
    EXPECT_EQ(data->db.scalar(s("SELECT EXT_CIS FROM {EXT} WHERE EXT_KOD = '0000008'")).toInt(), 1);
    QVariantMap b = newBranchDefaults(*data, s("0000008"));
    EXPECT_EQ(b.value(s("POS_CEN")).toString(), s("B"));
    EXPECT_TRUE(NovaPobocka(*data, s("0000008"), b).isEmpty());  // no delivery place
    b[s("POS_FIR")] = s("Sklad Brno");
    EXPECT_EQ(NovaPobocka(*data, s("0000008"), b), s("002"));

    // An empty name writes nothing and consumes no number.
    c[s("EXT_NAC")] = s(" ");
    EXPECT_TRUE(NovyOdberatel(*data, c).isEmpty());
    EXPECT_EQ(user.messages, QStringList{s("Název firmy je prázdný !!!")});
    EXPECT_EQ(issueSupplierCode(*data), s("000011"));
}

TEST_P(MasterData, SavingACustomerStampsThisUnitAndKeepsItsNumbers) {
    QVariantMap c = newCustomerDefaults(*data, false);
    EXPECT_FALSE(c.contains(s("EXT_POR")));  // the pick list's new customer has no stamps
    c[s("EXT_NAC")] = s("Gama");
    const QString kod = NovyOdberatel(*data, c);
    data->db.update("EXT", {{s("EXT_POB"), s("0002")}}, s("EXT_KOD = ?"), {kod});
    ASSERT_TRUE(ZmenaOdberatele(*data, kod,
                                {{s("EXT_NAC"), s("Gama 2")},
                                 {s("EXT_KOD"), s("9999999")},
                                 {s("EXT_CIS"), 7},
                                 {s("EXT_KAL_A"), true}}));
    const auto r = data->db.selectOne(s("SELECT * FROM {EXT} WHERE EXT_KOD = ?"), {kod});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(s("EXT_POB")), s("0001"));
    EXPECT_EQ(r->text(s("EXT_NAC")), s("Gama 2"));
    EXPECT_EQ(r->integer(s("EXT_CIS")), 1);
    EXPECT_EQ(r->date(s("EXT_AKT")), QDate::currentDate());
    EXPECT_FALSE(r->date(s("EXT_POR")).isValid());
    EXPECT_FALSE(ZmenaOdberatele(*data, kod, {{s("EXT_NAC"), QString()}}));

    const struct {
        const char *ico, *dic, *expected;
    } cases[] = {{"12345678", "", "CZ12345678"},
                 {"12345678", "SK999", "SK999"},
                 {"", "", ""},
                 {" 87654321 ", " ", "CZ87654321"}};
    for (const auto& c : cases) {
        EXPECT_EQ(dicFromIco(s(c.ico), s(c.dic)).trimmed(), s(c.expected)) << c.ico;
    }
}

TEST_P(MasterData, CodeListEntries) {
    const CodeList& groups = *codeList("SSK");
    EXPECT_FALSE(ZapisKodu(*data, groups, {}, {{s("SSK_SKU"), s("AB")}}));
    EXPECT_TRUE(ZapisKodu(*data, groups, {}, {{s("SSK_SKU"), s("ZZ1")}, {s("SSK_NAC"), s("X")}}));
    EXPECT_FALSE(ZapisKodu(*data, groups, {}, {{s("SSK_SKU"), s("ZZ1")}}));
    EXPECT_EQ(user.messages, QStringList{s("Tento kód již existuje !")});
    EXPECT_TRUE(
        ZapisKodu(*data, groups, s("ZZ1"), {{s("SSK_SKU"), s("ZZ1")}, {s("SSK_NAC"), s("Y")}}));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {SSK} WHERE SSK_SKU = 'ZZ1' AND SSK_NAC = 'Y'")), 1);

    data->db.update("CIS", {{s("CIS_KAL"), 9}}, {}, {});
    EXPECT_EQ(NovyTypKalkulace(*data, {{s("KAL_NAC"), s("Marže")}}), s("010"));

    user.messages.clear();
    data->db.insert("FIN", {{s("FIN_TYP"), s("U01")}, {s("FIN_KOE"), 1}});
    data->db.insert("FIN", {{s("FIN_TYP"), s("U02")}, {s("FIN_KOE"), -1}});
    data->db.insert("PLA", {{s("PLA_TYP"), s("U01")}});
    EXPECT_FALSE(SmazaniFinOperace(*data, s("U01")));
    EXPECT_EQ(user.messages, QStringList{s("Nelze vymazat - použito v pokladně !")});
    EXPECT_TRUE(SmazaniFinOperace(*data, s("U02")));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {FIN} WHERE FIN_TYP IN ('U01', 'U02')")), 1);
}

TEST_P(MasterData, NamesFollowTheCzechAlphabetKeysTheirBytes) {
    const char* names[] = {"Chata", "hrad", "Cukr", "Čaj", "Ivan", "Hrad", "cukr", "Řepa", "Rak"};
    int n = 0;
    for (const char* name : names) {
        card(QStringLiteral("00%1").arg(1000 + n++), s(name));
    }
    card(s("A00001"), s("Zed"));
    card(s("a00001"), s("Zeď"));
    QStringList byName;
    for (const Record& r : data->db.select(s("SELECT SOR_NAC FROM {SOR} ORDER BY ") +
                                           data->db.nameOrder(s("SOR_NAC")))) {
        byName << r.text(s("SOR_NAC"));
    }
    EXPECT_EQ(byName, (QStringList{s("cukr"), s("Cukr"), s("Čaj"), s("hrad"), s("Hrad"), s("Chata"),
                                   s("Ivan"), s("Rak"), s("Řepa"), s("Zed"), s("Zeď")}));
    EXPECT_EQ(data->db
                  .scalar(s("SELECT SOR_KAV FROM {SOR} WHERE SOR_KAV >= 'A' ORDER BY SOR_KAV "
                            "LIMIT 1"))
                  .toString(),
              s("A00001"));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM {SOR} WHERE SOR_KAV BETWEEN '000000' AND 'Z99999'")),
              10);
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterData, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

}  // namespace
