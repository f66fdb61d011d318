#pragma once
// The XML exchange files between units and with suppliers: a writer that keeps the fixed byte
// layout other units read (declaration, root, CRLF and two blanks per level, attributes only,
// names coded through Windows-1250), the value formats, and a reader that takes a whole file
// into memory and checks its type and version before anything is written.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <string>

class QIODevice;

namespace zborn {

// The four file types.
inline const QString kTypeVyd = QStringLiteral("Vyd");
inline const QString kTypeSor = QStringLiteral("Sor");
inline const QString kTypeDod = QStringLiteral("Dod");
inline const QString kTypePrc = QStringLiteral("Prc");

// Names and notes: every character but the blank, '"', ',', '-', '/', digits, '<', '=', '>' and
// the letters A-Z, a-z becomes "&#x" + its Windows-1250 byte in two upper-case hex digits + ";"
// (a character the code page lacks is coded as '?'). The XML escape follows on writing.
QString encodeText(const QString& text);
// Undoes encodeText on an unescaped value and trims it.
QString decodeText(const QString& value);
// The XML escape of an attribute value: < > ' " &.
QString escapeValue(const QString& value);

// "%10.2f" trimmed, with the decimal comma and ties rounded on the decimal value.
QString fixedText(double value, int decimals);
// A number as the regional settings show it: the shortest text, decimal comma.
QString numberText(double value);
// "dd.mm.yyyy"; empty for no date.
QString dateText(const QDate& date);
QString yesNo(bool value);      // "Ano" / "Ne"
QString trueFalse(bool value);  // "True" / "False"

/*
 * The writer: every start and end tag of an element on a new line (CRLF and two blanks per
 * level), attributes in the order they are written, no element self-closed, no line break after
 * the last end tag. The output collects in memory; with a sink it is handed on in large pieces
 * (a file that appears whole only when its writer commits it).
 */
class ExchangeWriter {
public:
    explicit ExchangeWriter(QIODevice* sink = nullptr);

    void declaration();
    // The root "<DOKLAD TYP="xxx"  VERZE="1.00" >", written as it stands.
    void root(const QString& type);
    void open(const char* name);
    void attribute(const char* name, const QString& value);
    void closeStart();
    void end(const char* name);
    // An element with its attributes and its end tag.
    void element(const char* name, const QList<std::pair<const char*, QString>>& attributes);

    // What is not yet handed to the sink (everything without a sink).
    QByteArray bytes() const { return QByteArray(out_.data(), qsizetype(out_.size())); }
    // Hands the collected bytes to the sink; false on a write error.
    bool flush();

private:
    void newLine();
    void maybeFlush();

    QIODevice* sink_ = nullptr;
    // A plain buffer: the output is made of many short pieces, each appended in place.
    std::string out_;
    int depth_ = 0;
    bool failed_ = false;
};

// Writes the bytes as the file, replacing an existing one only once they are all on disk
// (a temporary file in the same folder, then renamed). False with the reason on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// One item of a file: the POLOZKA's attributes (Vyd, Dod, Prc) or its KARTA's (Sor) with the
// VARIANTA elements of its VARIANTY. Text values are unescaped and trimmed; names and notes
// decoded.
// A few attributes an element: kept in file order and looked up by a short scan, which costs
// less than a map's nodes on files of many thousand items.
class Attributes {
public:
    // Empty when the attribute is missing.
    QString value(QLatin1StringView name) const { return find(name); }
    QString value(QStringView name) const { return find(name); }
    bool contains(QLatin1StringView name) const { return at(name) >= 0; }
    bool contains(QStringView name) const { return at(name) >= 0; }
    void insert(const QString& name, const QString& value);
    qsizetype size() const { return list_.size(); }
    // Name and value pairs in file order.
    const QList<std::pair<QString, QString>>& entries() const { return list_; }
    void reserve(qsizetype n) { list_.reserve(n); }

private:
    template <typename Name>
    qsizetype at(Name name) const {
        for (qsizetype i = 0; i < list_.size(); ++i) {
            if (list_.at(i).first == name) {
                return i;
            }
        }
        return -1;
    }
    template <typename Name>
    QString find(Name name) const {
        const qsizetype i = at(name);
        return i < 0 ? QString() : list_.at(i).second;
    }

    QList<std::pair<QString, QString>> list_;
};
struct ExchangeItem {
    Attributes values;
    QList<Attributes> variants;
};

struct ExchangeFile {
    QString type, version;
    Attributes header;
    QList<ExchangeItem> items;
};

// The messages of a file that cannot be taken.
QString damagedFileMessage();  // "Soubor poškozen, nebo špatný formát."
QString wrongFormatMessage();  // "Neplatný formát dat nebo jiná verze exportu ;"
QString attributeProblem(const QString& element, const QString& attribute, const QString& value);

// Reads a whole file of the expected type: UTF-8, raw Windows-1250 bytes under a UTF-8
// declaration (files of older installations), or any code page the declaration names. The
// type and version are checked at the root's start. False with the message.
bool readExchangeFile(const QByteArray& bytes, const QString& expectedType, ExchangeFile* file,
                      QString* error);

// Typed values of an item with the first problem remembered ("Problem ELEMENT …").
class ValueReader {
public:
    ValueReader(const char* element, const Attributes& values) : element_(element), v_(values) {}
    QString text(const char* name) const { return v_.value(QLatin1String(name)); }
    // Empty: 0. Comma or point decimals.
    double number(const char* name);
    // "dd.mm.yyyy"; empty: no date.
    QDate date(const char* name);
    // True for `yes` ("Ano", "True"), false for anything else.
    bool flag(const char* name, const char* yes) const;
    const QString& problem() const { return problem_; }

private:
    void fail(const char* name);

    const char* element_;
    const Attributes& v_;
    QString problem_;
};

}  // namespace zborn
