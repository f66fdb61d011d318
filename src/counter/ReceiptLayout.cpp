#include "counter/ReceiptLayout.h"

#include <iconv.h>

#include <cerrno>

#include "core/format/Formats.h"
#include "core/money/Money.h"

namespace zborn {

namespace {

constexpr int kWidth = 39;
constexpr int kLabel = 28;

QByteArray ascii(const char* text) {
    return QByteArray(text);
}

QByteArray convert(const QString& text, const char* codePage) {
    const QByteArray in = text.toUtf8();
    if (in.isEmpty()) {
        return {};
    }
    const QByteArray target = QByteArray(codePage) + "//TRANSLIT";
    iconv_t cd = iconv_open(target.constData(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return text.toLatin1();
    }
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) {
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            break;
        }
        // A character the code page has no place for: a question mark, as a printer would show.
        *dst++ = '?';
        --dstLeft;
        ++src;
        --srcLeft;
        while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.truncate(int(out.size() - qsizetype(dstLeft)));
    return out;
}

QByteArray money(double value) {
    return rawNumber(8, 2, value);
}

// pad(label, 28) + " " + money(x) + " Kc"
QByteArray amountLine(const char* label, double value) {
    return rawPad(QString::fromLatin1(label), kLabel).toLatin1() + ' ' + money(value) + " Kc";
}

QByteArray centred(const QString& text) {
    return rawCentre(text, kWidth).toLatin1();
}

// The owner's data go out as the Windows program had them, unconverted from its code page.
QByteArray centredOwner(const QString& text) {
    return toCp1250(rawCentre(text, kWidth));
}

// A line's item name: pad(oem(name), n) cut to n.
QByteArray itemName(const QString& name, int n) {
    QByteArray b = toCp852(name);
    while (b.size() < n) {
        b += ' ';
    }
    return b.left(n);
}

struct BandLabels {
    const char* baseHigh;
    const char* vatHigh;
    const char* baseReduced;
    const char* vatReduced;
    const char* baseZero;
};

constexpr BandLabels kCurrentBands{"Celkem bez dane 20%", "Dan 20%", "Celkem bez dane 10%",
                                   "Dan 10%", "Celkem bez dane 0%"};

void bandLines(RawDocument& doc, const RawPrintData& p, const BandLabels& l) {
    if (compareAmounts(p.HLA_Z22, 0) > 0) {
        doc.line(amountLine(l.baseHigh, p.HLA_Z22));
        doc.line(amountLine(l.vatHigh, p.HLA_D22));
    }
    if (compareAmounts(p.HLA_Z05, 0) > 0) {
        doc.line(amountLine(l.baseReduced, p.HLA_Z05));
        doc.line(amountLine(l.vatReduced, p.HLA_D05));
    }
    if (compareAmounts(p.HLA_Z00, 0) > 0) {
        doc.line(amountLine(l.baseZero, p.HLA_Z00));
    }
}

void trailer(RawDocument& doc, int typParagonky) {
    if (typParagonky == 0) {
        doc.line(QByteArray("\x1b\x64\x30\x07", 4));
    } else if (typParagonky == 1) {
        doc.line(QByteArray("\x1d\x56\x42\x00", 4));
        doc.line(QByteArray("\x1b\x70\x30\x96\x96", 5));
    }
}

// Logo, owner, number, date and the lines: the part the fresh print and the reprint share.
void receiptHead(RawDocument& doc, const RawPrintData& p, const RawLayoutSettings& s) {
    doc.raw(s.logo);
    const ReceiptOwner& o = p.owner;
    doc.line(centredOwner(o.VLA_FIR.trimmed()));
    doc.line(centredOwner((o.VLA_ULI + u',' + o.VLA_MES.trimmed()).trimmed() + u',' +
                          o.VLA_PSC.trimmed()));
    doc.line(centredOwner(QStringLiteral("ICO ") +
                          (o.VLA_ICO + QStringLiteral(",DIC ") + o.VLA_DIC.trimmed()).trimmed()));
    doc.line(centred((QStringLiteral("Pokladni doklad cislo ") + p.HLA_DO1).trimmed()));
    doc.line(centred(
        (QStringLiteral("Vystaveno dne ") + p.HLA_DAT.toString(QStringLiteral("dd.MM.yyyy hh:mm")))
            .trimmed()));
    doc.feed();
    for (const DokladRadek& l : p.lines) {
        if (l.DOK_KUS > 1) {
            doc.line(itemName(l.DOK_NAZ, kLabel) + ' ' + money(l.DOK_PC1) + "  ");
            const QString pieces =
                QString::fromLatin1(rawNumber(4, 0, l.DOK_KUS)).trimmed() + QStringLiteral(" ks");
            doc.line(rawPad(pieces, kLabel).left(kLabel).toLatin1() + ' ' + money(l.DOK_PCC) +
                     " *");
        } else {
            doc.line(itemName(l.DOK_NAZ, kLabel) + ' ' + money(l.DOK_PCC) + " *");
        }
    }
    doc.feed();
}

void totalAndThanks(RawDocument& doc, const RawPrintData& p) {
    doc.line("\x1bh1" + amountLine("Celkem k uhrade", p.HLA_CUH) + "\x1bh0");
    doc.line("\x1bW1" + rawCentre(QStringLiteral("Dekujeme Vam"), 20).toLatin1() + "\x1bW0");
}

}  // namespace

void RawDocument::line(const QByteArray& text) {
    bytes_ += text;
    bytes_ += "\x0a\x0d";
}

void RawDocument::feed(int times) {
    for (int i = 0; i < times; ++i) {
        bytes_ += '\x0a';
    }
}

QString rawPad(const QString& text, int n) {
    QString out = text;
    while (out.size() < n) {
        out += u' ';
    }
    return out;
}

QString rawCentre(const QString& text, int n) {
    QString out = text;
    while (out.size() < n) {
        out += u' ';
        if (out.size() < n) {
            out.prepend(u' ');
        }
    }
    return out;
}

QByteArray toCp852(const QString& text) {
    return convert(text, "CP852");
}

QByteArray toCp1250(const QString& text) {
    return convert(text, "CP1250");
}

QByteArray rawNumber(int width, int decimals, double value) {
    const double rounded = RoundTo(value, decimals);
    // A negative remainder that rounds to zero prints unsigned.
    return fixedNumber(rounded == 0 ? 0.0 : rounded, decimals, width).toLatin1();
}

QByteArray freshReceiptBytes(const RawPrintData& p, const RawLayoutSettings& s) {
    RawDocument doc;
    receiptHead(doc, p, s);
    bandLines(doc, p, kCurrentBands);
    totalAndThanks(doc, p);
    doc.feed(s.posunParagonu);
    trailer(doc, s.typParagonky);
    return doc.bytes();
}

QByteArray reprintReceiptBytes(const RawPrintData& p, const RawLayoutSettings& s) {
    RawDocument doc;
    receiptHead(doc, p, s);
    // The rates of the day the receipt was issued.
    const bool before2004 = p.HLA_DAT <= QDateTime(QDate(2004, 4, 30), QTime(0, 0));
    bandLines(
        doc, p,
        {before2004 ? "Celkem bez dane 22%" : "Celkem bez dane 19%",
         before2004 ? "Dan 22%" : "Dan 19%", "Celkem bez dane 5%", "Dan 5%", "Celkem bez dane 0%"});
    totalAndThanks(doc, p);
    doc.feed(7);
    doc.feed(s.posunParagonu);
    doc.line(QByteArray("\x1b\x64\x30\x07", 4));
    return doc.bytes();
}

QByteArray cashCountBytes(const RawPrintData& p, const RawLayoutSettings& s) {
    RawDocument doc;
    doc.line("\x1bh1" + centred(QStringLiteral("Vycetka prodeje ") + p.HLA_DO1) + "\x1bh0");
    doc.feed();
    doc.line(centred(QStringLiteral("Od pokladniho dokladu    ") + p.HLA_DO2));
    doc.line(centred(QStringLiteral("Do pokladniho dokladu    ") + p.HLA_DO3));
    doc.line(centred(QStringLiteral("Datum vytvoreni vycetky  ") +
                     p.HLA_DAT.date().toString(QStringLiteral("dd.MM.yyyy"))));
    doc.feed();
    for (const DokladRadek& l : p.lines) {
        doc.line((l.DOK_KAV + u'/' + l.DOK_IND + u' ').toLatin1() + itemName(l.DOK_NAZ, 9) + ' ' +
                 rawNumber(9, 2, l.DOK_KUS) + ' ' + rawNumber(10, 2, l.DOK_PCC));
    }
    doc.feed();
    bandLines(doc, p, kCurrentBands);
    // The receipts were paid rounded: the rounding makes the bands add up to the takings, and
    // the total is the one the page print of the count shows.
    doc.line(amountLine("Halerove vyrovnani", p.HLA_FHV));
    doc.line("\x1bh1" + amountLine("Celkem vycetka", cashCountTotal(p)) + "\x1bh0");
    doc.line(amountLine("Celkem plac.hotove", p.HLA_HOT));
    doc.line(amountLine("Celkem plac.kartou", p.HLA_KAR));
    doc.feed(s.posunParagonu);
    trailer(doc, s.typParagonky);
    return doc.bytes();
}

double cashCountTotal(const RawPrintData& p) {
    return p.HLA_Z00 + p.HLA_Z05 + p.HLA_Z22 + p.HLA_D05 + p.HLA_D22 + p.HLA_FHV;
}

QByteArray drawerBytes(bool serialDrawer) {
    RawDocument doc;
    doc.line(serialDrawer ? ascii("000000000000000") : ascii("\x07"));
    return doc.bytes();
}

}  // namespace zborn
