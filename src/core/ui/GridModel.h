#pragma once
// The grid of an overview: a query over one table read in blocks as the view scrolls (never the
// whole table at once), with the columns, captions and display formats of the schema declaration.

#include <QAbstractTableModel>
#include <QColor>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <functional>
#include <vector>

#include "core/schema/Schema.h"

namespace zborn {

class Database;

struct GridColumn {
    QString field;
    QString caption;  // empty: the schema's caption
};

class GridModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridModel)

public:
    using RowColour = std::function<QColor(const QSqlRecord&)>;

    GridModel(Database& db, const char* prefix, QObject* parent = nullptr);

    // The rows: "{XXX}" in `tail` (WHERE ... ORDER BY ...) names tables; every value is bound.
    void setQuery(const QString& tail, const QVariantList& binds);
    void setColumns(const std::vector<GridColumn>& columns);
    void setRowColour(RowColour colour) { rowColour_ = std::move(colour); }
    // Runs the query again from its first block.
    void reload();

    const TableDef& table() const { return table_; }
    const FieldDef* columnField(int column) const;
    QSqlRecord record(int row) const { return source_.record(row); }
    // The row whose field holds the value, reading further blocks as needed; -1 when absent.
    int findRow(const QString& field, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void syncRows();

    Database& db_;
    const TableDef& table_;
    QString tail_;
    QVariantList binds_;
    std::vector<GridColumn> columns_;
    std::vector<int> sourceColumns_;
    RowColour rowColour_;
    QSqlQueryModel source_;
    int rows_ = 0;
};

}  // namespace zborn
