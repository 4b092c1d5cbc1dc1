// Which rows a data band prints: the links of details to their masters, a detail's rows under its
// master's current row, and the band's filter.
#include "kit/data/dataset.h"
#include "kit/data/filterexpr.h"
#include "kit/report/layouter.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

void Layouter::resolveLinks() {
    for (const auto& up : m_sources) {
        Source& s = *up;
        if (s.masterName.trimmed().isEmpty()) continue;
        Source* m = source(s.masterName.trimmed());
        if (!m) {
            issue(s.name,
                  u"Ana veri kümesi bulunamadı: %1; ayrıntı bağı yok sayıldı."_s.arg(s.masterName));
            continue;
        }
        bool loops = false;
        for (Source* x = m; x && !loops; x = x->master) loops = x == &s;
        if (loops) {
            issue(s.name, u"Ana-ayrıntı bağı kendine dönüyor; yok sayıldı."_s);
            continue;
        }
        for (const QString& part : s.linkText.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            const QString a = (eq < 0 ? part : part.left(eq)).trimmed();
            const QString b = eq < 0 ? a : part.mid(eq + 1).trimmed();
            if (!a.isEmpty() && !b.isEmpty()) s.link.emplace_back(a, b);
        }
        if (s.link.empty() && !s.query) {
            issue(s.name, u"Ana-ayrıntı bağının alanları verilmedi; bağ yok sayıldı."_s);
            continue;
        }
        s.master = m;
    }
}

std::vector<int> Layouter::linkedRows(Source& s) {
    std::vector<int> out;
    Source& m = *s.master;
    const int masterRow = m.rows[size_t(m.pos)];
    if (s.query && s.ranFor != std::make_pair(m.generation, masterRow)) {
        runQuery(s);
        s.ranFor = {m.generation, masterRow};
    }
    // Each pair names the detail's field first; a pair written the other way round is read so.
    std::vector<std::pair<const data::Field*, QVariant>> match;
    for (const auto& [a, b] : s.link) {
        const data::Field* detail = s.ds ? s.ds->findField(a) : nullptr;
        const data::Field* master = m.ds ? m.ds->findField(b) : nullptr;
        if (!detail || !master) {
            const data::Field* d2 = s.ds ? s.ds->findField(b) : nullptr;
            const data::Field* m2 = m.ds ? m.ds->findField(a) : nullptr;
            if (d2 && m2) {
                detail = d2;
                master = m2;
            }
        }
        if (!detail || !master) {
            if (!s.failed && !m.failed)
                issue(s.name,
                      u"Ana-ayrıntı bağı kurulamadı: %1=%2 alanları %3 ve %4 veri "
                      u"kümelerinde yok; bu alan bağa katılmadı."_s.arg(a, b, s.name, m.name));
            continue;
        }
        match.emplace_back(detail, m.ds->valueAt(masterRow, master));
    }
    out.reserve(s.rows.size());
    for (int pos = 0; pos < int(s.rows.size()); ++pos) {
        bool same = true;
        for (const auto& [field, value] : match) {
            // As the data sets compare master and detail: numbers, dates, texts; NULL matches
            // nothing.
            const auto c =
                data::compareValues(s.ds->valueAt(s.rows[size_t(pos)], field), value, false);
            if (!c || *c != 0) {
                same = false;
                break;
            }
        }
        if (same) out.push_back(pos);
    }
    return out;
}

bool Layouter::passes(const CompiledBand& b, Source* s, int pos, int line) {
    Source* savedCurrent = m_current;
    const int savedLine = m_line;
    m_current = s;
    m_line = line;
    if (s) s->pos = pos;
    bool ok = true;
    try {
        const QVariant v = b.filter->evaluate(*this);
        if (v.typeId() == QMetaType::QString)
            ok = v.toString().compare(u"True", Qt::CaseInsensitive) == 0;
        else
            ok = isNumber(v) && toNumber(v) != 0;
    } catch (const AppError& e) {
        // A filter that cannot be worked out hides nothing: the rows print and the fault is told.
        issue(b.name, u"Süzgeç hesaplanamadı: %1; süzülmeden yazıldı."_s.arg(e.text()));
    }
    m_current = savedCurrent;
    m_line = savedLine;
    return ok;
}

std::vector<int> Layouter::rowsFor(const CompiledBand& b, Source* s) {
    std::vector<int> rows;
    if (!s) {
        const int n = qMax(0, b.node->integer(u"RowCount"));
        for (int r = 0; r < n; ++r) rows.push_back(r);
    } else if (s->master && s->master->valid()) {
        rows = linkedRows(*s);
    } else {
        rows.reserve(s->rows.size());
        for (int pos = 0; pos < int(s->rows.size()); ++pos) rows.push_back(pos);
    }
    if (!b.filter || !b.filter->isValid()) return rows;
    std::vector<int> kept;
    kept.reserve(rows.size());
    for (int pos : rows)
        if (passes(b, s, pos, int(kept.size()) + 1)) kept.push_back(pos);
    if (s) s->pos = -1;
    return kept;
}

void Layouter::printDetail(const DetailPlan& d) {
    CompiledBand& b = *d.band;
    Source* s = nullptr;
    if (!b.dataSet.isEmpty()) {
        s = source(b.dataSet);
        if (!s) {
            issue(b.name, u"Veri kümesi bağlı değil: %1; bant boş kaldı."_s.arg(b.dataSet));
            return;
        }
    }
    const std::vector<int> rows = rowsFor(b, s);
    if (rows.empty()) return;
    Source* saved = m_current;
    const int savedLine = m_line;
    m_current = s;
    const size_t reprintMark = m_reprint.size();
    if (d.header) {
        printBand(*d.header);
        if (d.header->node->flag(u"ReprintOnNewPage")) m_reprint.push_back(d.header);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        if (s) s->pos = rows[r];
        m_line = int(r) + 1;
        feedAggregates(b.name);
        printBand(b);
        for (const DetailPlan& sub : d.subs) printDetail(sub);
    }
    m_reprint.resize(reprintMark);
    m_current = saved;
    m_line = savedLine;
}

}  // namespace tavro::report
