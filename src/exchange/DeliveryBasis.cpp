#include "exchange/DeliveryBasis.h"

#include <QDir>
#include <QFileInfo>

#include "core/config/TData.h"
#include "goods/GoodsDocuments.h"
#include "goods/GoodsImport.h"

namespace zborn {

namespace {

const char* const kFileName = "Pod0000.dbf";

}  // namespace

QString deliveryBasisFile(TData& d) {
    const QDir folder(QDir::fromNativeSeparators(d.settings.cestaImport));
    const QString exact = folder.filePath(QLatin1String(kFileName));
    if (QFileInfo::exists(exact)) {
        return exact;
    }
    // A file copied from another system may carry its name in other case.
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (name.compare(QLatin1String(kFileName), Qt::CaseInsensitive) == 0) {
            return folder.filePath(name);
        }
    }
    return exact;
}

bool importDeliveryBasis(TData& d, DocumentHeader& h, const QString& basis) {
    const QString number = basis.trimmed().toUpper();
    if (h.HLA_ODB.trimmed().isEmpty()) {
        d.user().message(QStringLiteral("Není zadán odběratel"));
        return false;
    }
    if (!h.isNew()) {
        d.user().message(QStringLiteral("Podklady dodávky lze načíst jen do nové příjemky."));
        return false;
    }
    const QString file = deliveryBasisFile(d);
    if (!QFileInfo::exists(file)) {
        QString folder =
            QDir::toNativeSeparators(QDir::fromNativeSeparators(d.settings.cestaImport));
        while (folder.endsWith(u'/') || folder.endsWith(u'\\')) {
            folder.chop(1);
        }
        d.user().message(QStringLiteral("Soubor ") + folder + QStringLiteral("/Pod0000.dbf") +
                         QStringLiteral(" nebyl nalezen "));
        return false;
    }
    QString error;
    const auto lines = readDeliveryBasis(file, number, &error);
    if (!lines) {
        d.user().message(error);
        return false;
    }
    if (lines->isEmpty()) {
        d.user().message(QStringLiteral("Podklady dodávky ") + number +
                         QStringLiteral(" nebyly nalezeny."));
        return false;
    }
    QList<GoodsImportLine> posted;
    for (const DeliveryBasisLine& line : *lines) {
        if (!goodsLine(d, line.kav, line.ind, line.quantity)) {
            d.user().message(QStringLiteral("Karta ") + line.kav + u'/' + line.ind +
                             QStringLiteral(" není v sortimentu "));
            return false;
        }
        posted.append({line.kav, line.ind, line.quantity, std::nullopt, std::nullopt});
    }
    if (!postWholeGoodsDocument(d, supplierReceiptKind(), h, posted, &error)) {
        d.user().message(error);
        return false;
    }
    return true;
}

}  // namespace zborn
