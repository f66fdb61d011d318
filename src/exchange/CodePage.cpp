#include "exchange/CodePage.h"

#include <iconv.h>
#include <QHash>
#include <QStringDecoder>
#include <array>
#include <cerrno>

namespace zborn {

namespace {

// Converts with iconv; nothing on any conversion error.
std::optional<QByteArray> convert(const QByteArray& bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        return std::nullopt;
    }
    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

struct Cp1250 {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, uchar> toByte;

    Cp1250() {
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const auto utf8 = convert(one, "WINDOWS-1250", "UTF-8");
            const QString c = utf8 ? QString::fromUtf8(*utf8) : QString();
            toUnicode[size_t(b)] = c.size() == 1 ? c.at(0).unicode() : char16_t(0xFFFD);
            if (c.size() == 1) {
                toByte.insert(c.at(0).unicode(), uchar(b));
            }
        }
    }
};

const Cp1250& table() {
    static const Cp1250 t;
    return t;
}

}  // namespace

QChar fromCp1250(uchar byte) {
    return QChar(table().toUnicode[byte]);
}

std::optional<uchar> toCp1250(QChar c) {
    const auto& map = table().toByte;
    const auto it = map.constFind(c.unicode());
    if (it == map.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

std::optional<QByteArray> legacyToUtf8(const QByteArray& bytes, const QByteArray& codePage) {
    const QByteArray name = codePage.trimmed().toUpper();
    if (name == "WINDOWS-1250" || name == "CP1250") {
        // The five bytes the code page leaves unassigned would stop iconv; older files only
        // hold them by accident, so they become U+FFFD like any unreadable character.
        QString text;
        text.reserve(bytes.size());
        for (const char c : bytes) {
            text.append(fromCp1250(uchar(c)));
        }
        return text.toUtf8();
    }
    return convert(bytes, name.constData(), "UTF-8");
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace zborn
