// Any bytes through the exchange file reader as each of the four types, and every value of what
// it accepts through the typed reading an import does.

#include <cstddef>
#include <cstdint>

#include "exchange/ExchangeXml.h"

using namespace zborn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& type : {kTypeVyd, kTypeSor, kTypeDod, kTypePrc}) {
        ExchangeFile f;
        QString error;
        if (!readExchangeFile(bytes, type, &f, &error)) {
            continue;
        }
        for (const ExchangeItem& item : f.items) {
            QList<Attributes> all = item.variants;
            all.prepend(item.values);
            for (const Attributes& a : all) {
                ValueReader r("POLOZKA", a);
                for (const auto& [key, value] : a.entries()) {
                    const QByteArray name = key.toLatin1();
                    r.number(name.constData());
                    r.date(name.constData());
                    decodeText(encodeText(value));
                }
            }
        }
    }
    return 0;
}
