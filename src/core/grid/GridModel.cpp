#include "core/grid/GridModel.h"

#include <QSqlQuery>

#include <algorithm>

#include "core/format/Formats.h"
#include "core/store/Database.h"
#include "core/store/Ddl.h"

namespace zborn {

GridModel::GridModel(Database& db, const char* prefix, QObject* parent)
    : QAbstractTableModel(parent), db_(db), table_(schema::get(QString::fromLatin1(prefix))) {}

namespace {

constexpr int kBlockRows = 128;
constexpr size_t kKeptBlocks = 48;

// The position of the last top-level "ORDER BY" of a statement tail, or -1.
qsizetype findOrderBy(const QString& tail) {
    int depth = 0;
    qsizetype found = -1;
    const QString upper = tail.toUpper();
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = upper[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && upper.mid(i, 8) == QLatin1String("ORDER BY")) {
            found = i;
        }
    }
    return found;
}

QStringList splitTopLevel(const QString& list) {
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : list) {
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
        if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) {
        parts << current.trimmed();
    }
    return parts;
}

}  // namespace

void GridModel::setQuery(const QString& tail, const QVariantList& binds) {
    tail_ = tail;
    binds_ = binds;
    parseTail();
}

void GridModel::setOrder(const QString& orderBy) {
    tail_ = where_.isEmpty() ? orderBy : where_ + u' ' + orderBy;
    parseTail();
}

void GridModel::parseTail() {
    order_.clear();
    const qsizetype at = findOrderBy(tail_);
    where_ = (at < 0 ? tail_ : tail_.left(at)).trimmed();
    if (at >= 0) {
        for (QString term : splitTopLevel(tail_.mid(at + 8))) {
            OrderTerm t;
            if (term.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
                t.descending = true;
                term.chop(5);
            } else if (term.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
                term.chop(4);
            }
            t.expr = term.trimmed();
            order_.push_back(t);
        }
    }
    // A unique last key makes the order total, so that a row's place can be counted.
    const FieldDef* autoField = table_.autoIncrement();
    const QString unique = autoField ? autoField->qname() : QStringLiteral("ROW_ID");
    if (order_.empty() || order_.back().expr.compare(unique, Qt::CaseInsensitive) != 0) {
        order_.push_back({unique, false});
    }
}

QString GridModel::orderBy(bool reversed) const {
    QStringList terms;
    for (const OrderTerm& t : order_) {
        terms << t.expr + ((t.descending != reversed) ? QStringLiteral(" DESC") : QString());
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString GridModel::selectFrom() const {
    return QStringLiteral("SELECT ") + selectList(db_.names(), table_) + QStringLiteral(" FROM ") +
           db_.names().name(table_.prefix) + u' ';
}

QString GridModel::selectHead() const {
    return selectFrom() + where_;
}

void GridModel::setColumns(const std::vector<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

const FieldDef* GridModel::columnField(int column) const {
    if (column < 0 || size_t(column) >= columns_.size()) {
        return nullptr;
    }
    return table_.field(columns_[size_t(column)].field);
}

void GridModel::reload() {
    beginResetModel();
    nearRows_.clear();
    blocks_.clear();
    recent_.clear();
    rows_ = 0;
    exact_ = true;
    try {
        const QString name = db_.names().name(table_.prefix);
        if (db_.engine() == Engine::Postgres && countBound_ > 0) {
            // PostgreSQL counts by visiting every row; SQLite counts an index quickly.
            QVariantList binds = binds_;
            binds << countBound_ + 1;
            rows_ = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + name +
                                   u' ' + where_ + QStringLiteral(" LIMIT ?) AS ZB_BOUNDED"),
                               binds, "overview")
                        .toInt();
            if (rows_ > countBound_) {
                exact_ = false;
                rows_ = std::max(rows_, estimatedRows());
            }
        } else {
            rows_ = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + name + u' ' + where_,
                               binds_, "overview")
                        .toInt();
        }
        // The column layout without reading a row.
        Rows q = db_.exec(selectHead() + (where_.isEmpty() ? QStringLiteral(" WHERE 1 = 0")
                                                           : QStringLiteral(" AND 1 = 0")),
                          binds_, "overview");
        header_ = q.record();
    } catch (const StoreError&) {
        rows_ = 0;
        endResetModel();
        throw;
    }
    sourceColumns_.clear();
    for (const GridColumn& c : columns_) {
        sourceColumns_.push_back(header_.indexOf(c.field));
    }
    endResetModel();
}

// The planner's figure for the whole table: its last counted rows per page times its pages now.
int GridModel::estimatedRows() const {
    const auto r = db_.selectOne(
        QStringLiteral("SELECT reltuples AS T, relpages AS P, pg_relation_size(oid) / "
                       "current_setting('block_size')::integer AS N FROM pg_class WHERE oid = "
                       "CAST(? AS regclass)"),
        {db_.names().name(table_.prefix)}, "overview");
    if (!r) {
        return 0;
    }
    const double tuples = r->number(QStringLiteral("T"));
    const double pages = r->number(QStringLiteral("P"));
    const double now = r->number(QStringLiteral("N"));
    const double rows = tuples >= 0 && pages > 0 ? tuples / pages * now : now * 50;
    return int(std::min(rows, 2.0e9));
}

void GridModel::countExactly() {
    if (exact_) {
        return;
    }
    const int counted = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                                       db_.names().name(table_.prefix) + u' ' + where_,
                                   binds_, "overview")
                            .toInt();
    beginResetModel();
    // Blocks read from the end stood at places taken from the estimate.
    blocks_.clear();
    recent_.clear();
    nearRows_.clear();
    rows_ = counted;
    exact_ = true;
    endResetModel();
}

