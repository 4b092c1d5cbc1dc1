// Bands over data, page by page.
#include <QFontMetricsF>

#include "kit/data/dataset.h"
#include "kit/report/layouter.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

QString groupKey(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

void Layouter::layoutPage(const TemplateNode& page) {
    compilePage(page);
    m_pageNode = &page;
    m_paperMm = QSizeF(qBound(10.0, page.number(u"PaperWidth", 210), 5000.0),
                       qBound(10.0, page.number(u"PaperHeight", 297), 5000.0));
    m_landscape = page.attr(u"Orientation") == u"poLandscape";
    m_left = mmToUnits(qBound(0.0, page.number(u"LeftMargin", 10), m_paperMm.width() / 2));
    m_right = mmToUnits(qBound(0.0, page.number(u"RightMargin", 10), m_paperMm.width() / 2));
    m_top = mmToUnits(qBound(0.0, page.number(u"TopMargin", 10), m_paperMm.height() / 2));
    m_bottom = mmToUnits(qBound(0.0, page.number(u"BottomMargin", 10), m_paperMm.height() / 2));
    m_page = nullptr;
    m_pageOfLayout = 0;
    for (const auto& a : m_allAggregates) a->reset();

    CompiledBand* title = nullptr;
    CompiledBand* summary = nullptr;
    for (CompiledBand& b : m_bands) {
        if (b.cls == u"TfrxReportTitle" && !title) title = &b;
        if (b.cls == u"TfrxReportSummary" && !summary) summary = &b;
    }
    const bool titleFirst = title && page.flag(u"TitleBeforeHeader", true);
    newPage(!titleFirst);
    if (title) printBand(*title);
    if (titleFirst) printPageHeader();
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i].cls == u"TfrxMasterData") printDataBand(i);
    if (summary) printBand(*summary);
    finishPage(true);
    m_page = nullptr;
}

void Layouter::newPage(bool withHeader) {
    if (m_page) finishPage(false);
    auto& pages = m_report.m_prepared.pages;
    pages.emplace_back();
    m_page = &pages.back();
    m_page->sizeMm = m_paperMm;
    m_page->landscape = m_landscape;
    ++m_pageNo;
    ++m_pageOfLayout;
    m_y = m_top;
    double footer = 0;
    if (m_pageFooter && m_pageFooter->node->flag(u"Visible", true)) footer = m_pageFooter->height;
    m_limit = mmToUnits(m_paperMm.height()) - m_bottom - footer;
    m_bodyOnPage = false;
    // Objects put on the page itself appear on every page, at their places.
    for (const CompiledObject& o : m_pageObjects) {
        std::vector<DrawItem> items;
        drawObject(o, o.rect.translated(m_left, m_top), items);
        for (DrawItem& it : items) m_page->items.push_back(std::move(it));
    }
    if (withHeader) printPageHeader();
}

void Layouter::printPageHeader() {
    if (m_pageHeader && (m_pageOfLayout > 1 || m_pageHeader->node->flag(u"PrintOnFirstPage", true)))
        printBand(*m_pageHeader, true);
    // Headers marked to show again on every page.
    if (m_pageOfLayout > 1)
        for (CompiledBand* b : m_reprint) printBand(*b, true);
}

void Layouter::finishPage(bool last) {
    if (!m_page) return;
    CompiledBand* f = m_pageFooter;
    if (f && f->node->flag(u"Visible", true) &&
        !(last && !f->node->flag(u"PrintOnLastPage", true)) &&
        !(m_pageOfLayout == 1 && !f->node->flag(u"PrintOnFirstPage", true))) {
        std::vector<DrawItem> items;
        const double h = renderBand(*f, items);
        const double y = mmToUnits(m_paperMm.height()) - m_bottom - h;
        for (DrawItem& it : items) {
            it.rect.translate(m_left, y);
            m_page->items.push_back(std::move(it));
        }
        resetAggregates(*f);
    }
}

