#pragma once
// The overview every list screen is made of: a grid, the F-key buttons with their captions at the
// bottom, a navigator, a search dialog and the remembered window height. In pick mode Enter or a
// double-click picks the current row and Esc cancels.

#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QSqlRecord>
#include <QTableView>
#include <functional>
#include <optional>

#include "core/grid/GridModel.h"

class QHBoxLayout;
class QPushButton;

namespace zborn {

class TData;

class OverviewDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverviewDialog)

public:
    OverviewDialog(TData& data, const QString& title, QWidget* parent = nullptr);

    // A grid over one table: "tail" is the WHERE and ORDER BY part, with bound values.
    GridModel* setTable(const char* prefix, const std::vector<GridColumn>& columns,
                        const QString& tail, const QVariantList& binds = {});
    // A grid over rows kept in memory (small lists built by the screen).
    void setModel(QAbstractItemModel* model);

    // A key with its button; an empty caption gives a key without a button. A disabled button
    // also disables its key.
    QPushButton* addKey(const QKeySequence& key, const QString& caption,
                        std::function<void()> action);
    // "F5 Hledej": looks for the typed text at the start of a column, from the next row on.
    void addSearch();
    void setPickMode(bool pick) { pickMode_ = pick; }
    bool pickMode() const { return pickMode_; }
    // The window height is kept in Prodejna.ini under this window-measure kind.
    void setHeightKind(int kind) { heightKind_ = kind; }

    // Runs the query again and returns to the row whose key field holds the value.
    void reload(const QString& keyField = {}, const QVariant& key = {});
    bool locate(const QString& field, const QVariant& value);
    /*
     * The search of every overview: switches the grid to `orderBy` and moves to the first row in
     * that order that meets `condition` (an SQL condition on the grid's table, e.g. "HLA_DO1 >= ?",
     * with `values` bound), found again by its `keyField`. The grid's own row condition is kept.
     * False when no row meets it; the grid is then in the new order on the row it had.
     */
    bool seek(const QString& orderBy, const QString& condition, const QVariantList& values,
              const QString& keyField);
    // The last row, reading the remaining blocks.
    void goLast();
    // Letters typed in the grid move to the first row whose `expression` is at or after them in
    // the order `orderBy` (found again by `keyField`); letters typed in quick succession add up.
    void setJump(const QString& expression, const QString& orderBy, const QString& keyField);

    QTableView* grid() const { return grid_; }
    GridModel* gridModel() const { return sqlModel_; }
    int currentRow() const;
    QSqlRecord currentRecord() const;
    TData& data() const { return data_; }

    // Runs the dialog; the picked record in pick mode, nothing when cancelled.
    std::optional<QSqlRecord> pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void sizeColumns();
    void search();
    bool jump(const QString& typed);

    TData& data_;
    QTableView* grid_ = nullptr;
    GridModel* sqlModel_ = nullptr;
    QHBoxLayout* keys_ = nullptr;
    QString prefix_;
    bool pickMode_ = false;
    int heightKind_ = 0;
    QString jumpExpression_, jumpOrder_, jumpKey_, jumpText_;
    QElapsedTimer jumpClock_;
};

}  // namespace zborn