// Rows near the end are read backwards from the end, so the last page is as quick as the first.
const GridModel::Block& GridModel::block(int index) const {
    auto it = blocks_.find(index);
    if (it != blocks_.end()) {
        recent_.remove(index);
        recent_.push_front(index);
        return it->second;
    }
    const int first = index * kBlockRows;
    const int count = std::max(0, std::min(kBlockRows, rows_ - first));
    const bool fromEnd = first > rows_ / 2;
    const int offset = fromEnd ? rows_ - (first + count) : first;
    Block rows;
    rows.reserve(size_t(count));
    if (count > 0) {
        // The place is bound, so that every block runs the one prepared statement.
        QVariantList binds = binds_;
        binds << count << offset;
        Rows q = db_.exec(selectHead() + orderBy(fromEnd) + QStringLiteral(" LIMIT ? OFFSET ?"),
                          binds, "overview");
        while (q.next()) {
            rows.push_back(q.record());
        }
        if (fromEnd) {
            std::reverse(rows.begin(), rows.end());
        }
    }
    while (blocks_.size() >= kKeptBlocks && !recent_.empty()) {
        blocks_.erase(recent_.back());
        recent_.pop_back();
    }
    recent_.push_front(index);
    return blocks_.emplace(index, std::move(rows)).first->second;
}

QSqlRecord GridModel::record(int row) const {
    if (row < 0 || row >= rows_) {
        return {};
    }
    if (const auto near = nearRows_.find(row); near != nearRows_.end()) {
        return near->second;
    }
    try {
        const Block& b = block(row / kBlockRows);
        const size_t i = size_t(row % kBlockRows);
        return i < b.size() ? b[i] : QSqlRecord();
    } catch (const StoreError&) {
        return {};
    }
}

int GridModel::findRow(const QString& field, const QVariant& value) {
    if (header_.indexOf(field) < 0 || !table_.field(field)) {
        return -1;
    }
    // The row's keys in the order, then the number of rows before them.
    QStringList keys;
    for (size_t i = 0; i < order_.size(); ++i) {
        keys << QStringLiteral("%1 AS ZB_K%2").arg(order_[i].expr).arg(i);
    }
    const QString name = db_.names().name(table_.prefix);
    const QString filter =
        where_.isEmpty() ? QStringLiteral("WHERE ") : where_ + QStringLiteral(" AND ");
    QVariantList binds = binds_;
    binds << value;
    const auto target = db_.selectOne(QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) +
                                          QStringLiteral(" FROM ") + name + u' ' + filter +
                                          table_.field(field)->qname() + QStringLiteral(" = ?") +
                                          orderBy(false) + QStringLiteral(" LIMIT 1"),
                                      binds, "overview");
    if (!target) {
        return -1;
    }
    // Rows before it: for each key, the rows equal on the keys ahead of it and before it on that
    // key. Each part is one index range, counted on its own.
    QStringList parts;
    QVariantList keyBinds;
    for (size_t i = 0; i < order_.size(); ++i) {
        const QVariant v = target->value(QStringLiteral("ZB_K%1").arg(i));
        if (v.isNull()) {
            // Empty keys cannot be compared; look the row up block by block.
            return linearFind(field, value.toString());
        }
        QStringList terms;
        for (size_t j = 0; j < i; ++j) {
            terms << order_[j].expr + QStringLiteral(" = ?");
        }
        terms << order_[i].expr +
                     (order_[i].descending ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
        parts << QStringLiteral("(SELECT COUNT(*) FROM ") + name + u' ' + filter +
                     terms.join(QStringLiteral(" AND ")) + u')';
        keyBinds << binds_;
        for (size_t j = 0; j <= i; ++j) {
            keyBinds << target->value(QStringLiteral("ZB_K%1").arg(j));
        }
    }
    const int place = db_.scalar(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" + ")),
                                 keyBinds, "overview")
                          .toInt();
    if (place >= rows_ && !exact_) {
        countExactly();
    }
    if (place >= rows_) {
        return -1;
    }
    readAround(place, *target);
    return place;
}

