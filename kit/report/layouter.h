#pragma once
// Internal: lays a template's bands over its data and draws its objects into page models.
#include <QHash>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

#include "kit/report/barcode.h"
#include "kit/report/expression.h"
#include "kit/report/report.h"
#include "kit/report/valueformat.h"

namespace tavro::data {
class DataSet;
class Field;
class MemTable;
}  // namespace tavro::data

namespace tavro::report {

// Rows of one data set as the template sees them.
struct Source {
    QString name;
    data::DataSet* ds = nullptr;
    std::unique_ptr<data::MemTable> owned;      // results of the template's own queries
    std::vector<int> rows;                      // visible rows that pass the filter
    int pos = -1;                               // index into rows
    QHash<QString, const data::Field*> fields;  // name as spelt -> field (nullptr: absent)
    bool valid() const { return pos >= 0 && pos < int(rows.size()); }

    // A query of the template: it runs again for each row of its master.
    const TemplateNode* query = nullptr;
    bool failed = false;  // the query did not run (reported); its fields read as empty
    int generation = 0;   // counts the query's runs: rows of another run are other rows
    // Master link: under each row of the master only the rows whose `link` fields (detail,
    // master names) equal the master's are shown.
    QString masterName, linkText;
    Source* master = nullptr;
    std::vector<std::pair<QString, QString>> link;
    std::pair<int, int> ranFor{-1, -1};  // master's generation and row the query last ran for
};

// A text made of literal parts and bracketed expressions.
struct TextPart {
    QString literal;
    std::optional<Expression> expr;
    ValueFormat tagFormat;  // "#n…" written in the brackets
    bool hasTag = false;
};

struct CompiledObject {
    const TemplateNode* node = nullptr;
    QString cls;
    std::vector<TextPart> text;      // text objects, rich text, bar codes given by text
    std::optional<Expression> expr;  // bar codes, check boxes, pictures by expression
    ValueFormat format;
    QFont font;
    QColor fontColor;
    QRectF rect;  // within the band
    bool known = true;
    bool visible = true;
    bool stretches = false;
    bool hideZeros = false;
    bool diagonal = false, rising = false;  // lines corner to corner; rising: bottom-left first
    // What does not change from row to row, read from the template once: the item every
    // printing of the object starts from.
    DrawItem proto;
    BarcodeRequest barcode;  // bar codes: type and options (the data comes per row)
};

struct CompiledBand {
    const TemplateNode* node = nullptr;
    QString cls, name;
    double top = 0, height = 0;
    std::vector<CompiledObject> objects;
    std::optional<Expression> condition;  // group header
    std::optional<Expression> filter;     // data bands: rows for which it is false are left out
    std::optional<Expression> outline;
    QString childName;
    QString dataSet;
    QFont font;
    std::vector<std::shared_ptr<Aggregate>> aggregates;  // inside this band's objects
};

// A detail data band as it prints under a row of its master: its header and its own details.
struct DetailPlan {
    CompiledBand* band = nullptr;
    CompiledBand* header = nullptr;
    std::vector<DetailPlan> subs;
};

class Layouter : public EvalContext {
  public:
    explicit Layouter(Report& r);
    ~Layouter() override;
    void run();

    QVariant field(const QString& dataSet, const QString& field) override;
    QVariant name(const QString& name) override;
    QLocale locale() const override { return m_report.m_locale; }

  private:
    void issue(const QString& where, const QString& text);
    void openSources();
    void runQueries();
    void runQuery(Source& s);
    void resolveLinks();
    // The rows (indexes into s->rows) a data band prints now: those of the master's current row
    // when linked, then those its filter lets through. Without a data set, its RowCount rows.
    std::vector<int> rowsFor(const CompiledBand& b, Source* s);
    std::vector<int> linkedRows(Source& s);
    bool passes(const CompiledBand& b, Source* s, int pos, int line);
    Source* source(const QString& name);
    void compilePage(const TemplateNode& page);
    CompiledBand compileBand(const TemplateNode& band);
    CompiledObject compileObject(const TemplateNode& obj, const QFont& parentFont);
    std::vector<TextPart> compileText(const QString& text, const QString& where,
                                      const QString& delimiters, bool allowExpr);
    QString evalText(const std::vector<TextPart>& parts, const ValueFormat& fmt,
                     const QString& where, QVariant* single, bool hideZeros);
    QVariant evalExpr(const Expression& e, const QString& where);
    std::shared_ptr<const QImage> pictureFile(const QString& path, const QString& where);
    void compileLook(CompiledObject& o);
    void drawPicture(const CompiledObject& o, DrawItem& it, const QString& where);
    std::shared_ptr<const BarShape> barcode(const BarcodeRequest& r, QString* error);

    // Pages
    void layoutPage(const TemplateNode& page);
    void newPage(bool withHeader = true);
    void printPageHeader();
    void finishPage(bool last);
    // Prints a band (and its child bands) at the current place, breaking the page first when
    // it does not fit. `reprint`: a header shown again on a new page (never breaks a page).
    void printBand(CompiledBand& b, bool reprint = false);
    // The band's objects at band-relative places; returns the band's height after stretching.
    double renderBand(const CompiledBand& b, std::vector<DrawItem>& out);
    void drawObject(const CompiledObject& o, const QRectF& at, std::vector<DrawItem>& out);
    void printDataBand(size_t index);
    void printDetail(const DetailPlan& d);
    CompiledBand* band(const QString& name);
    void resetAggregates(const CompiledBand& b);
    void feedAggregates(const QString& bandName);

    Report& m_report;
    std::vector<std::unique_ptr<Source>> m_sources;
    QHash<QString, Source*> m_sourceByName;      // lower-case name
    QHash<QString, Source*> m_sourceBySpelling;  // as the template spells it
    QSet<QString> m_issueKeys;
    QHash<QString, QString> m_templateVars;  // lower-case name -> expression text
    QHash<QString, QVariant> m_varCache;
    QHash<QString, std::shared_ptr<const QImage>> m_pictureCache;
    QHash<QString, std::shared_ptr<const BarShape>> m_barcodeCache;  // by type, options, data
    QSet<QString> m_varBusy;

    // Current page template
    const TemplateNode* m_pageNode = nullptr;
    std::vector<CompiledBand> m_bands;
    std::vector<CompiledObject> m_pageObjects;  // objects put on the page itself
    std::vector<std::shared_ptr<Aggregate>> m_allAggregates;
    QSizeF m_paperMm;
    bool m_landscape = false;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;  // margins in units
    PageModel* m_page = nullptr;
    double m_y = 0;
    double m_limit = 0;
    bool m_bodyOnPage = false;
    int m_pageNo = 0;             // 1-based over the whole report
    int m_line = 0;               // Line# of the data band printing
    Source* m_current = nullptr;  // data set of the data band printing
    int m_pageOfLayout = 0;       // pages of the current report page so far
    CompiledBand* m_pageHeader = nullptr;
    CompiledBand* m_pageFooter = nullptr;
    std::vector<CompiledBand*> m_reprint;  // headers shown again on each new page
    int m_depth = 0;
};

// Removes RTF control words, giving the plain text of a rich text object.
QString rtfToPlain(const QString& rtf);

// The part of the total page count text that layout leaves for the end.
inline const QString kTotalPagesMark = QStringLiteral("\u0001TP\u0001");

}  // namespace tavro::report
