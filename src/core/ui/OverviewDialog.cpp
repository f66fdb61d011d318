/*
 * Builds the overview dialog: a read-only single-row grid, a navigator and a row of key buttons
 * under it. setTable creates a GridModel and sizes the columns from the schema before any row is
 * read; setModel takes an in-memory model instead, and then sqlModel_ is null, so reload, locate
 * and seek do nothing and currentRecord is empty. Keys typed in the grid reach eventFilter, which
 * accepts in pick mode or passes letters to jump, and jump accumulates them and calls seek. The
 * window height is restored in showEvent and stored in done under heightKind_.
 */
#include "core/ui/OverviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/ui/GridLook.h"

namespace zborn {

OverviewDialog::OverviewDialog(TData& data, const QString& title, QWidget* parent)
    : QDialog(parent), data_(data) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(false);
    // Row height follows the font with 6 pixels of padding instead of the style default.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setHighlightSections(false);
    readableSelection(grid_);
    // The filter sees the grid's keys before the view does, so Enter and typed letters can be
    // taken for picking and jumping.
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this]() {
        // Outside pick mode, or with no current row, a double-click does nothing.
        if (pickMode_ && currentRow() >= 0) {
            accept();
        }
    });
    layout->addWidget(grid_, 1);

    // The navigator: first, previous, next, last record.
    auto* bottom = new QHBoxLayout;
    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
        // -2 means first, 2 last; -1 and 1 move relative to the current row.
        int step;
    } moves[] = {{QStyle::SP_MediaSkipBackward, "První", -2},
                 {QStyle::SP_MediaSeekBackward, "Předchozí", -1},
                 {QStyle::SP_MediaSeekForward, "Další", 1},
                 {QStyle::SP_MediaSkipForward, "Poslední", 2}};
    for (const auto& m : moves) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(m.icon));
        b->setToolTip(QString::fromUtf8(m.tip));
        // NoFocus keeps the focus in the grid, so letters typed after a click still reach the jump
        // filter.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        const int step = m.step;
        connect(b, &QToolButton::clicked, this, [this, step]() {
            QAbstractItemModel* model = grid_->model();
            if (!model) {
                return;
            }
            // Last reads every remaining block first, so it reaches the true end and not only the
            // end of what is loaded.
            if (step == 2) {
                while (model->canFetchMore({})) {
                    model->fetchMore({});
                }
            }
            const int last = model->rowCount() - 1;
            // With no current row currentRow is -1, so Next gives 0 and Previous -2, which the
            // clamp raises to 0.
            int row = step == -2 ? 0 : step == 2 ? last : currentRow() + step;
            // max(last, 0) keeps the clamp range valid on an empty model (last -1); the selection
            // is then skipped.
            row = std::clamp(row, 0, std::max(last, 0));
            if (last >= 0) {
                grid_->selectRow(row);
                grid_->scrollTo(model->index(row, 0));
            }
            grid_->setFocus();
        });
        bottom->addWidget(b);
    }
    bottom->addSpacing(12);
    keys_ = new QHBoxLayout;
    keys_->setSpacing(6);
    bottom->addLayout(keys_);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    resize(720, 420);
}

GridModel* OverviewDialog::setTable(const char* prefix, const std::vector<GridColumn>& columns,
                                    const QString& tail, const QVariantList& binds) {
    prefix_ = QString::fromLatin1(prefix);
    // Parented to the dialog, so the model lives as long as the dialog does.
    sqlModel_ = new GridModel(data_.db, prefix, this);
    sqlModel_->setColumns(columns);
    sqlModel_->setQuery(tail, binds);
    // A StoreError from reload leaves this function before the grid gets the model.
    sqlModel_->reload();
    grid_->setModel(sqlModel_);
    // Sized after setModel because column widths apply to the view's current model.
    sizeColumns();
    if (sqlModel_->rowCount() > 0) {
        grid_->selectRow(0);
    }
    return sqlModel_;
}

void OverviewDialog::setModel(QAbstractItemModel* model) {
    // Cleared so the SQL-only operations find no GridModel and return early.
    sqlModel_ = nullptr;
    grid_->setModel(model);
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(true);
    if (model->rowCount() > 0) {
        grid_->selectRow(0);
    }
}

