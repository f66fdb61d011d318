#include "core/company/Company.h"

#include "core/config/TData.h"

namespace zborn {

bool unitExists(TData& d, const QString& code) {
    return d.db
        .selectOne(QStringLiteral("SELECT ORG_KOD FROM {ORG} WHERE ORG_KOD = ?"), {code},
                   "unitExists")
        .has_value();
}

QString newUnitCodeError(TData& d, const QString& code) {
    const QString kod = code.trimmed();
    if (kod.size() != 4) {
        return QStringLiteral("Číslo pobočky musí být 4 místné !");
    }
    if (unitExists(d, kod)) {
        return QStringLiteral("Toto číslo je již použito !");
    }
    return {};
}

void saveUnit(TData& d, QVariantMap values, bool isNew) {
    const QString kod = values.value(QStringLiteral("ORG_KOD")).toString().trimmed();
    values.insert(QStringLiteral("ORG_CEN"),
                  values.value(QStringLiteral("ORG_CEN")).toString().toUpper());
    if (isNew) {
        values.insert(QStringLiteral("ORG_KOD"), kod);
        d.db.insert("ORG", values, "saveUnit");
        return;
    }
    values.remove(QStringLiteral("ORG_KOD"));
    d.db.update("ORG", values, QStringLiteral("ORG_KOD = ?"), {kod}, "saveUnit");
}

void savePrinterChoice(TData& d, int mainPrinter, int receiptPrinter) {
    d.db.update(
        "VLA",
        {{QStringLiteral("VLA_PR1"), mainPrinter}, {QStringLiteral("VLA_PR2"), receiptPrinter}}, {},
        {}, "savePrinterChoice");
    d.settings.hlavniTiskarna = mainPrinter;
    d.settings.paragonovaTiskarna = receiptPrinter;
    d.ZapisNastaveniTiskaren();
}

}  // namespace zborn
