// Any bytes as the delivery basis table Pod0000.dbf.

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "exchange/DeliveryBasis.h"

using namespace zborn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pod0000.dbf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    QString error;
    readDeliveryBasis(path, QStringLiteral("K-7"), &error);
    return 0;
}