// The rows around a found row, read from its keys onwards and backwards: a position in the
// middle of a large table is not reached by skipping over every row before it.
void GridModel::readAround(int place, const Record& target) {
    nearRows_.clear();
    const QString name = db_.names().name(table_.prefix);
    const QString filter =
        where_.isEmpty() ? QStringLiteral("WHERE ") : where_ + QStringLiteral(" AND ");
    for (const bool forward : {true, false}) {
        // The leading key bounds an index range; the other keys pick the exact place within it.
        const OrderTerm& lead = order_.front();
        const bool up = forward != lead.descending;
        QStringList ties;
        QVariantList binds = binds_;
        binds << target.value(QStringLiteral("ZB_K0"));
        for (size_t i = 0; i < order_.size(); ++i) {
            QStringList terms;
            for (size_t j = 0; j < i; ++j) {
                terms << order_[j].expr + QStringLiteral(" = ?");
            }
            const bool after = forward != order_[i].descending;
            const bool last = i + 1 == order_.size();
            terms << order_[i].expr + (after ? (last && forward ? QStringLiteral(" >= ?")
                                                                : QStringLiteral(" > ?"))
                                             : QStringLiteral(" < ?"));
            ties << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
        }
        for (size_t i = 0; i < order_.size(); ++i) {
            for (size_t j = 0; j <= i; ++j) {
                binds << target.value(QStringLiteral("ZB_K%1").arg(j));
            }
        }
        const int want = forward ? kBlockRows : kBlockRows / 2;
        try {
            Rows q = db_.exec(selectFrom() + filter + lead.expr +
                                  (up ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")) +
                                  QStringLiteral(" AND (") + ties.join(QStringLiteral(" OR ")) +
                                  u')' + orderBy(!forward) + QStringLiteral(" LIMIT %1").arg(want),
                              binds, "overview");
            int row = forward ? place : place - 1;
            while (q.next() && row >= 0 && row < rows_) {
                nearRows_.emplace(row, q.record());
                row += forward ? 1 : -1;
            }
        } catch (const StoreError&) {
            nearRows_.clear();
            return;
        }
    }
}

int GridModel::heldRows() const {
    int n = int(nearRows_.size());
    for (const auto& [index, rows] : blocks_) {
        n += int(rows.size());
    }
    return n;
}

int GridModel::linearFind(const QString& field, const QString& wanted) const {
    const int column = header_.indexOf(field);
    for (int row = 0; row < rows_; ++row) {
        if (record(row).value(column).toString() == wanted) {
            return row;
        }
    }
    return -1;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.column()) >= sourceColumns_.size()) {
        return {};
    }
    const FieldDef* f = columnField(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const int src = sourceColumns_[size_t(index.column())];
            const QVariant v = src < 0 ? QVariant() : record(index.row()).value(src);
            return withoutBidiControls(f ? formatValue(*f, v) : v.toString());
        }
        case Qt::TextAlignmentRole:
            if (f && (f->type == FieldType::Float || f->type == FieldType::Int16 ||
                      f->type == FieldType::Int32)) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (rowColour_) {
                const QColor c = rowColour_(record(index.row()));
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
    if (!c.caption.isEmpty()) {
        return c.caption;
    }
    const FieldDef* f = columnField(section);
    return f && f->caption && *f->caption ? QString::fromUtf8(f->caption) : c.field;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    Q_UNUSED(parent);
    return false;  // every row is counted at once; blocks are read as they are shown
}

void GridModel::fetchMore(const QModelIndex& parent) {
    Q_UNUSED(parent);
}

}  // namespace zborn
