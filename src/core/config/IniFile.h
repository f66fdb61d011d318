#pragma once
// A plain INI file read and written line by line, so that writing one key keeps every other line,
// comment and order of the file as the user left it.

#include <QString>
#include <QStringList>
#include <optional>

namespace zborn {

class IniFile {
public:
    // False when the file is missing or unreadable.
    bool load(const QString& path);
    const QString& path() const { return path_; }

    // The raw text after "=", untrimmed; sections and keys compare without regard to case.
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the file atomically; false when it cannot be written.
    bool save() const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QString path_;
    QStringList lines_;
};

}  // namespace zborn
