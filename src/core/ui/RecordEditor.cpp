/*
 * Builds a record editor dialog whose fields are bound by name to schema fields. The add functions
 * put widgets into the current form, a plain form or the page of the latest tab, above the save
 * and cancel buttons, and bind keys them by field name. setValues fills the widgets and records
 * each line edit's loaded text, values reads them back by widget kind, and save runs every leave
 * check in order, then the saver, and accepts only when both pass. continueAt and focusOn let Tab
 * move between tabs.
 */
#include "core/ui/RecordEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/config/TData.h"
#include "core/format/Formats.h"
#include "core/schema/Schema.h"

namespace zborn {

RecordEditor::RecordEditor(TData& data, const QString& title, const char* prefix, QWidget* parent,
                           const QString& saveCaption)
    : QDialog(parent), data_(data), table_(schema::get(QString::fromLatin1(prefix))) {
    setWindowTitle(title);
    layout_ = new QVBoxLayout(this);
    // The button box is added first, so forms and tabs added later are inserted above it at count
    // - 1.
    const SaveCancelButtons buttons = addSaveCancel(this, saveCaption);
    save_ = buttons.save;
    cancel_ = buttons.cancel;
    connect(save_, &QPushButton::clicked, this, &RecordEditor::save);
    layout_->addWidget(buttons.box);
    setMinimumWidth(420);
}

QFormLayout* RecordEditor::form() {
    // Created on first use; after addTab form_ points at the new tab's form, so later fields land
    // on that page.
    if (!form_) {
        form_ = new QFormLayout;
        form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout_->insertLayout(layout_->count() - 1, form_);
    }
    return form_;
}

void RecordEditor::addTab(const QString& title) {
    if (!tabs_) {
        tabs_ = new QTabWidget(this);
        layout_->insertWidget(layout_->count() - 1, tabs_);
    }
    auto* page = new QWidget(tabs_);
    form_ = new QFormLayout(page);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tabs_->addTab(page, title);
}

void RecordEditor::addHeading(const QString& text) {
    auto* label = new QLabel(text, this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    form()->addRow(label);
}

void RecordEditor::bind(const QString& field, QWidget* w) {
    w->setObjectName(field);
    widgets_.insert(field, w);
}

QLineEdit* RecordEditor::addText(const QString& label, const QString& field, int width) {
    auto* edit = new QLineEdit(this);
    const FieldDef* f = table_.field(field);
    // A negative width takes the schema width of a text field; non-text and undeclared fields get
    // no length limit.
    const int chars = width >= 0 ? width : (f && f->type == FieldType::Text ? f->width : 0);
    if (chars > 0) {
        edit->setMaxLength(chars);
        // The shown width is 4 to 40 zeros: a 2-character code shows 4, a 100-character text 40.
        const int shown = std::clamp(chars, 4, 40);
        const int w = edit->fontMetrics().horizontalAdvance(QString(shown, u'0')) + 16;
        edit->setMinimumWidth(w);
        // Short codes look like what they hold; longer texts take the form's width.
        if (chars <= 12) {
            edit->setMaximumWidth(w);
        }
    }
    bind(field, edit);
    form()->addRow(label, edit);
    return edit;
}

QLineEdit* RecordEditor::addNumber(const QString& label, const QString& field) {
    // 20 characters are the input limit; the width shown is then capped at about 16 average
    // characters.
    QLineEdit* edit = addText(label, field, 20);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 16 + 16);
    // The text must parse as a number, else the message is shown and the check fails.
    addCheck(edit, [this, edit]() {
        double v = 0;
        if (parseNumber(edit->text(), &v)) {
            return true;
        }
        data_.user().message(QStringLiteral("'") + edit->text() +
                             QStringLiteral("' není platné číslo."));
        return false;
    });
    return edit;
}

QCheckBox* RecordEditor::addCheck(const QString& label, const QString& field) {
    auto* box = new QCheckBox(label, this);
    bind(field, box);
    form()->addRow(QString(), box);
    return box;
}

QDateEdit* RecordEditor::addDate(const QString& label, const QString& field) {
    auto* edit = new QDateEdit(this);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setDate(QDate::currentDate());
    bind(field, edit);
    form()->addRow(label, edit);
    return edit;
}

CodeField* RecordEditor::addCode(const QString& label, const QString& field,
                                 CodeField::Lookup lookup, CodeField::Pick pick,
                                 bool lookupButton) {
    auto* edit = new CodeField(std::move(lookup), std::move(pick), this);
    const FieldDef* f = table_.field(field);
    if (f && f->type == FieldType::Text) {
        edit->setMaxLength(f->width);
        edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * std::max(f->width, 4) + 24);
    }
    bind(field, edit);
    // The CodeField's own LeaveCheck child joins checks_, so save runs it in the order the fields
    // were added.
    checks_.push_back(edit->findChild<LeaveCheck*>());
    if (!lookupButton) {
        form()->addRow(label, edit);
        return edit;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, edit, &CodeField::pickNow);
    row->addWidget(button);
    row->addStretch(1);
    form()->addRow(label, row);
    return edit;
}

QLabel* RecordEditor::addReadOnly(const QString& label, const QString& text) {
    auto* value = new QLabel(text, this);
    form()->addRow(label, value);
    return value;
}

