#include "core/ui/GridLook.h"

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace zborn {

namespace {

class ColumnStretch final : public QObject {
public:
    ColumnStretch(QTableView* grid, int column)
        : QObject(grid), grid_(grid), column_(column), least_(grid->columnWidth(column)) {
        setObjectName(QStringLiteral("columnStretch"));
        grid->viewport()->installEventFilter(this);
        // A width the user drags stays the least width from then on.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int width) {
                    if (section == column_ && !adjusting_) {
                        least_ = width;
                    }
                });
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        if (!grid_ || !grid_->model() || column_ >= grid_->model()->columnCount()) {
            return;
        }
        int others = 0;
        for (int c = 0; c < grid_->model()->columnCount(); ++c) {
            if (c != column_ && !grid_->isColumnHidden(c)) {
                others += grid_->columnWidth(c);
            }
        }
        const int free = grid_->viewport()->width() - others;
        adjusting_ = true;
        grid_->setColumnWidth(column_, std::max(least_, free));
        adjusting_ = false;
    }

    QPointer<QTableView> grid_;
    int column_;
    int least_;
    bool adjusting_ = false;
};

}  // namespace

void readableSelection(QTableView* grid) {
    QPalette p = grid->palette();
    const QColor pale(0xdd, 0xee, 0xff);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, pale);
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    grid->setPalette(p);
}

void stretchColumn(QTableView* grid, int column) {
    grid->horizontalHeader()->setStretchLastSection(false);
    delete grid->findChild<QObject*>(QStringLiteral("columnStretch"), Qt::FindDirectChildrenOnly);
    new ColumnStretch(grid, column);
}

}  // namespace zborn
