#include "reporting/ui/ReportRun.h"

#include <QDir>

#include "core/config/TData.h"
#include "reports/ui/TSestavy.h"

namespace zborn {

std::function<bool(const PrintDocument&, int kind)> reportPrinter(TData& d, const QString& pdf) {
    return [&d, pdf](const PrintDocument& doc, int kind) {
        TSestavy engine(d);
        engine.prepareReport(kind, doc);
        engine.copies = 1;
        if (pdf.isEmpty()) {
            engine.destination = PrintDestination::Preview;
        } else {
            engine.destination = PrintDestination::File;
            engine.fileName = pdf;
        }
        return engine.run();
    };
}

ReportResult showReport(TData& d, int kind, const ReportOptions& options, const QString& pdf) {
    ReportSinks sinks;
    const ReportDefinition* def = reportDefinition(kind);
    if (def) {
        QDir().mkpath(d.settings.personalPath);
        const QDir documents(d.settings.personalPath);
        if (!def->textFile.isEmpty()) {
            sinks.csvFile = documents.filePath(def->textFile);
        }
        if (options.spreadsheet && !def->spreadsheetName.isEmpty()) {
            sinks.xlsxFile = spreadsheetPath(d, *def, options);
        }
    }
    sinks.print = reportPrinter(d, pdf);
    return runReport(d, kind, options, sinks);
}

}  // namespace zborn
