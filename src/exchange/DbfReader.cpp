// Reading delivery lines from a dBase table, kept apart from the session so that it can be
// tried on any bytes alone.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include <shapefil.h>

#include "core/money/Limits.h"
#include "exchange/DeliveryBasis.h"

namespace zborn {

namespace {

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

// The end-of-file mark (0x1A) a dBase writer may put after the last record.
bool endsWithMark(QFile& f, qint64 size) {
    char last = 0;
    const qint64 at = f.pos();
    const bool mark = f.seek(size - 1) && f.getChar(&last) && last == '\x1a';
    f.seek(at);
    return mark;
}

// The header of a dBase table agrees with itself and with the file's size, so that the reader
// never walks past what is there (a damaged or foreign file is refused before it is read).
bool plausibleTable(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return true;  // the reader says why it cannot open it
    }
    const qint64 size = f.size();
    const QByteArray head = f.read(32);
    if (head.size() < 32) {
        return false;
    }
    const auto u16 = [&](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
    const qint64 records = qint64(uchar(head[4])) | qint64(uchar(head[5])) << 8 |
                           qint64(uchar(head[6])) << 16 | qint64(uchar(head[7])) << 24;
    const int headerLength = u16(8);
    const int recordLength = u16(10);
    // The records fill the file exactly, an end-of-file mark after them or not: a file cut short
    // or with more records than its header counts would lose lines unseen.
    const qint64 expected = headerLength + records * recordLength;
    if (headerLength < 33 || headerLength > size || recordLength < 1 ||
        (size != expected && !(size == expected + 1 && endsWithMark(f, size)))) {
        return false;
    }
    const QByteArray descriptors = f.read(headerLength - 32);
    int fieldsLength = 0;
    int fields = 0;
    for (int at = 0; at + 32 <= descriptors.size() && descriptors[at] != '\r'; at += 32) {
        fieldsLength += uchar(descriptors[at + 16]);
        ++fields;
    }
    return fields > 0 && fieldsLength + 1 <= recordLength;
}

}  // namespace

std::optional<QList<DeliveryBasisLine>> readDeliveryBasis(const QString& file, const QString& basis,
                                                          QString* error, qint64 limit) {
    if (const QString fault = importSizeFault(file, QFileInfo(file).size(), limit);
        !fault.isEmpty()) {
        *error = fault;
        return std::nullopt;
    }
    if (!plausibleTable(file)) {
        *error = QStringLiteral("Soubor ") + QDir::toNativeSeparators(file) +
                 QStringLiteral(" není platná tabulka dBase.");
        return std::nullopt;
    }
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
        line.quantity = DBFIsAttributeNULL(h, r, fields[2])
                            ? std::nan("")
                            : DBFReadDoubleAttribute(h, r, fields[2]);
        if (const QString fault = quantityFault(line.quantity); !fault.isEmpty()) {
            *error = QStringLiteral(
                         "Záznam %1 souboru %2, karta %3/%4, POD_KSD=\"%5\": %6. Soubor "
                         "nelze přijmout.")
                         .arg(r + 1)
                         .arg(QDir::toNativeSeparators(file), line.kav, line.ind,
                              text(h, r, fields[2]), fault);
            return std::nullopt;
        }
        lines.append(line);
    }
    return lines;
}

}  // namespace zborn
