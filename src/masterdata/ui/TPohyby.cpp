#include "masterdata/ui/TPohyby.h"

#include <QButtonGroup>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "masterdata/ui/THledej.h"

namespace zborn {

namespace {

std::vector<GridColumn> fieldColumns(std::initializer_list<const char*> fields) {
    std::vector<GridColumn> out;
    for (const char* f : fields) {
        out.push_back({QString::fromLatin1(f), {}});
    }
    return out;
}

const QString kByDate = QStringLiteral("ORDER BY DEN_DAT, DEN_RAD");

}  // namespace

TPohybySkladu::TPohybySkladu(TData& data, QWidget* parent)
    : OverviewDialog(data, QStringLiteral("Přehled pohybů skladu"), parent) {
    setTable("DEN",
             fieldColumns({"DEN_DAT", "DEN_KDY", "DEN_KAV", "DEN_IND", "DEN_DOK", "DEN_OPE",
                           "DEN_KUS", "DEN_HNC", "DEN_HPC", "DEN_DAN", "DEN_REF", "DEN_ZAS"}),
             kByDate);
    setHeightKind(12);
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), [this]() { searchDialog(); });
}

void TPohybySkladu::hledej(Hledani how, const QString& typed) {
    const QString text = typed.trimmed();
    QString order;
    QString where;
    QVariantList binds;
    switch (how) {
        case Hledani::Doklad:
            order = QStringLiteral("ORDER BY DEN_DOK, DEN_KAV, DEN_IND, DEN_RAD");
            // A full document number is found exactly, a shorter one at or after it.
            where =
                text.size() == 10 ? QStringLiteral("DEN_DOK = ?") : QStringLiteral("DEN_DOK >= ?");
            binds << text;
            break;
        case Hledani::Datum: {
            order = kByDate;
            where = QStringLiteral("DEN_DAT >= ?");
            binds << QDate::fromString(text, QStringLiteral("d.M.yyyy")).toString(Qt::ISODate);
            break;
        }
        case Hledani::Karta:
            order = QStringLiteral("ORDER BY DEN_KAV, DEN_IND, DEN_RAD");
            if (text.size() <= 6) {
                where = QStringLiteral("DEN_KAV = ?");
                binds << text;
            } else {
                where = QStringLiteral("DEN_KAV = ? AND DEN_IND = ?");
                binds << text.left(6) << text.mid(6);
            }
            break;
    }
    if (data().db.engine() == Engine::Postgres && how == Hledani::Datum) {
        where = QStringLiteral("DEN_DAT >= CAST(? AS date)");
    }
    seek(order, where, binds, QStringLiteral("DEN_RAD"));
}

void TPohybySkladu::searchDialog() {
    SearchRequest request;
    if (askSearch(this,
                  {QStringLiteral("Hledej dle čísla dokladu"),
                   QStringLiteral("Hledej datum skladového pohybu"),
                   QStringLiteral("Hledej číslo karty")},
                  0, &request)) {
        hledej(static_cast<Hledani>(request.choice), request.text);
    }
}

void skladovaKartaVarianty(TData& d, QWidget* parent, const QString& kav, const QString& ind) {
    OverviewDialog dlg(d, QStringLiteral("Skladová karta varianty"), parent);
    dlg.setTable("DEN",
                 fieldColumns({"DEN_DAT", "DEN_DOK", "DEN_OPE", "DEN_KUS", "DEN_HPC", "DEN_ZAS",
                               "DEN_HNC", "DEN_DAN", "DEN_REF", "DEN_POZ", "DEN_PRN"}),
                 QStringLiteral("WHERE DEN_KAV = ? AND DEN_IND = ? ORDER BY DEN_KAV, DEN_IND, "
                                "DEN_RAD"),
                 {kav, ind});
    dlg.exec();
}

void preceneniKarty(TData& d, QWidget* parent, const QString& kav, const QString& ind) {
    OverviewDialog dlg(d, QStringLiteral("Přehled přecenění karty"), parent);
    dlg.setTable("PRP",
                 fieldColumns({"PRP_DAT", "PRP_DO1", "PRP_KUS", "PRP_ZNC", "PRP_ZPC", "PRP_NS1",
                               "PRP_NC1", "PRP_PS1", "PRP_PC1", "PRP_PS2", "PRP_PC2", "PRP_PS3",
                               "PRP_PC3", "PRP_PS4", "PRP_PC4", "PRP_PS6", "PRP_PS5", "PRP_PC5",
                               "PRP_PC6", "PRP_PS7", "PRP_PC7", "PRP_REF", "PRP_DPH", "PRP_KDY"}),
                 QStringLiteral("WHERE PRP_KAV = ? AND PRP_IND = ? AND PRP_DO1 BETWEEN "
                                "'0000000000' AND 'ZZZZZZZZZZ' ORDER BY PRP_KAV, PRP_IND, PRP_DO1"),
                 {kav, ind});
    dlg.exec();
}

}  // namespace zborn
