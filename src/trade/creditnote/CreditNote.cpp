#include "trade/creditnote/CreditNote.h"

#include "core/config/TData.h"

namespace zborn {

bool postCreditLine(TData& d, DocumentHeader& h, DokladObsah& lines, const LineInput& in) {
    if (in.quantity < 0 || !numberDocument(d, creditNoteKind(), h)) {
        return false;
    }
    if (in.quantity == 0) {
        return postValueLine(d, creditNoteKind(), h, lines, in);
    }
    // Goods come back into stock; only a card already below zero can refuse them.
    return postLine(d, creditNoteKind(), h, lines, in, true);
}

bool changeCreditLine(TData& d, DocumentHeader& h, DokladObsah& lines, int lineIndex,
                      double newQuantity, double listPrice, bool listPriceNet) {
    return changeLine(d, creditNoteKind(), h, lines, lineIndex, newQuantity, listPrice,
                      listPriceNet);
}

}  // namespace zborn