void OverviewDialog::sizeColumns() {
    // The name column takes the width the others leave; without one the last column does.
    int name = -1;
    // The first column whose schema field name ends in _NAC, _NAZ or _FIR is the name column; the
    // loop stops there.
    for (int c = 0; c < sqlModel_->columnCount() && name < 0; ++c) {
        const FieldDef* f = sqlModel_->columnField(c);
        const QString field = f ? QString::fromLatin1(f->name) : QString();
        if (field.endsWith(QLatin1String("_NAC")) || field.endsWith(QLatin1String("_NAZ")) ||
            field.endsWith(QLatin1String("_FIR"))) {
            name = c;
        }
    }
    // From the declared widths, so that the grid is laid out before any row is read; a name is
    // read whole up to 40 characters.
    const QFontMetrics fm = grid_->fontMetrics();
    for (int c = 0; c < sqlModel_->columnCount(); ++c) {
        const FieldDef* f = sqlModel_->columnField(c);
        int chars = 10;
        if (f) {
            switch (f->type) {
                case FieldType::Text:
                    // The declared width is clamped to 3..24 characters, or 3..40 for the name
                    // column: a 60-wide name gets 40, a 2-wide code 3.
                    chars = std::clamp(f->width, 3, c == name ? 40 : 24);
                    break;
                case FieldType::Boolean:
                    chars = 4;
                    break;
                case FieldType::Int16:
                case FieldType::Int32:
                    chars = 6;
                    break;
                default:
                    chars = 12;
            }
        }
        const QString caption =
            sqlModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Whichever is wider of the average-character estimate and that many zeros, so a font with
        // wide digits still fits its numbers.
        const int text =
            std::max(fm.averageCharWidth() * chars, fm.horizontalAdvance(QString(chars, u'0')));
        // A caption wider than the data widens the column; 16 pixels are padding.
        grid_->setColumnWidth(c, std::max(text, fm.horizontalAdvance(caption)) + 16);
    }
    if (name >= 0) {
        stretchColumn(grid_, name);
    } else {
        grid_->horizontalHeader()->setStretchLastSection(true);
    }
    int total = 0;
    for (int c = 0; c < sqlModel_->columnCount(); ++c) {
        total += grid_->columnWidth(c);
    }
    // The window width is the column sum plus 48, kept within 440..1100: columns totalling 300
    // give 440, totalling 1200 give 1100.
    resize(std::clamp(total + 48, 440, 1100), height());
}

QPushButton* OverviewDialog::addKey(const QKeySequence& key, const QString& caption,
                                    std::function<void()> action) {
    auto* button = new QPushButton(caption, this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // A key without a caption still gets a hidden button, whose enabled state the caller can use
    // to switch the key off.
    button->setVisible(!caption.isEmpty());
    auto* shortcut = new QAction(this);
    shortcut->setShortcut(key);
    // The shortcut fires only while the focus is inside this dialog or its children.
    shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(shortcut);
    // One runner serves key and click, so both honour the button's enabled state.
    auto run = [button, action]() {
        if (button->isEnabled()) {
            action();
        }
    };
    connect(shortcut, &QAction::triggered, this, run);
    connect(button, &QPushButton::clicked, this, run);
    if (!caption.isEmpty()) {
        keys_->addWidget(button);
    }
    return button;
}

void OverviewDialog::addSearch() {
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("F5 Hledej"), [this]() { search(); });
}

