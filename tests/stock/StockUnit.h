#pragma once
// A session on a fresh unit for the tests of documents and prices, with the item and journal
// records that the tests write directly.

#include "support/Fixture.h"

namespace zborn::test {

inline const QString kDoc = QStringLiteral("2300000001");

class StockUnit : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        createUnit(QStringLiteral("0001"));
        data = startSession(user);
    }

    TData& d() { return *data; }

    void item(const QString& kav, const QString& group = QStringLiteral("001")) {
        d().db.insert("SOR", {{QStringLiteral("SOR_KAV"), kav},
                              {QStringLiteral("SOR_NAC"), QStringLiteral("Zboží ") + kav},
                              {QStringLiteral("SOR_SKU"), group},
                              {QStringLiteral("SOR_SKL"), true}});
    }

    void journal(const QString& kav, const QString& ind, const char* ope, double kus, double hpc,
                 double hnc, double dan, const QString& doc = kDoc) {
        d().db.insert("DEN", {{QStringLiteral("DEN_DOK"), doc},
                              {QStringLiteral("DEN_KAV"), kav},
                              {QStringLiteral("DEN_IND"), ind},
                              {QStringLiteral("DEN_OPE"), QLatin1String(ope)},
                              {QStringLiteral("DEN_KUS"), kus},
                              {QStringLiteral("DEN_HPC"), hpc},
                              {QStringLiteral("DEN_HNC"), hnc},
                              {QStringLiteral("DEN_DAN"), dan}});
    }
};

}  // namespace zborn::test
