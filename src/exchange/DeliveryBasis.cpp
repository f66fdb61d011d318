#include "exchange/DeliveryBasis.h"

#include <QDir>
#include <QFileInfo>

#include <shapefil.h>

#include "core/config/TData.h"
#include "goods/GoodsDocuments.h"
#include "goods/GoodsImport.h"

namespace zborn {

namespace {

const char* const kFileName = "Pod0000.dbf";

// Closes the dBase file whatever happens.
class DbfFile {
public:
    explicit DbfFile(const QString& path)
        : h_(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
    ~DbfFile() {
        if (h_) {
            DBFClose(h_);
        }
    }
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;
    DBFHandle handle() const { return h_; }

private:
    DBFHandle h_;
};

QString text(DBFHandle h, int record, int field) {
    if (DBFIsAttributeNULL(h, record, field)) {
        return {};
    }
    const char* value = DBFReadStringAttribute(h, record, field);
    return value ? QString::fromLatin1(value).trimmed() : QString();
}

}  // namespace

std::optional<QList<DeliveryBasisLine>> readDeliveryBasis(const QString& file, const QString& basis,
                                                          QString* error) {
    const DbfFile dbf(file);
    DBFHandle h = dbf.handle();
    if (!h) {
        *error = QStringLiteral("Soubor ") + QDir::toNativeSeparators(file) +
                 QStringLiteral(" nelze přečíst.");
        return std::nullopt;
    }
    int fields[4];
    const char* const names[4] = {"POD_KAV", "POD_IND", "POD_KSD", "POD_PCD"};
    for (int i = 0; i < 4; ++i) {
        fields[i] = DBFGetFieldIndex(h, names[i]);
        if (fields[i] < 0) {
            *error = QStringLiteral("Soubor ") + QDir::toNativeSeparators(file) +
                     QStringLiteral(" nemá pole ") + QLatin1String(names[i]) + u'.';
            return std::nullopt;
        }
    }
    const QString wanted = basis.trimmed().toUpper();
    QList<DeliveryBasisLine> lines;
    const int count = DBFGetRecordCount(h);
    for (int r = 0; r < count; ++r) {
        if (DBFIsRecordDeleted(h, r) || text(h, r, fields[3]).toUpper() != wanted) {
            continue;
        }
        DeliveryBasisLine line;
        line.kav = text(h, r, fields[0]);
        line.ind = text(h, r, fields[1]);
        line.quantity =
            DBFIsAttributeNULL(h, r, fields[2]) ? 0 : DBFReadDoubleAttribute(h, r, fields[2]);
        lines.append(line);
    }
    return lines;
}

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
