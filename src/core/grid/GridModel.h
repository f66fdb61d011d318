#pragma once
// The grid of an overview: a query over one table read in blocks of rows as the view asks for
// them (never the whole table), with the columns, captions and display formats of the schema.

#include <QAbstractTableModel>
#include <QColor>
#include <QSqlRecord>
#include <functional>
#include <list>
#include <map>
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
    // Another order ("ORDER BY ..."), keeping the rows' condition and its values.
    void setOrder(const QString& orderBy);
    // The rows' condition ("WHERE ..." or empty) and its bound values.
    const QString& where() const { return where_; }
    const QVariantList& binds() const { return binds_; }
    void setColumns(const std::vector<GridColumn>& columns);
    void setRowColour(RowColour colour) { rowColour_ = std::move(colour); }
    // Runs the query again from its first block.
    void reload();

    const TableDef& table() const { return table_; }
    const FieldDef* columnField(int column) const;
    QSqlRecord record(int row) const;
    // The row whose field holds the value, found by its place in the order; -1 when absent.
    int findRow(const QString& field, const QVariant& value);
    // How many rows are held in memory now (a bounded number, whatever the table's size).
    int heldRows() const;
    // On PostgreSQL a count stops after this many rows; beyond it the scroll bar follows the
    // planner's estimate of the table, so a large journal opens without being counted.
    void setCountBound(int rows) { countBound_ = rows; }
    bool rowCountExact() const { return exact_; }
    // Counts every row now (the place of a found row past the estimate asks for it too).
    void countExactly();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct OrderTerm {
        QString expr;
        bool descending = false;
    };
    using Block = std::vector<QSqlRecord>;

    void parseTail();
    int estimatedRows() const;
    QString orderBy(bool reversed) const;
    QString selectFrom() const;
    QString selectHead() const;
    const Block& block(int index) const;
    int linearFind(const QString& field, const QString& wanted) const;
    void readAround(int place, const class Record& target);

    Database& db_;
    const TableDef& table_;
    QString tail_;
    QVariantList binds_;
    QString where_;  // "WHERE ..." or empty
    std::vector<OrderTerm> order_;
    std::vector<GridColumn> columns_;
    std::vector<int> sourceColumns_;
    RowColour rowColour_;
    QSqlRecord header_;
    int rows_ = 0;
    int countBound_ = 5000;
    bool exact_ = true;
    // Recently read blocks; the oldest are dropped so memory stays flat on any table size.
    mutable std::map<int, Block> blocks_;
    mutable std::list<int> recent_;
    // Rows read around the last row found, by their place.
    std::map<int, QSqlRecord> nearRows_;
};

}  // namespace zborn
