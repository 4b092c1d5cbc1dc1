#include "kit/report/layouter.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

#include "kit/data/dataset.h"
#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

bool isDataBand(const QString& cls) {
    return cls == u"TfrxMasterData" || cls == u"TfrxDetailData" || cls == u"TfrxSubdetailData";
}

const QSet<QString>& bandClasses() {
    static const QSet<QString> s = {
        u"TfrxReportTitle"_s,   u"TfrxReportSummary"_s, u"TfrxPageHeader"_s,  u"TfrxPageFooter"_s,
        u"TfrxHeader"_s,        u"TfrxFooter"_s,        u"TfrxMasterData"_s,  u"TfrxDetailData"_s,
        u"TfrxSubdetailData"_s, u"TfrxGroupHeader"_s,   u"TfrxGroupFooter"_s, u"TfrxChild"_s,
        u"TfrxColumnHeader"_s,  u"TfrxColumnFooter"_s,  u"TfrxOverlay"_s,     u"TfrxDataBand4"_s};
    return s;
}

// Query classes of a data page and the connection each runs on.
QString queryConnection(const QString& cls) {
    if (!cls.endsWith(u"Query") && !cls.endsWith(u"Table")) return {};
    if (cls.contains(u"Uni")) return kReportConnection;
    return kMainConnection;
}

}  // namespace

Layouter::Layouter(Report& r) : m_report(r) {}
Layouter::~Layouter() = default;

void Layouter::issue(const QString& where, const QString& text) {
    const QString key = where + u'\x1f' + text;
    if (m_issueKeys.contains(key)) return;
    m_issueKeys.insert(key);
    m_report.m_prepareIssues.append({where, text});
}

// ---- Data

void Layouter::openSources() {
    const ReportData& d = m_report.m_data;
    for (const QString& name : d.dataSetNames()) {
        auto s = std::make_unique<Source>();
        s->name = name;
        s->ds = d.dataSet(name);
        if (s->ds && s->ds->active()) {
            const auto filter = d.rowFilter(name);
            const int n = s->ds->recordCount();
            s->rows.reserve(size_t(n));
            for (int row = 0; row < n; ++row)
                if (!filter || filter(*s->ds, row)) s->rows.push_back(row);
        }
        std::tie(s->masterName, s->linkText) = d.masterLink(name);
        m_sourceByName.insert(name.toLower(), s.get());
        m_sources.push_back(std::move(s));
    }
}

void Layouter::runQueries() {
    const TemplateNode* dataPage = m_report.m_template.dataPage();
    if (!dataPage) return;
    for (const TemplateNode& q : dataPage->children) {
        const QString conn = queryConnection(q.tag);
        if (conn.isEmpty()) continue;
        const QString name = q.attr(u"UserName", q.name());
        if (q.attr(u"SQL.Text").trimmed().isEmpty()) continue;
        if (!m_report.m_data.connection(conn)) {
            issue(name, u"Sorgu çalıştırılamadı: %1 bağlantısı verilmedi."_s.arg(
                            conn == kMainConnection ? u"ana"_s : u"rapor"_s));
            continue;
        }
        auto s = std::make_unique<Source>();
        s->name = name;
        s->query = &q;
        s->masterName = q.attr(u"Master");
        s->linkText = q.attr(u"MasterFields");
        runQuery(*s);
        m_sourceByName.insert(name.toLower(), s.get());
        if (q.name().compare(name, Qt::CaseInsensitive) != 0)
            m_sourceByName.insert(q.name().toLower(), s.get());
        m_sourceBySpelling.clear();
        m_sources.push_back(std::move(s));
    }
}