void Layouter::printBand(CompiledBand& b, bool reprint) {
    if (!b.node->flag(u"Visible", true)) return;
    if (++m_depth > 32) {  // a child chain that leads back to itself
        --m_depth;
        issue(b.name, u"Alt bant zinciri kendine dönüyor; kesildi."_s);
        return;
    }
    std::vector<DrawItem> items;
    const double h = renderBand(b, items);
    if (!reprint && m_bodyOnPage && (b.node->flag(u"StartNewPage") || m_y + h > m_limit + 0.01)) {
        newPage();
        items.clear();
        renderBand(b, items);  // again: page numbers may have changed
    }
    for (DrawItem& it : items) {
        it.rect.translate(m_left, m_y);
        m_page->items.push_back(std::move(it));
    }
    if (b.outline) {
        const QVariant v = evalExpr(*b.outline, b.name);
        if (!v.isNull())
            m_report.m_prepared.outline.push_back({valueText(v, m_report.m_locale),
                                                   int(m_report.m_prepared.pages.size()) - 1, m_y,
                                                   b.cls == u"TfrxGroupHeader" ? 0 : 1});
    }
    m_y += h;
    if (!reprint) m_bodyOnPage = true;
    resetAggregates(b);
    if (!b.childName.isEmpty()) {
        if (CompiledBand* child = band(b.childName))
            printBand(*child, reprint);
        else
            issue(b.name, u"Alt bant bulunamadı: %1"_s.arg(b.childName));
    }
    --m_depth;
}

double Layouter::renderBand(const CompiledBand& b, std::vector<DrawItem>& out) {
    double h = b.height;
    const bool stretched = b.node->flag(u"Stretched");
    const size_t first = out.size();
    for (const CompiledObject& o : b.objects) {
        const size_t before = out.size();
        drawObject(o, o.rect, out);
        if (!stretched || !o.stretches) continue;
        for (size_t i = before; i < out.size(); ++i) {
            DrawItem& it = out[i];
            if (it.kind != DrawItem::Text) continue;
            const QFontMetricsF fm(it.font);
            const double w = qMax(1.0, it.rect.width() - 2 * it.gapX);
            const QRectF need =
                fm.boundingRect(QRectF(0, 0, w, 1e6), it.wordWrap ? Qt::TextWordWrap : 0, it.text);
            const double height = need.height() + 2 * it.gapY;
            if (height > it.rect.height()) it.rect.setHeight(height);
            h = qMax(h, it.rect.bottom());
        }
    }
    // Objects that stretch to the band's full height follow it.
    if (stretched && h > b.height)
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].kind != DrawItem::Text || out[i].rect.bottom() >= b.height - 0.5)
                if (out[i].kind == DrawItem::Rect || out[i].kind == DrawItem::Line)
                    out[i].rect.setBottom(h);
    return h;
}

