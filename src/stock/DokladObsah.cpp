#include "stock/DokladObsah.h"

#include <QHash>
#include <algorithm>

#include "core/config/TData.h"

namespace zborn {

namespace {

bool lineBefore(const DokladRadek& a, const DokladRadek& b) {
    const int c = QString::compare(a.DOK_KAV, b.DOK_KAV);
    return c != 0 ? c < 0 : QString::compare(a.DOK_IND, b.DOK_IND) < 0;
}

bool sameKey(const DokladRadek& line, const QString& kav, const QString& ind) {
    return line.DOK_KAV == kav && line.DOK_IND == ind;
}

}  // namespace

size_t DokladObsah::lowerBound(const QString& kav, const QString& ind) const {
    DokladRadek key;
    key.DOK_KAV = kav;
    key.DOK_IND = ind;
    return size_t(std::lower_bound(lines_.begin(), lines_.end(), key, lineBefore) - lines_.begin());
}

int DokladObsah::indexOf(const QString& kav, const QString& ind) const {
    if (entryOrder_) {
        const auto at = std::find_if(lines_.begin(), lines_.end(),
                                     [&](const DokladRadek& l) { return sameKey(l, kav, ind); });
        return at == lines_.end() ? -1 : int(at - lines_.begin());
    }
    // Loaders and line entry mostly touch the last line: look there before searching.
    if (!lines_.empty() && sameKey(lines_.back(), kav, ind)) {
        size_t i = lines_.size() - 1;
        while (i > 0 && sameKey(lines_[i - 1], kav, ind)) {
            --i;
        }
        return int(i);
    }
    const size_t i = lowerBound(kav, ind);
    return i < lines_.size() && sameKey(lines_[i], kav, ind) ? int(i) : -1;
}

DokladRadek* DokladObsah::find(const QString& kav, const QString& ind) {
    const int i = indexOf(kav, ind);
    return i < 0 ? nullptr : &lines_[size_t(i)];
}

const DokladRadek* DokladObsah::find(const QString& kav, const QString& ind) const {
    const int i = indexOf(kav, ind);
    return i < 0 ? nullptr : &lines_[size_t(i)];
}

int DokladObsah::append(DokladRadek line) {
    if (entryOrder_ || lines_.empty() || !lineBefore(line, lines_.back())) {
        lines_.push_back(std::move(line));
        return int(lines_.size() - 1);
    }
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), line, lineBefore);
    // begin() only after the insert: a reallocation would leave an earlier one dangling.
    const auto inserted = lines_.insert(at, std::move(line));
    return int(inserted - lines_.begin());
}

int DokladObsah::post(const DokladRadek& line) {
    const int i = indexOf(line.DOK_KAV, line.DOK_IND);
    if (i < 0) {
        return append(line);
    }
    lines_[size_t(i)] = line;
    return i;
}

bool DokladObsah::remove(const QString& kav, const QString& ind) {
    const int i = indexOf(kav, ind);
    if (i < 0) {
        return false;
    }
    lines_.erase(lines_.begin() + i);
    return true;
}

void DokladObsah::sort() {
    if (entryOrder_) {
        return;
    }
    std::stable_sort(lines_.begin(), lines_.end(), lineBefore);
}

const SumUhradaRadek* SumUhrada::find(const QString& kod) const {
    for (const SumUhradaRadek& r : rows_) {
        if (r.FUS_KOD == kod) {
            return &r;
        }
    }
    return nullptr;
}

void SumUhrada::add(const QString& kod, double hod) {
    auto at = std::lower_bound(rows_.begin(), rows_.end(), kod,
                               [](const SumUhradaRadek& r, const QString& k) {
                                   return QString::compare(r.FUS_KOD, k) < 0;
                               });
    if (at != rows_.end() && at->FUS_KOD == kod) {
        at->FUS_HOD += hod;
        return;
    }
    rows_.insert(at, SumUhradaRadek{kod, hod, QString()});
}

void SumUhrada::lookupNames(TData& d) {
    QHash<QString, QString> names;
    Rows q = d.db.exec(QStringLiteral("SELECT FUH_FUH, FUH_NAC FROM {FUH}"), {}, "SumUhrada");
    while (q.next()) {
        names.insert(q.value(0).toString(), q.value(1).toString());
    }
    for (SumUhradaRadek& r : rows_) {
        r.FUS_NAC = names.value(r.FUS_KOD);
    }
}

}  // namespace zborn