void Layouter::runQuery(Source& s) {
    const TemplateNode& q = *s.query;
    sql::Connection* c = m_report.m_data.connection(queryConnection(q.tag));
    if (!c) return;
    // A detail query's parameter without an expression takes the master's field of its name.
    Source* master = s.masterName.isEmpty() ? nullptr : source(s.masterName);
    if (master == &s) master = nullptr;
    // Parameters are evaluated from the template's expressions and always sent bound.
    QVariantMap params;
    for (const char* holder : {"Parameters", "Params"}) {
        const TemplateNode* ps = q.child(QString::fromLatin1(holder));
        if (!ps) continue;
        for (const TemplateNode& p : ps->children) {
            const QString pname = p.name();
            if (pname.isEmpty()) continue;
            const QString e = p.attr(u"Expression", p.attr(u"Value"));
            QVariant v;
            if (!e.trimmed().isEmpty()) {
                v = evalExpr(Expression::parse(e), s.name + u'.' + pname);
            } else if (master && master->ds && !master->failed && !master->rows.empty()) {
                if (const data::Field* f = master->ds->findField(pname))
                    v = master->ds->valueAt(
                        master->valid() ? master->rows[size_t(master->pos)] : master->rows.front(),
                        f);
            }
            params.insert(pname, v);
        }
    }
    const int oldTimeout = c->commandTimeout();
    ++s.generation;
    s.pos = -1;
    s.rows.clear();
    s.fields.clear();  // they belong to the previous run's table
    try {
        c->setCommandTimeout(q.integer(u"CommandTimeout", oldTimeout));
        const sql::ResultSet rs = c->execute(q.attr(u"SQL.Text"), params);
        c->setCommandTimeout(oldTimeout);
        auto table = std::make_unique<data::MemTable>(s.name);
        table->loadFromResultSet(rs);
        s.owned = std::move(table);
        s.ds = s.owned.get();
        s.failed = false;
        for (int row = 0; row < s.ds->recordCount(); ++row) s.rows.push_back(row);
    } catch (const AppError& e) {
        c->setCommandTimeout(oldTimeout);
        s.failed = true;
        issue(s.name, u"Sorgu hatası: %1"_s.arg(e.text()));
    }
}

Source* Layouter::source(const QString& name) {
    // Templates spell a data set the same way throughout: that spelling is looked up first.
    if (Source* s = m_sourceBySpelling.value(name, nullptr)) return s;
    Source* s = m_sourceByName.value(name.toLower(), nullptr);
    if (s) m_sourceBySpelling.insert(name, s);
    return s;
}

QVariant Layouter::field(const QString& dataSet, const QString& fieldName) {
    Source* s = source(dataSet);
    if (!s) throw ExprError(u"Veri kümesi bağlı değil: %1"_s.arg(dataSet));
    auto it = s->fields.find(fieldName);
    if (it == s->fields.end())
        it = s->fields.insert(fieldName, s->ds ? s->ds->findField(fieldName) : nullptr);
    if (!*it) {
        if (s->failed) return {};  // the query's own error says why
        throw ExprError(u"%1 veri kümesinde %2 alanı yok."_s.arg(s->name, fieldName));
    }
    if (!s->valid()) {
        // Outside its data band a data set shows its first row, as the classic engine does.
        if (s->rows.empty()) return {};
        return s->ds->valueAt(s->rows.front(), *it);
    }
    return s->ds->valueAt(s->rows[size_t(s->pos)], *it);
}

QVariant Layouter::name(const QString& n) {
    const QString lower = n.toLower();
    if (lower == u"page#" || lower == u"page") return QVariant(m_pageNo);
    if (lower == u"totalpages#" || lower == u"totalpages") return QVariant(kTotalPagesMark);
    if (lower == u"line#" || lower == u"line") return QVariant(m_line);
    if (lower == u"date") return QVariant(os::Clock::today());
    if (lower == u"time") return QVariant(os::Clock::now().time());
    if (lower == u"now") return QVariant(os::Clock::now());
    // The program's answer first, with the name exactly as the template spells it.
    if (const auto& cb = m_report.m_data.valueCallback()) {
        QVariant v;
        if (cb(n, v)) return v;
    }
    const auto var = m_templateVars.constFind(lower);
    if (var != m_templateVars.constEnd()) {
        const auto cached = m_varCache.constFind(lower);
        if (cached != m_varCache.constEnd()) return *cached;
        if (var->trimmed().isEmpty()) return {};
        if (m_varBusy.contains(lower))
            throw ExprError(u"%1 değişkeni kendini kullanıyor."_s.arg(n));
        m_varBusy.insert(lower);
        QVariant v;
        try {
            v = Expression::parse(*var).evaluate(*this);
        } catch (...) {
            m_varBusy.remove(lower);
            throw;
        }
        m_varBusy.remove(lower);
        // Values that read data change per row; constants are kept.
        if (!var->contains(u'.') && !var->contains(u'<')) m_varCache.insert(lower, v);
        return v;
    }
    // A field of the data band printing, named without its data set.
    if (m_current && m_current->ds && m_current->ds->findField(n)) return field(m_current->name, n);
    throw ExprError(u"Bilinmeyen ad: %1"_s.arg(n));
}

