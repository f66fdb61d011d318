#include "reports/CreditNotePrint.h"

#include "core/config/TData.h"
#include "reports/InvoicePrintData.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString q(const char* s) {
    return QString::fromUtf8(s);
}

QString creditNoteNotFound(const QString& number) {
    return q("Dobropis ") + number + q(" nebyl nalezen.");
}

void creditNoteLines(TData& d, DokladObsah& lines, const QString& number) {
    loadDocumentLines(d, creditNoteKind(), number, lines);
}

const PrintedDocument kCreditNote{"DOB", creditNoteNotFound, creditNoteLines};

}  // namespace

const std::vector<PrintForm>& creditNotePrintForms() {
    static const std::vector<PrintForm> forms = [] {
        const QString footer = q("Zborn dobropis");
        const QString numberLabel = q("\tDobropis číslo\t");
        const QString continuation = q("Pokračování dobropisu ");

        PrintForm note;
        note.kind = kSestavaDobropis;
        note.body = PrintForm::Body::Invoice;
        note.title = q("Daňový doklad - Dobropis ");
        note.numberLabel = numberLabel;
        note.continuation = continuation;
        note.valueTotal = q("Celkem součet hodnoty dobropisovaného zboží");
        note.valueCredits = true;
        // The bands named as on the invoice it credits: by the rates its lines carry.
        note.recap = findForm(invoicePrintForms(), kSestavaFaktura)->recap;
        note.recap.total = q("Celková částka zboží dobropisu");
        note.footerLabel = footer;

        // The confirmation sums up the credit note as the invoice does.
        PrintForm confirmation;
        confirmation.kind = kSestavaPotvrzeniDobropisu;
        confirmation.body = PrintForm::Body::Confirmation;
        confirmation.title = q("Potvrzení přijetí dobropisu ");
        confirmation.numberLabel = numberLabel;
        confirmation.continuation = continuation;
        confirmation.recap = findForm(invoicePrintForms(), kSestavaFaktura)->recap;
        confirmation.footerLabel = footer;
        return std::vector<PrintForm>{note, confirmation};
    }();
    return forms;
}

std::optional<DocumentPrintData> loadCreditNotePrintData(TData& d, const QString& number) {
    return loadDocumentPrintData(d, kCreditNote, number);
}

PrintDocument creditNoteDocument(const DocumentPrintData& p, int kind, const QDateTime& printedAt) {
    const PrintForm* form = findForm(creditNotePrintForms(), kind);
    return form ? buildDocument(p, *form, printedAt) : PrintDocument{};
}

bool registerCreditNotePrints(PrintRegistry& registry) {
    return registerDocumentForms(registry, QStringLiteral("dobropis"), kCreditNote,
                                 creditNotePrintForms());
}

}  // namespace zborn
