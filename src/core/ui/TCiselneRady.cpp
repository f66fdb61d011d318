/*
 * Builds the number-series editor: one right-aligned text field per editable series, each checked
 * by isValidDocumentCounter with a beep when it refuses. The values read when the screen opens are
 * kept in opened_ and passed to saveNumberSeries together with the edited ones. When that save
 * refuses, the series it reports as stored now are copied into opened_ and onto the form, and the
 * dialog stays open.
 */
#include "core/ui/TCiselneRady.h"

#include <QApplication>
#include <QLineEdit>

#include "core/config/TData.h"

namespace zborn {

TCiselneRady::TCiselneRady(TData& data, QWidget* parent)
    : RecordEditor(data, QStringLiteral("Editace číselných řad"), "CIS", parent) {
    for (const SeriesEntry& s : editableSeries()) {
        QLineEdit* edit = addText(QString::fromUtf8(s.label), QLatin1String(s.field));
        edit->setAlignment(Qt::AlignRight);
        addCheck(edit, [edit]() {
            if (isValidDocumentCounter(edit->text())) {
                return true;
            }
            QApplication::beep();
            return false;
        });
    }
    // On a read error the message is shown and opened_ stays empty, so every field starts blank.
    try {
        opened_ = readNumberSeries(data);
    } catch (const StoreError& e) {
        data.user().message(e.userMessage());
    }
    QVariantMap shown;
    for (auto it = opened_.cbegin(); it != opened_.cend(); ++it) {
        shown.insert(it.key(), it.value());
    }
    setValues(shown);
    setSaver([this, &data](const QVariantMap& values) {
        SeriesValues edited;
        for (const SeriesEntry& s : editableSeries()) {
            const QString field = QLatin1String(s.field);
            edited.insert(field, values.value(field).toString().trimmed());
        }
        SeriesValues storedNow;
        if (saveNumberSeries(data, opened_, edited, &storedNow)) {
            return true;
        }
        // Show what is stored now for the series moved meanwhile; the user's other edits stay.
        QVariantMap refreshed;
        // Updating opened_ as well means the next save attempt passes these refreshed values as
        // the ones opened, not those first read.
        for (auto it = storedNow.cbegin(); it != storedNow.cend(); ++it) {
            opened_.insert(it.key(), it.value());
            refreshed.insert(it.key(), it.value());
        }
        setValues(refreshed);
        return false;
    });
}

}  // namespace zborn