QVariant Layouter::evalExpr(const Expression& e, const QString& where) {
    if (!e.isValid()) {
        issue(where, e.error());
        return {};
    }
    try {
        return e.evaluate(*this);
    } catch (const AppError& err) {
        issue(where, err.text());
        return {};
    }
}

// ---- Run

void Layouter::run() {
    // Template variables: <Variables><item Name="x" Value="expr"/></Variables>
    if (const TemplateNode* vars = m_report.m_template.root().child(u"Variables")) {
        for (const TemplateNode& v : vars->children) {
            const QString n = v.name();
            if (n.isEmpty() || n.startsWith(u' ')) continue;  // a leading blank marks a category
            m_templateVars.insert(n.toLower(), v.attr(u"Value"));
        }
    }
    openSources();
    runQueries();
    resolveLinks();
    for (const TemplateNode& c : m_report.m_template.root().children) {
        if (c.tag == u"TfrxReportPage") {
            layoutPage(c);
        } else if (c.tag == u"TfrxDialogPage") {
            issue(c.name(), u"Şablondaki iletişim formu gösterilmez; rapor onsuz hazırlandı."_s);
        } else if (c.tag != u"TfrxDataPage" && c.tag != u"Datasets" && c.tag != u"Variables" &&
                   c.tag != u"Styles" && c.tag != u"TfrxStyles" &&
                   !c.tag.startsWith(u"ReportOptions")) {
            if (c.has(u"Left") && c.has(u"Width"))
                issue(c.name().isEmpty() ? c.tag : c.name(),
                      u"Bilinmeyen sayfa türü: %1; atlandı (dosyada korunur)."_s.arg(c.tag));
        }
    }
    // Total page count, known only now.
    const QString total = QString::number(m_report.m_prepared.pages.size());
    for (PageModel& p : m_report.m_prepared.pages)
        for (DrawItem& it : p.items)
            if (it.text.contains(kTotalPagesMark)) it.text.replace(kTotalPagesMark, total);
}

// ---- Compiling

void Layouter::compilePage(const TemplateNode& page) {
    m_bands.clear();
    m_pageObjects.clear();
    m_allAggregates.clear();
    m_reprint.clear();
    m_pageHeader = m_pageFooter = nullptr;
    const QFont pageFont = parseFont(page, defaultFont());
    for (const TemplateNode& c : page.children) {
        if (bandClasses().contains(c.tag)) {
            m_bands.push_back(compileBand(c));
        } else if (c.has(u"Left") || c.has(u"Width")) {
            m_pageObjects.push_back(compileObject(c, pageFont));
            for (const auto& part : m_pageObjects.back().text)
                if (part.expr)
                    for (const auto& a : part.expr->aggregates()) m_allAggregates.push_back(a);
        } else if (c.tag.startsWith(u"Tfrx")) {
            issue(c.name().isEmpty() ? c.tag : c.name(),
                  u"Bilinmeyen bant türü: %1; atlandı (dosyada korunur)."_s.arg(c.tag));
        }
    }
    std::stable_sort(m_bands.begin(), m_bands.end(),
                     [](const CompiledBand& a, const CompiledBand& b) { return a.top < b.top; });
    for (CompiledBand& b : m_bands) {
        if (b.cls == u"TfrxPageHeader" && !m_pageHeader) m_pageHeader = &b;
        if (b.cls == u"TfrxPageFooter" && !m_pageFooter) m_pageFooter = &b;
        for (const auto& a : b.aggregates) m_allAggregates.push_back(a);
    }
    // Aggregates must name a data band of this page.
    for (const auto& a : m_allAggregates) {
        CompiledBand* target = band(a->band);
        if (!target || !isDataBand(target->cls))
            issue(a->band,
                  u"Toplam işlevi bir veri bandı adı ister; '%1' bulunamadı."_s.arg(a->band));
    }
}

