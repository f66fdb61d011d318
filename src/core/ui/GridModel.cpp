/*
 * Adapts one schema table to a Qt table view through a QSqlQueryModel that reads rows in blocks.
 * setColumns and setQuery store the shown fields and the query tail with its bind values, and
 * reload builds the SELECT, runs it and maps each shown column to its position in the result.
 * rows_ is the count the view has been told about; fetchMore and findRow grow it through syncRows
 * as the source reads more. data formats values by their schema field and asks an optional
 * row-colour callback for the background.
 */
#include "core/ui/GridModel.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/store/Database.h"
#include "core/store/Ddl.h"
#include "core/ui/Formats.h"

namespace zborn {

GridModel::GridModel(Database& db, const char* prefix, QObject* parent)
    : QAbstractTableModel(parent), db_(db), table_(schema::get(QString::fromLatin1(prefix))) {}

// Only stores the tail and binds; nothing runs until reload, so setColumns and setQuery may come
// in either order before it.
void GridModel::setQuery(const QString& tail, const QVariantList& binds) {
    tail_ = tail;
    binds_ = binds;
}

void GridModel::setColumns(const std::vector<GridColumn>& columns) {
    // Wrapped in a reset because columnCount changes; sourceColumns_ still maps the old columns
    // until the next reload.
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

const FieldDef* GridModel::columnField(int column) const {
    // Out of range gives null, as does a field the schema table does not declare; callers then
    // fall back to plain text and left alignment.
    if (column < 0 || size_t(column) >= columns_.size()) {
        return nullptr;
    }
    return table_.field(columns_[size_t(column)].field);
}

void GridModel::reload() {
    // The reset spans the whole query so the view never sees rows_ disagree with source_; on
    // failure it is ended before the throw.
    beginResetModel();
    const QString sqlText = db_.names().expand(
        QStringLiteral("SELECT ") + selectList(db_.names(), table_) + QStringLiteral(" FROM ") +
        db_.names().name(table_.prefix) + u' ' + tail_);
    QSqlQuery q(db_.sql());
    // ok carries a failed prepare past the binding loop so exec is skipped; binds are positional,
    // in the order of binds_.
    bool ok = q.prepare(sqlText);
    for (const QVariant& v : binds_) {
        q.addBindValue(v);
    }
    ok = ok && q.exec();
    if (!ok) {
        // The database's own text is preferred; the driver text serves when the database gave
        // none.
        const QString text = q.lastError().databaseText().isEmpty() ? q.lastError().driverText()
                                                                    : q.lastError().databaseText();
        // The grid is emptied before the throw, so after a StoreError the view shows no rows
        // rather than the previous result.
        source_.clear();
        rows_ = 0;
        endResetModel();
        throw StoreError(QStringLiteral("overview"), text.trimmed());
    }
    source_.setQuery(std::move(q));
    sourceColumns_.clear();
    const QSqlRecord header = source_.record();
    for (const GridColumn& c : columns_) {
        // indexOf gives -1 for a field the SELECT did not return; data then shows an empty cell in
        // that column.
        sourceColumns_.push_back(header.indexOf(c.field));
    }
    // Only the rows the source has fetched so far; further blocks come through fetchMore.
    rows_ = source_.rowCount();
    endResetModel();
}

int GridModel::findRow(const QString& field, const QVariant& value) {
    // Looks the field up in the result row, so it need not be one of the shown columns.
    const int column = source_.record().indexOf(field);
    if (column < 0) {
        return -1;
    }
    // Compared as strings, so a key passed as the int 42 matches a stored 42 whatever its SQL
    // type.
    const QString wanted = value.toString();
    for (int row = 0;; ++row) {
        if (row >= rows_) {
            if (!source_.canFetchMore()) {
                return -1;
            }
            // fetchMore also raises rows_ through syncRows; the second test ends the loop when a
            // fetch added nothing.
            fetchMore({});
            if (row >= rows_) {
                return -1;
            }
        }
        if (source_.data(source_.index(row, column)).toString() == wanted) {
            return row;
        }
    }
}

void GridModel::syncRows() {
    const int now = source_.rowCount();
    // Only growth is announced, as an insert past the old count: with rows_ 256 and now 512, rows
    // 256 to 511 are inserted.
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Checked against sourceColumns_ rather than columns_, so after setColumns no column past the
    // old mapping is read before the next reload.
    if (!index.isValid() || size_t(index.column()) >= sourceColumns_.size()) {
        return {};
    }
    const FieldDef* f = columnField(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const int src = sourceColumns_[size_t(index.column())];
            const QVariant v = src < 0 ? QVariant() : source_.data(source_.index(index.row(), src));
            return f ? formatValue(*f, v) : v.toString();
        }
        case Qt::TextAlignmentRole:
            // Numbers are right-aligned so their digits line up; every other type is left-aligned.
            if (f && (f->type == FieldType::Float || f->type == FieldType::Int16 ||
                      f->type == FieldType::Int32)) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (rowColour_) {
                // The callback sees the whole result row, shown fields or not; an invalid colour
                // keeps the view's default background.
                const QColor c = rowColour_(source_.record(index.row()));
                if (c.isValid()) {
                    return c;
                }
            }
            return {};
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        size_t(section) >= columns_.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const GridColumn& c = columns_[size_t(section)];
    // The column's own caption wins, then the schema's non-empty caption, then the raw field name.
    if (!c.caption.isEmpty()) {
        return c.caption;
    }
    const FieldDef* f = columnField(section);
    return f && f->caption && *f->caption ? QString::fromUtf8(f->caption) : c.field;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // A flat table: only the root has rows to fetch.
    return !parent.isValid() && source_.canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) {
        return;
    }
    source_.fetchMore();
    syncRows();
}

}  // namespace zborn
