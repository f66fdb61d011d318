#pragma once
// The CREATE statements of every stored table and index, generated from the schema declaration
// for the engine in use. Key text columns order by bytes on both engines.

#include <QStringList>

#include "core/schema/Schema.h"
#include "core/store/Database.h"

namespace zborn {

QStringList createTableStatements(Engine engine, const TableNames& names, const TableDef& table);
QStringList createSchemaStatements(Engine engine, const TableNames& names);
// The select list of a table with its calculated fields as named expressions.
QString selectList(const TableNames& names, const TableDef& table);

}  // namespace zborn
