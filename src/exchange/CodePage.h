#pragma once
// Windows-1250, the code page of older exchange files and of the "&#xHH;" codes in their names,
// and any other legacy code page a file may declare, through iconv.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace zborn {

// The character of a Windows-1250 byte (U+FFFD for the five unassigned bytes).
QChar fromCp1250(uchar byte);
// The Windows-1250 byte of a character; nothing when the code page lacks it.
std::optional<uchar> toCp1250(QChar c);

// Bytes of a legacy code page as UTF-8; nothing when iconv does not know the code page or the
// bytes are not valid in it.
std::optional<QByteArray> legacyToUtf8(const QByteArray& bytes, const QByteArray& codePage);

// True when the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray& bytes);

}  // namespace zborn
