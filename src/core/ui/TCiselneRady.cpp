#include "core/ui/TCiselneRady.h"

#include <QApplication>
#include <QLineEdit>

#include "core/config/TData.h"
#include "core/numbering/Numbering.h"

namespace zborn {

TCiselneRady::TCiselneRady(TData& data, QWidget* parent)
    : RecordEditor(data, QStringLiteral("Editace číselných řad"), "CIS", parent) {
    const struct {
        const char* label;
        const char* field;
    } series[] = {{"Příjemky od dodavatele", "CIS_PRD"},
                  {"Příjemky z jiného skladu", "CIS_PRI"},
                  {"Vratka dodavateli", "CIS_VRD"},
                  {"Výdejky na jiný sklad", "CIS_VYD"},
                  {"Proforma faktury", "CIS_PRF"},
                  {"Odběratelské faktury", "CIS_FAK"},
                  {"Účtenky", "CIS_UCE"},
                  {"Výčetky prodeje", "CIS_VCT"},
                  {"Inventurní doklady", "CIS_INV"},
                  {"Doklady přecenění", "CIS_PRC"},
                  {"Pokladní deník", "CIS_FIN"},
                  {"Dobropisy", "CIS_DOB"},
                  {"Objednávky přijaté", "CIS_OBJ"},
                  {"Podklady pro příjem", "CIS_POD"},
                  {"Objednávky dodavateli", "CIS_OBD"}};
    for (const auto& s : series) {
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
    if (const auto r = data.db.selectOne(QStringLiteral("SELECT * FROM {CIS} ORDER BY ROW_ID"), {},
                                         "series")) {
        setRecord(r->raw());
    }
    setSaver([&data](const QVariantMap& values) {
        QVariantMap trimmed;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            trimmed.insert(it.key(), it.value().toString().trimmed());
        }
        data.db.update("CIS", trimmed, {}, {}, "series");
        return true;
    });
}

}  // namespace zborn
