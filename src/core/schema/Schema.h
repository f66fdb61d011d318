#pragma once
// The declared layout of every stored table: fields with type, width, caption and display format,
// calculated fields as SQL expressions, and the named indexes. DDL, grids and width cuts use it.

#include <QString>
#include <QStringView>
#include <vector>

namespace zborn {

enum class FieldType { Text, Float, Int16, Int32, AutoInc, Date, Time, DateTime, Boolean };

// How a table's name is formed (the prefix plus the unit's suffix, "0000", or a fixed name).
enum class Naming { PerUnit, Shared, Fixed };

struct FieldDef {
    const char* name;
    FieldType type;
    int width;            // characters, text fields only
    const char* caption;  // UTF-8
    const char* display;
    const char* calc = nullptr;  // SQL expression of a calculated or lookup field; {XXX} = table

    bool isCalculated() const { return calc != nullptr; }
    QString qname() const { return QString::fromLatin1(name); }
};

struct IndexDef {
    const char* name;
    std::vector<const char*> fields;
    bool unique = false;
};

struct TableDef {
    const char* prefix;        // three letters, upper case
    const char* declaredName;  // as the program spells it with the default suffix
    Naming naming;
    const char* component;
    const char* title;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    const FieldDef* field(QStringView name) const;
    const IndexDef* index(QStringView name) const;
    // The one auto-increment field, or nullptr (then the store adds a hidden row id).
    const FieldDef* autoIncrement() const;
};

namespace schema {
const std::vector<TableDef>& tables();
// By the three-letter prefix, without regard to case.
const TableDef* find(QStringView prefix);
const TableDef& get(QStringView prefix);  // throws std::out_of_range for an unknown prefix
}  // namespace schema

}  // namespace zborn