void RecordEditor::addRow(QWidget* w) {
    form()->addRow(w);
}

QLineEdit* RecordEditor::addMirror(const QString& label, const QString& field) {
    // Mirrors a line edit already bound to the field; added before that field, the mirror is an
    // unlinked plain edit.
    auto* source = qobject_cast<QLineEdit*>(widgets_.value(field));
    auto* edit = new QLineEdit(this);
    if (source) {
        edit->setMaxLength(source->maxLength());
        edit->setMinimumWidth(source->minimumWidth());
        connect(source, &QLineEdit::textChanged, edit, [edit](const QString& t) {
            // The equality tests stop the two textChanged connections from echoing each other
            // without end.
            if (edit->text() != t) {
                edit->setText(t);
            }
        });
        connect(edit, &QLineEdit::textChanged, source, [source](const QString& t) {
            if (source->text() != t) {
                source->setText(t);
            }
        });
    }
    // The mirror is not bound, so values and setValues see only the original field.
    form()->addRow(label, edit);
    return edit;
}

void RecordEditor::addCheck(QWidget* widget, std::function<bool()> check) {
    // The LeaveCheck is parented to the widget; save finds the widget again through that parent.
    checks_.push_back(new LeaveCheck(widget, std::move(check)));
}

void RecordEditor::setValues(const QVariantMap& values) {
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        // Fields missing from the map keep their present value, such as the date an editor got at
        // creation.
        if (!values.contains(it.key())) {
            continue;
        }
        const QVariant v = values.value(it.key());
        if (auto* box = qobject_cast<QCheckBox*>(it.value())) {
            box->setChecked(variantToBool(v));
        } else if (auto* date = qobject_cast<QDateEdit*>(it.value())) {
            // An invalid date keeps the editor's date, today unless set before.
            if (variantToDate(v).isValid()) {
                date->setDate(variantToDate(v));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(it.value())) {
            const FieldDef* f = table_.field(it.key());
            // Non-text fields show their formatted value without no-break spaces; text fields are
            // trimmed.
            edit->setText(f && f->type != FieldType::Text ? formatValue(*f, v).remove(u'\u00a0')
                                                          : v.toString().trimmed());
            // Recorded per field as the trimmed text the record held when loaded.
            loaded_.insert(it.key(), edit->text().trimmed());
        }
    }
}

void RecordEditor::setRecord(const QSqlRecord& record) {
    QVariantMap values;
    for (int i = 0; i < record.count(); ++i) {
        values.insert(record.fieldName(i), record.value(i));
    }
    setValues(values);
}

QVariantMap RecordEditor::values() const {
    QVariantMap out;
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        if (auto* box = qobject_cast<QCheckBox*>(it.value())) {
            out.insert(it.key(), box->isChecked());
            continue;
        }
        if (auto* date = qobject_cast<QDateEdit*>(it.value())) {
            out.insert(it.key(), date->date());
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(it.value());
        if (!edit) {
            continue;
        }
        const FieldDef* f = table_.field(it.key());
        // Non-text line edits are read back as a double through parseNumber.
        if (f && f->type != FieldType::Text) {
            double v = 0;
            parseNumber(edit->text(), &v);
            out.insert(it.key(), v);
        } else {
            out.insert(it.key(), edit->text());
        }
    }
    return out;
}

void RecordEditor::save() {
    for (LeaveCheck* check : checks_) {
        // Disabled fields are skipped; the first failing check puts the focus on its field and
        // stops the save.
        auto* w = qobject_cast<QWidget*>(check->parent());
        if (w && w->isEnabled() && !check->run()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (saver_) {
        try {
            // A saver returning false keeps the dialog open with no message from here; a
            // StoreError is shown and also keeps it open.
            if (!saver_(values())) {
                return;
            }
        } catch (const StoreError& e) {
            data_.user().message(e.userMessage());
            return;
        }
    }
    // Without a saver the dialog accepts once the checks pass.
    accept();
}

namespace {

// Tab (and Enter, which the editor turns into a Tab) on a field goes to a field of another tab.
class ContinueAt final : public QObject {
public:
    // Parented to the source widget, so it is deleted with it.
    ContinueAt(QWidget* from, std::function<void()> go) : QObject(from), go_(std::move(go)) {
        from->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only forward Tab is redirected, Shift+Tab keeps the normal order; the event is
            // consumed so Qt's own focus chain does not move as well.
            if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
                go_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> go_;
};

}  // namespace

void RecordEditor::continueAt(QWidget* from, QWidget* to) {
    new ContinueAt(from, [this, to]() { focusOn(to); });
}

void RecordEditor::focusOn(QWidget* w) {
    if (tabs_) {
        for (int i = 0; i < tabs_->count(); ++i) {
            // The tab holding the target is made current first, so the target is on the visible
            // page when it takes the focus.
            if (tabs_->widget(i)->isAncestorOf(w)) {
                tabs_->setCurrentIndex(i);
            }
        }
    }
    // The leave check of the field left runs as the focus moves.
    w->setFocus(Qt::TabFocusReason);
}

void RecordEditor::keyPressEvent(QKeyEvent* event) {
    // Keys that enterMovesOn does not take reach QDialog, so Esc still cancels.
    if (!enterMovesOn(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace zborn
