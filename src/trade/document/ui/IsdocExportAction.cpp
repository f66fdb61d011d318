#include "trade/document/ui/IsdocExportAction.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>

#include "core/config/TData.h"
#include "reports/IsdocExport.h"
#include "trade/document/ui/DocumentOverview.h"

namespace zborn {

QAction* addIsdocExport(TData& d, DocumentOverview* overview, QMenuBar* bar, QAction* before,
                        int printKind) {
    auto* action = new QAction(QStringLiteral("Export ISDOC"), bar);
    action->setObjectName(QStringLiteral("isdocExport"));
    bar->insertAction(before, action);
    QObject::connect(action, &QAction::triggered, overview, [&d, overview, printKind]() {
        const QString number = overview->currentNumber();
        if (number.isEmpty()) {
            return;
        }
        QFileDialog dialog(overview, QStringLiteral("Export ISDOC"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(QStringLiteral("ISDOC (*.isdoc)"));
        dialog.setDefaultSuffix(QStringLiteral("isdoc"));
        dialog.setDirectory(QDir::home());
        dialog.selectFile(number.trimmed() + QStringLiteral(".isdoc"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return;
        }
        const QString file = dialog.selectedFiles().constFirst();
        if (exportIsdoc(d, printKind, number, file)) {
            d.user().message(QStringLiteral("Doklad %1 zapsán do %2.").arg(number.trimmed(), file));
        }
    });
    return action;
}

}  // namespace zborn