void OverviewDialog::search() {
    QAbstractItemModel* model = grid_->model();
    if (!model) {
        return;
    }
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Hledání"));
    auto* form = new QFormLayout(&dlg);
    auto* column = new QComboBox(&dlg);
    for (int c = 0; c < model->columnCount(); ++c) {
        column->addItem(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    // Starts on the current column; with no current index the column is -1 and the first one is
    // offered.
    column->setCurrentIndex(std::max(grid_->currentIndex().column(), 0));
    auto* text = new QLineEdit(&dlg);
    form->addRow(QStringLiteral("Sloupec"), column);
    form->addRow(QStringLiteral("Hledaný text"), text);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Hledej"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    text->setFocus();
    // An empty text ends the search as Storno does.
    if (dlg.exec() != QDialog::Accepted || text->text().isEmpty()) {
        return;
    }
    const int col = column->currentIndex();
    const QString wanted = text->text();
    // Reads further blocks only as far as the first match.
    for (int row = currentRow() + 1;; ++row) {
        if (row >= model->rowCount()) {
            if (!model->canFetchMore({})) {
                break;
            }
            model->fetchMore({});
            if (row >= model->rowCount()) {
                break;
            }
        }
        // Matches the displayed text by case-insensitive prefix, so formatted values are matched
        // as shown.
        if (model->index(row, col).data().toString().startsWith(wanted, Qt::CaseInsensitive)) {
            grid_->selectRow(row);
            grid_->scrollTo(model->index(row, col));
            return;
        }
    }
    data_.user().message(QStringLiteral("Hledaný text nebyl nalezen."));
}

void OverviewDialog::reload(const QString& keyField, const QVariant& key) {
    if (!sqlModel_) {
        return;
    }
    // Taken before reload because the model reset clears the current index.
    const int oldRow = currentRow();
    sqlModel_->reload();
    if (!keyField.isEmpty() && locate(keyField, key)) {
        return;
    }
    if (sqlModel_->rowCount() > 0) {
        // Otherwise the old row position clamped into the new count: row 40 of a list that now
        // holds 30 rows selects row 29.
        grid_->selectRow(std::clamp(oldRow, 0, sqlModel_->rowCount() - 1));
    }
}

bool OverviewDialog::locate(const QString& field, const QVariant& value) {
    if (!sqlModel_) {
        return false;
    }
    // findRow may read further blocks, so a row far down becomes loaded here.
    const int row = sqlModel_->findRow(field, value);
    if (row < 0) {
        return false;
    }
    grid_->selectRow(row);
    grid_->scrollTo(sqlModel_->index(row, 0));
    return true;
}

bool OverviewDialog::seek(const QString& orderBy, const QString& condition,
                          const QVariantList& values, const QString& keyField) {
    if (!sqlModel_) {
        return false;
    }
    const QString& where = sqlModel_->where();
    // The key of the first matching row comes from a separate one-row query over the same table
    // with the grid's condition, its binds followed by the new values, in the new order.
    const auto found = data_.db.selectOne(
        QStringLiteral("SELECT ") + keyField + QStringLiteral(" FROM {") + prefix_ +
            QStringLiteral("} ") +
            (where.isEmpty() ? QStringLiteral("WHERE ") : where + QStringLiteral(" AND ")) +
            QStringLiteral("(") + condition + QStringLiteral(") ") + orderBy +
            QStringLiteral(" LIMIT 1"),
        sqlModel_->binds() + values, "seek");
    sqlModel_->setOrder(orderBy);
    // Reloaded even when nothing matched, so the grid changes order either way and keeps its row
    // position.
    reload();
    // locate then reads blocks of the re-run grid until that key appears.
    return found && locate(keyField, found->value(keyField));
}

void OverviewDialog::goLast() {
    QAbstractItemModel* model = grid_->model();
    if (!model) {
        return;
    }
    while (model->canFetchMore({})) {
        model->fetchMore({});
    }
    if (model->rowCount() > 0) {
        grid_->selectRow(model->rowCount() - 1);
        grid_->scrollTo(model->index(model->rowCount() - 1, 0));
    }
}

int OverviewDialog::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QSqlRecord OverviewDialog::currentRecord() const {
    const int row = currentRow();
    return sqlModel_ && row >= 0 ? sqlModel_->record(row) : QSqlRecord();
}

std::optional<QSqlRecord> OverviewDialog::pick() {
    setPickMode(true);
    if (exec() != QDialog::Accepted || currentRow() < 0) {
        return std::nullopt;
    }
    return currentRecord();
}

void OverviewDialog::setJump(const QString& expression, const QString& orderBy,
                             const QString& keyField) {
    jumpExpression_ = expression;
    jumpOrder_ = orderBy;
    jumpKey_ = keyField;
}

bool OverviewDialog::jump(const QString& typed) {
    // Text typed within the keyboard input interval extends the jump text, a longer pause starts
    // it anew: N then O in quick succession seek NO, after a pause only O.
    if (!jumpClock_.isValid() || jumpClock_.elapsed() > QApplication::keyboardInputInterval()) {
        jumpText_.clear();
    }
    jumpClock_.start();
    jumpText_ += typed;
    // The accumulated text is bound as the single value of the condition.
    if (!seek(jumpOrder_, jumpExpression_ + QStringLiteral(" >= ?"), {jumpText_}, jumpKey_)) {
        // Nothing at or after the text: the end of the list, with a beep.
        QApplication::beep();
        goLast();
    }
    // Always consumed, so a letter never also reaches the grid's own keyboard search.
    return true;
}

bool OverviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // Enter is taken only in pick mode with a current row; otherwise it goes on to the grid.
        if (pickMode_ && (key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
            accept();
            return true;
        }
        const QString text = keyEvent->text();
        if (!jumpExpression_.isEmpty() && !text.isEmpty() && text.at(0).isPrint() &&
            !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            return jump(text);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OverviewDialog::showEvent(QShowEvent* event) {
    if (heightKind_ > 0) {
        // A stored height of 100 or less keeps the height set in the constructor.
        const int h = data_.GetIniWinHigh(heightKind_);
        if (h > 100) {
            resize(width(), h);
        }
    }
    grid_->setFocus();
    // The scroll follows the base showEvent, once the grid has been laid out at its final size.
    QDialog::showEvent(event);
    // The laid-out grid shows its current row (an overview opens on its last one).
    if (grid_->currentIndex().isValid()) {
        grid_->scrollTo(grid_->currentIndex(), QAbstractItemView::EnsureVisible);
    }
}

void OverviewDialog::done(int result) {
    if (heightKind_ > 0) {
        // Stored on every close, accepted or cancelled.
        data_.SeTIniWinHigh(heightKind_, height());
    }
    QDialog::done(result);
}

}  // namespace zborn
