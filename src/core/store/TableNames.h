#pragma once
// The session's table names: per-unit tables take the unit's suffix, shared tables end in "0000",
// and the record-lock and commission-split tables keep their fixed names.

#include <QString>

namespace zborn {

class TableNames {
public:
    explicit TableNames(QString suffix = QStringLiteral("0001")) : suffix_(std::move(suffix)) {}
    const QString& suffix() const { return suffix_; }
    void setSuffix(const QString& suffix) { suffix_ = suffix; }
    // By the three-letter prefix (any case); an unknown prefix throws std::out_of_range.
    QString name(QStringView prefix) const;
    QString name(const char* prefix) const { return name(QString::fromLatin1(prefix)); }
    // Replaces every "{SOR}" in a statement with the session's name of that table.
    QString expand(const QString& text) const;

private:
    QString suffix_;
};

}  // namespace zborn