void Layouter::printDataBand(size_t index) {
    CompiledBand& master = m_bands[index];
    // Headers and group headers right above the data band, outermost first.
    std::vector<CompiledBand*> groups;
    CompiledBand* header = nullptr;
    for (size_t i = index; i-- > 0;) {
        CompiledBand& b = m_bands[i];
        if (b.cls == u"TfrxGroupHeader")
            groups.insert(groups.begin(), &b);
        else if (b.cls == u"TfrxHeader" && !header && groups.empty())
            header = &b;
        else if (b.cls == u"TfrxHeader" && !header)
            header = &b;
        else if (b.cls != u"TfrxChild")
            break;
    }
    // Details (each with the header right above it and its sub-details), group footers
    // (innermost first) and the footer below it.
    std::vector<DetailPlan> details;
    std::vector<CompiledBand*> groupFooters;
    CompiledBand* footer = nullptr;
    CompiledBand* detailHeader = nullptr;
    auto nextIsDetail = [&](size_t i) {
        for (size_t j = i + 1; j < m_bands.size(); ++j) {
            if (m_bands[j].cls == u"TfrxChild") continue;
            return m_bands[j].cls == u"TfrxDetailData" || m_bands[j].cls == u"TfrxSubdetailData";
        }
        return false;
    };
    for (size_t i = index + 1; i < m_bands.size(); ++i) {
        CompiledBand& b = m_bands[i];
        if (b.cls == u"TfrxHeader" && !detailHeader && nextIsDetail(i)) {
            detailHeader = &b;
        } else if (b.cls == u"TfrxDetailData" ||
                   (b.cls == u"TfrxSubdetailData" && details.empty())) {
            details.push_back({&b, detailHeader, {}});
            detailHeader = nullptr;
        } else if (b.cls == u"TfrxSubdetailData") {
            details.back().subs.push_back({&b, detailHeader, {}});
            detailHeader = nullptr;
        } else if (b.cls == u"TfrxGroupFooter") {
            groupFooters.push_back(&b);
        } else if (b.cls == u"TfrxFooter" && !footer) {
            footer = &b;
        } else if (b.cls != u"TfrxChild") {
            break;
        }
    }

    Source* s = nullptr;
    if (!master.dataSet.isEmpty()) {
        s = source(master.dataSet);
        if (!s) {
            issue(master.name,
                  u"Veri kümesi bağlı değil: %1; bant boş kaldı."_s.arg(master.dataSet));
            return;
        }
    }
    const std::vector<int> order = rowsFor(master, s);
    const int n = int(order.size());
    if (n == 0) return;

    Source* saved = m_current;
    m_current = s;
    const size_t reprintMark = m_reprint.size();
    if (header) {
        printBand(*header);
        if (header->node->flag(u"ReprintOnNewPage")) m_reprint.push_back(header);
    }
    const size_t k = groups.size();
    std::vector<QString> keys(k);
    std::vector<size_t> groupReprint(k, 0);
    auto footerOf = [&](size_t level) -> CompiledBand* {
        // Footers pair with headers from the inside out.
        const size_t fromInside = k - 1 - level;
        return fromInside < groupFooters.size() ? groupFooters[fromInside] : nullptr;
    };
    auto closeGroups = [&](size_t from) {
        for (size_t level = k; level-- > from;) {
            if (CompiledBand* f = footerOf(level)) printBand(*f);
            if (groupReprint[level]) m_reprint.resize(groupReprint[level] - 1);
            groupReprint[level] = 0;
        }
    };
    for (int r = 0; r < n; ++r) {
        if (s) s->pos = order[size_t(r)];
        m_line = r + 1;
        // The outermost group whose condition changed.
        size_t changed = k;
        std::vector<QString> now(k);
        for (size_t level = 0; level < k; ++level) {
            const CompiledBand& g = *groups[level];
            now[level] = g.condition ? groupKey(evalExpr(*g.condition, g.name)) : QString();
            if (changed == k && (r == 0 || now[level] != keys[level])) changed = level;
        }
        if (changed < k) {
            if (r > 0) {
                // Group footers show the group that ends: the previous row.
                if (s) s->pos = order[size_t(r) - 1];
                closeGroups(changed);
                if (s) s->pos = order[size_t(r)];
            }
            for (size_t level = changed; level < k; ++level) {
                keys[level] = now[level];
                CompiledBand* g = groups[level];
                printBand(*g);
                if (g->node->flag(u"ReprintOnNewPage")) {
                    m_reprint.push_back(g);
                    groupReprint[level] = m_reprint.size();
                }
            }
        }
        feedAggregates(master.name);
        printBand(master);
        for (const DetailPlan& d : details) {
            printDetail(d);
            m_current = s;
        }
    }
    closeGroups(0);
    m_reprint.resize(reprintMark);
    if (footer) printBand(*footer);
    if (s) s->pos = -1;
    m_current = saved;
}

}  // namespace tavro::report
