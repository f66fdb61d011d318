#pragma once
// The editor of one record: labelled fields bound to the record's fields (on tabs when asked),
// checks run when a field is left and again before saving, "Zapiš" saves and "Storno" or Esc
// cancels. A database error while saving is shown and the dialog stays open with its values.

#include <QDialog>
#include <QMap>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "core/ui/FieldChecks.h"

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace zborn {

class TData;
struct TableDef;

class RecordEditor : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordEditor)

public:
    // Writes the values; throws StoreError on a database error, returns false (after its own
    // message) to keep the dialog open.
    using Saver = std::function<bool(const QVariantMap& values)>;

    RecordEditor(TData& data, const QString& title, const char* prefix, QWidget* parent = nullptr,
                 const QString& saveCaption = QStringLiteral("Zapiš"));

    // Starts a new tab; the fields added next go onto it.
    void addTab(const QString& title);
    void addHeading(const QString& text);
    // A text field limited to `width` characters (the declared width when -1).
    QLineEdit* addText(const QString& label, const QString& field, int width = -1);
    QLineEdit* addNumber(const QString& label, const QString& field);
    QCheckBox* addCheck(const QString& label, const QString& field);
    QDateEdit* addDate(const QString& label, const QString& field);
    CodeField* addCode(const QString& label, const QString& field, CodeField::Lookup lookup,
                       CodeField::Pick pick, bool lookupButton = false);
    QLabel* addReadOnly(const QString& label, const QString& text);
    // A widget of the screen's own on a row of the current form, across both columns.
    void addRow(QWidget* w);
    // Binds a second label to a field that is already on the form: both show the same value.
    QLineEdit* addMirror(const QString& label, const QString& field);

    // A check run when the widget is left and again before saving.
    void addCheck(QWidget* widget, std::function<bool()> check);
    // Leaving `from` forwards (Tab or Enter) goes on to `to`, showing its tab first.
    void continueAt(QWidget* from, QWidget* to);
    // Shows the tab that holds `w` and puts the focus there.
    void focusOn(QWidget* w);

    void setValues(const QVariantMap& values);
    // The values of a fetched record (an overview's current row, a selected record).
    void setRecord(const QSqlRecord& record);
    QVariantMap values() const;
    QWidget* widget(const QString& field) const { return widgets_.value(field); }
    // The text a field was given by setValues (the record as it was opened).
    QString loadedText(const QString& field) const { return loaded_.value(field); }
    void setSaver(Saver saver) { saver_ = std::move(saver); }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();
    QFormLayout* form();
    void bind(const QString& field, QWidget* w);

    TData& data_;
    const TableDef& table_;
    QTabWidget* tabs_ = nullptr;
    QFormLayout* form_ = nullptr;
    QMap<QString, QWidget*> widgets_;
    QMap<QString, QList<QLineEdit*>> mirrors_;
    QMap<QString, QString> loaded_;
    std::vector<LeaveCheck*> checks_;
    Saver saver_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

}  // namespace zborn
