#include "reports/InvoicePrintData.h"

#include "core/config/TData.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString q(const char* s) {
    return QString::fromUtf8(s);
}

QString invoiceNotFound(const QString& number) {
    return q("Faktura ") + number + q(" nebyla nalezena.");
}

// Every value code of the invoice counts, as in the editor.
void invoiceLines(TData& d, DokladObsah& lines, const QString& number) {
    loadDocumentLines(d, invoiceKind(), number, lines);
}

const PrintedDocument kInvoice{
    .table = "FAK", .notFound = invoiceNotFound, .loadLines = invoiceLines, .kind = invoiceKind};

const RecapLabels& invoiceRecap() {
    static const RecapLabels labels{QStringLiteral("10%"), QStringLiteral("19%"),
                                    QStringLiteral("20%"), q("Celková částka zboží k úhradě")};
    return labels;
}

}  // namespace

const std::vector<PrintForm>& invoicePrintForms() {
    static const std::vector<PrintForm> forms = [] {
        PrintForm invoice;
        invoice.kind = kSestavaFaktura;
        invoice.body = PrintForm::Body::Invoice;
        invoice.title = q("Daňový doklad - Faktura ");
        invoice.numberLabel = q("\tFaktura číslo\t");
        invoice.continuation = q("Pokračování faktury ");
        invoice.valueTotal = q("Celkem součet hodnoty fakturovaného zboží");
        invoice.recap = invoiceRecap();
        invoice.qrPayment = true;
        invoice.qrWord = q("FAKTURA");

        PrintForm note;
        note.kind = kSestavaDodaciList;
        note.body = PrintForm::Body::DeliveryNote;
        note.title = q("Dodací list ");
        note.numberLabel = q("\tDod.list číslo\t");
        note.continuation = q("Pokračování dodacího listu ");
        note.footerLabel = q("Zborn dodací list");
        return std::vector<PrintForm>{invoice, note};
    }();
    return forms;
}

std::optional<InvoicePrintData> loadInvoicePrintData(TData& d, const QString& number) {
    return loadDocumentPrintData(d, kInvoice, number);
}

PrintDocument invoiceDocument(const InvoicePrintData& p, int kind, const QDateTime& printedAt) {
    const PrintForm* form = findForm(invoicePrintForms(), kind);
    return form ? buildDocument(p, *form, printedAt) : PrintDocument{};
}

QString standardBandLabel(const QDate& taxableSupply) {
    return standardBandLabel(invoiceRecap(), taxableSupply);
}

bool registerInvoicePrints(PrintRegistry& registry) {
    return registerDocumentForms(registry, QStringLiteral("faktura"), kInvoice,
                                 invoicePrintForms());
}

}  // namespace zborn