CompiledBand Layouter::compileBand(const TemplateNode& n) {
    CompiledBand b;
    b.node = &n;
    b.cls = n.tag;
    b.name = n.name();
    b.top = n.number(u"Top");
    b.height = qBound(0.0, n.number(u"Height"), 20000.0);
    b.childName = n.attr(u"Child");
    b.dataSet = n.attr(u"DataSetName", n.attr(u"DataSet"));
    b.font = parseFont(n, defaultFont());
    if (isDataBand(b.cls)) {
        const QString filter = n.attr(u"Filter");
        if (!filter.trimmed().isEmpty()) {
            b.filter = Expression::parse(filter);
            if (!b.filter->isValid()) issue(b.name, b.filter->error());
        }
    }
    if (b.cls == u"TfrxGroupHeader") {
        QString cond = n.attr(u"Condition");
        if (!cond.trimmed().isEmpty()) b.condition = Expression::parse(cond);
    }
    const QString outline = n.attr(u"OutlineText");
    if (!outline.trimmed().isEmpty()) b.outline = Expression::parse(outline);
    for (const TemplateNode& c : n.children) {
        if (!c.has(u"Left") && !c.has(u"Width") && !c.has(u"Height")) continue;  // not a view
        b.objects.push_back(compileObject(c, b.font));
        const CompiledObject& o = b.objects.back();
        for (const auto& part : o.text)
            if (part.expr)
                for (const auto& a : part.expr->aggregates()) b.aggregates.push_back(a);
        if (o.expr)
            for (const auto& a : o.expr->aggregates()) b.aggregates.push_back(a);
    }
    return b;
}

std::vector<TextPart> Layouter::compileText(const QString& text, const QString& where,
                                            const QString& delimiters, bool allowExpr) {
    std::vector<TextPart> parts;
    QString open = u"["_s, close = u"]"_s;
    const QStringList d = delimiters.split(u',');
    if (d.size() == 2 && !d[0].isEmpty() && !d[1].isEmpty()) {
        open = d[0];
        close = d[1];
    }
    if (!allowExpr) {
        parts.push_back({text, std::nullopt, {}, false});
        return parts;
    }
    qsizetype i = 0;
    QString literal;
    while (i < text.size()) {
        if (!QStringView(text).mid(i).startsWith(open)) {
            literal += text[i++];
            continue;
        }
        // Find the closing delimiter at the same depth, outside quotes.
        qsizetype j = i + open.size();
        int depth = 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'\'') {
                quote = c;
                continue;
            }
            if (QStringView(text).mid(j).startsWith(close) && open != close) {
                if (--depth == 0) break;
            } else if (QStringView(text).mid(j).startsWith(open)) {
                ++depth;
            }
        }
        if (j >= text.size()) {
            issue(where, u"Kapanmayan köşeli parantez; metin olduğu gibi yazıldı."_s);
            literal += text.mid(i);
            break;
        }
        QString inner = text.mid(i + open.size(), j - i - open.size());
        if (!literal.isEmpty()) parts.push_back({literal, std::nullopt, {}, false});
        literal.clear();
        TextPart part;
        // A format tag " #n%2.2f" at the end of the brackets.
        static const QRegularExpression tag(u"\\s#([ndbNDB])([^']*)$"_s);
        const auto m = tag.match(inner);
        if (m.hasMatch()) {
            part.tagFormat = ValueFormat::fromTag(QString(m.captured(1) + m.captured(2)));
            part.hasTag = true;
            inner = inner.left(m.capturedStart());
        }
        part.expr = Expression::parse(inner);
        if (!part.expr->isValid()) issue(where, part.expr->error());
        parts.push_back(std::move(part));
        i = j + close.size();
    }
    if (!literal.isEmpty()) parts.push_back({literal, std::nullopt, {}, false});
    return parts;
}

QString Layouter::evalText(const std::vector<TextPart>& parts, const ValueFormat& fmt,
                           const QString& where, QVariant* single, bool hideZeros) {
    QString out;
    const bool one = parts.size() == 1 && parts[0].expr;
    for (const TextPart& p : parts) {
        if (!p.expr) {
            out += p.literal;
            continue;
        }
        if (!p.expr->isValid()) continue;  // reported when compiled
        const QVariant v = evalExpr(*p.expr, where);
        if (one && single) *single = v;
        if (hideZeros && isNumber(v) && v.toDouble() == 0) continue;
        out += formatValue(v, p.hasTag ? p.tagFormat : fmt, m_report.m_locale);
    }
    return out;
}

CompiledBand* Layouter::band(const QString& n) {
    for (CompiledBand& b : m_bands)
        if (b.name.compare(n, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

void Layouter::resetAggregates(const CompiledBand& b) {
    if (isDataBand(b.cls)) return;  // running totals in a data band keep counting
    for (const auto& a : b.aggregates) a->reset();
}

void Layouter::feedAggregates(const QString& bandName) {
    for (const auto& a : m_allAggregates) {
        if (a->band.compare(bandName, Qt::CaseInsensitive) != 0) continue;
        try {
            a->accumulate(*this);
        } catch (const AppError& e) {
            issue(bandName, e.text());
        }
    }
}

}  // namespace tavro::report
