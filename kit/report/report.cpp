#include "kit/report/report.h"

#include "kit/report/layouter.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

TemplateNode node(const QString& tag, std::vector<std::pair<QString, QString>> attrs) {
    TemplateNode n;
    n.tag = tag;
    n.attrs = std::move(attrs);
    return n;
}

TemplateNode memo(const QString& name, double left, double top, double width, double height,
                  const QString& text, int fontHeight = -13, bool bold = false) {
    return node(u"TfrxMemoView"_s, {{u"Name"_s, name},
                                    {u"Left"_s, QString::number(left)},
                                    {u"Top"_s, QString::number(top)},
                                    {u"Width"_s, QString::number(width)},
                                    {u"Height"_s, QString::number(height)},
                                    {u"Font.Charset"_s, u"162"_s},
                                    {u"Font.Color"_s, u"0"_s},
                                    {u"Font.Height"_s, QString::number(fontHeight)},
                                    {u"Font.Name"_s, u"Arial"_s},
                                    {u"Font.Style"_s, bold ? u"1"_s : u"0"_s},
                                    {u"ParentFont"_s, u"False"_s},
                                    {u"Text"_s, text}});
}

}  // namespace

ReportTemplate builtInTicketLayout() {
    ReportTemplate t;
    TemplateNode& root = t.root();
    root.setAttr(u"PrintOptions.Printer"_s, u"Boca BIDI FGL 26/46 200 DPI"_s);
    TemplateNode datasets = node(u"Datasets"_s, {});
    datasets.children.push_back(
        node(u"item"_s, {{u"DataSet"_s, u"frBilet"_s}, {u"DataSetName"_s, u"frBilet"_s}}));
    root.children.insert(root.children.begin(), std::move(datasets));
    TemplateNode* page = t.reportPages().front();
    page->setAttr(u"PaperWidth"_s, u"140"_s);
    page->setAttr(u"PaperHeight"_s, u"51"_s);
    page->setAttr(u"PaperSize"_s, u"256"_s);
    page->setAttr(u"Orientation"_s, u"poLandscape"_s);
    for (const char* m : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        page->setAttr(QString::fromLatin1(m), u"0"_s);
    TemplateNode band = node(u"TfrxMasterData"_s, {{u"Name"_s, u"MasterData1"_s},
                                                   {u"Height"_s, u"192.75"_s},
                                                   {u"Top"_s, u"0"_s},
                                                   {u"Width"_s, u"529.13"_s},
                                                   {u"DataSet"_s, u"frBilet"_s},
                                                   {u"DataSetName"_s, u"frBilet"_s},
                                                   {u"RowCount"_s, u"0"_s}});
    band.children.push_back(
        memo(u"Memo1"_s, 18.9, 15, 300, 26, u"[frBilet.\"ISLEMONYAKODU\"]"_s, -21, true));
    band.children.push_back(memo(u"Memo2"_s, 18.9, 50, 300, 20, u"[frBilet.\"GECERLILIK\"]"_s));
    band.children.push_back(memo(u"Memo3"_s, 18.9, 75, 450, 20, u"[frBilet.\"KURUMADI\"]"_s));
    band.children.push_back(memo(u"Memo4"_s, 18.9, 100, 450, 20, u"[frBilet.\"BILETTIPI\"]"_s));
    band.children.push_back(memo(u"Memo5"_s, 18.9, 125, 300, 20, u"[frBilet.\"FIYATI\"]"_s));
    page->children.push_back(std::move(band));
    return t;
}

Report::Report() : m_template(builtInTicketLayout()) {}
Report::~Report() = default;

void Report::clear() {
    m_template = ReportTemplate();
    m_template.root().children.clear();
    m_prepared = {};
    m_prepareIssues.clear();
}

bool Report::loadFromFile(const QString& path) {
    clear();
    const bool ok = m_template.load(path);
    if (!ok && m_template.issues().isEmpty()) m_template.root().children.clear();
    return ok;
}

bool Report::loadFromData(const QByteArray& data, const QString& source) {
    clear();
    return m_template.loadData(data, source);
}

void Report::saveToFile(const QString& path) const { m_template.saveFile(path); }

const PreparedReport& Report::prepare() {
    m_prepared = {};
    m_prepareIssues.clear();
    Layouter l(*this);
    l.run();
    return m_prepared;
}

QList<Issue> Report::issues() const { return m_template.issues() + m_prepareIssues; }

QStringList Report::messages() const {
    QStringList out;
    for (const Issue& i : issues()) out.append(i.message());
    return out;
}

QList<TemplateQuery> Report::queries() const {
    QList<TemplateQuery> out;
    const TemplateNode* dp = m_template.dataPage();
    if (!dp) return out;
    for (const TemplateNode& q : dp->children) {
        if (!q.tag.endsWith(u"Query") && !q.tag.endsWith(u"Table")) continue;
        out.append({q.attr(u"UserName", q.name()),
                    q.tag.contains(u"Uni") ? kReportConnection : kMainConnection,
                    q.integer(u"CommandTimeout", 30)});
    }
    return out;
}

void Report::setQueryTimeout(const QString& queryName, int seconds) {
    TemplateNode* dp = m_template.root().child(u"TfrxDataPage");
    if (!dp) return;
    for (TemplateNode& q : dp->children)
        if (q.attr(u"UserName", q.name()).compare(queryName, Qt::CaseInsensitive) == 0 ||
            q.name().compare(queryName, Qt::CaseInsensitive) == 0)
            q.setAttr(u"CommandTimeout"_s, QString::number(seconds));
}

bool Report::firstPageIsDataPage() const {
    for (const TemplateNode& c : m_template.root().children) {
        if (c.tag == u"TfrxDataPage") return true;
        if (c.tag == u"TfrxReportPage" || c.tag == u"TfrxDialogPage") return false;
    }
    return false;
}

}  // namespace tavro::report
