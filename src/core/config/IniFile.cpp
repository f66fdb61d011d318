#include "core/config/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace zborn {

namespace {

bool isSectionLine(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        if (name) {
            *name = t.mid(1, t.size() - 2).trimmed();
        }
        return true;
    }
    return false;
}

}  // namespace

bool IniFile::load(const QString& path) {
    path_ = path;
    lines_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = text.split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty()) {
        lines_.removeLast();
    }
    return true;
}

int IniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (isSectionLine(line, nullptr)) {
            break;
        }
        const QString t = line.trimmed();
        if (t.startsWith(u';') || t.startsWith(u'#')) {
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int s = findSection(section);
    if (s < 0) {
        return std::nullopt;
    }
    const int k = findKey(s, key);
    if (k < 0) {
        return std::nullopt;
    }
    const QString& line = lines_[k];
    return line.mid(line.indexOf(u'=') + 1);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    int s = findSection(section);
    if (s < 0) {
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        s = int(lines_.size()) - 1;
    }
    const QString line = key + QLatin1Char('=') + value;
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = line;
        return;
    }
    int at = s + 1;
    while (at < lines_.size() && !isSectionLine(lines_[at], nullptr)) {
        ++at;
    }
    // Keep blank lines that separate sections after the new key.
    while (at > s + 1 && lines_[at - 1].trimmed().isEmpty()) {
        --at;
    }
    lines_.insert(at, line);
}

bool IniFile::save() const {
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString& line : lines_) {
        f.write(line.toUtf8());
        f.write("\n");
    }
    return f.commit();
}

}  // namespace zborn
