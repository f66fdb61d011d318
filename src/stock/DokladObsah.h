#pragma once
// The lines of the document being edited or printed, one per card variant, kept in card and
// variant order; and the amounts per payment method that the cash counts collect.

#include <QString>
#include <vector>

namespace zborn {

class TData;

// One line of a document, its members named as the fields of the in-memory table.
struct DokladRadek {
    QString DOK_KAV;     // card
    QString DOK_IND;     // variant
    QString DOK_NAZ;     // item name
    QString DOK_SKU;     // item group
    QString DOK_CIS;     // document number
    double DOK_KUS = 0;  // quantity
    double DOK_PC1 = 0;  // unit price
    double DOK_NC1 = 0;  // unit stock price
    double DOK_PCC = 0;  // line value in the price basis
    double DOK_NCC = 0;  // stock value
    double DOK_DAN = 0;  // VAT rate
    double DOK_DPH = 0;  // VAT amount
    double DOK_PCS = 0;  // part at list prices
    double DOK_RAB = 0;  // commercial discount
    double DOK_RAP = 0;  // commercial discount in percent
    double DOK_SLP = 0;  // quantity discount
    double DOK_POM = 0;  // special discount
    QString DOK_VAP;
    QString DOK_PRV;
    QString DOK_ODB;
    QString DOK_ODP;
    QString DOK_ODN;
    bool DOK_BLO = false;
    // Lines of proformas and orders: the quantity already invoiced or converted, and the stored
    // line (its row id) that a change goes to.
    double DOK_VYD = 0;
    qint64 DOK_RID = 0;
};

// Sorted by DOK_KAV, DOK_IND (as the store orders key text: by code units). Lines of one key
// keep the order in which they were appended. In entry order (a cash receipt, whose lines stand
// as they were sold) every new key goes to the end and lookups walk the lines.
class DokladObsah {
public:
    using Lines = std::vector<DokladRadek>;

    // Kept by clear().
    void keepEntryOrder() { entryOrder_ = true; }
    void clear() { lines_.clear(); }
    bool isEmpty() const { return lines_.empty(); }
    int size() const { return int(lines_.size()); }
    const DokladRadek& at(int i) const { return lines_.at(size_t(i)); }
    // Changing the key of a line through this reference needs sort() afterwards.
    DokladRadek& operator[](int i) { return lines_.at(size_t(i)); }
    Lines::const_iterator begin() const { return lines_.begin(); }
    Lines::const_iterator end() const { return lines_.end(); }
    Lines::iterator begin() { return lines_.begin(); }
    Lines::iterator end() { return lines_.end(); }

    // The first line of the card variant, or -1.
    int indexOf(const QString& kav, const QString& ind) const;
    DokladRadek* find(const QString& kav, const QString& ind);
    const DokladRadek* find(const QString& kav, const QString& ind) const;
    // Inserts the line at its place and returns its index.
    int append(DokladRadek line);
    // Stores an edited line over the line of its key, or appends it when there is none.
    int post(const DokladRadek& line);
    // Takes a line out again (a cancelled append); false when there is none.
    bool remove(const QString& kav, const QString& ind);
    void sort();

private:
    // Index of the first line not before (kav, ind).
    size_t lowerBound(const QString& kav, const QString& ind) const;

    Lines lines_;
    bool entryOrder_ = false;
};

// Amount of one payment method; FUS_NAC is the method's name from the payment-method list.
struct SumUhradaRadek {
    QString FUS_KOD;
    double FUS_HOD = 0;
    QString FUS_NAC;
};

// Amounts per payment method, sorted by FUS_KOD.
class SumUhrada {
public:
    void clear() { rows_.clear(); }
    bool isEmpty() const { return rows_.empty(); }
    int size() const { return int(rows_.size()); }
    const SumUhradaRadek& at(int i) const { return rows_.at(size_t(i)); }
    std::vector<SumUhradaRadek>::const_iterator begin() const { return rows_.begin(); }
    std::vector<SumUhradaRadek>::const_iterator end() const { return rows_.end(); }

    const SumUhradaRadek* find(const QString& kod) const;
    // Adds the amount to the method's row, appending the row when missing.
    void add(const QString& kod, double hod);
    // Fills FUS_NAC from FUH0000 (empty for an unknown method).
    void lookupNames(TData& d);

private:
    std::vector<SumUhradaRadek> rows_;
};

}  // namespace zborn
