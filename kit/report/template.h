#pragma once
// The template of a banded report as the fr3 file holds it: a tree of elements, each with its
// class name, its attributes in file order and its children.
//
// The tree is kept whole, so whatever this engine does not understand (objects of other
// engines' plug-ins, scripts, styles, dialog forms) goes back into the file unchanged on save.
// The typed views the engine reads (bands, text, bar codes …) are reads of these attributes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tavro::report {

struct TemplateNode {
    QString tag;  // class name: "TfrxMemoView", or a container such as "Datasets"
    std::vector<std::pair<QString, QString>> attrs;
    std::vector<TemplateNode> children;
    QString text;  // character data of the element (rare in fr3)

    // Attribute by exact name; `fallback` when absent.
    QString attr(QStringView name, const QString& fallback = {}) const;
    bool has(QStringView name) const;
    double number(QStringView name, double fallback = 0) const;
    int integer(QStringView name, int fallback = 0) const;
    // "True"/"False" (any case); `fallback` when absent or neither.
    bool flag(QStringView name, bool fallback = false) const;
    // Sets (or adds at the end) an attribute; an empty value with `removeEmpty` removes it.
    void setAttr(const QString& name, const QString& value, bool removeEmpty = false);
    void removeAttr(QStringView name);

    QString name() const { return attr(u"Name"); }
    // First direct child of that class; nullptr when none.
    const TemplateNode* child(QStringView tag) const;
    TemplateNode* child(QStringView tag);
    // Depth-first search by the Name attribute.
    TemplateNode* findByName(QStringView name);
    const TemplateNode* findByName(QStringView name) const;
    // The node whose `children` holds the named node; nullptr when none.
    TemplateNode* parentOf(QStringView name);

    friend bool operator==(const TemplateNode&, const TemplateNode&) = default;
};

// A problem found while reading or preparing a template: where and why, in Turkish.
struct Issue {
    QString where;  // "satır 12, sütun 4" or an object's name
    QString text;
    QString message() const { return where.isEmpty() ? text : where + QStringLiteral(": ") + text; }
};

class ReportTemplate {
  public:
    // Files above this size are refused before reading (a template is a few hundred kB).
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // The template a new report starts from: the root and its two standard pages.
    ReportTemplate();

    // Reads a file. A missing file gives false and no issue (the caller decides what to say);
    // a damaged one is read as far as it goes, its problems listed in issues(), and gives true
    // when anything usable came out of it.
    bool load(const QString& path);
    // Reads fr3 text. `source` names it in messages.
    bool loadData(const QByteArray& data, const QString& source = {});
    // The fr3 text of the tree; reading it back gives the same tree.
    QByteArray save() const;
    // Writes the file (through a temporary file, so a failed write leaves the old one). Throws
    // AppError with a Turkish text when it cannot.
    void saveFile(const QString& path) const;

    TemplateNode& root() { return m_root; }
    const TemplateNode& root() const { return m_root; }
    const QList<Issue>& issues() const { return m_issues; }
    void addIssue(Issue i) { m_issues.append(std::move(i)); }
    const QString& fileName() const { return m_file; }
    void setFileName(const QString& f) { m_file = f; }

    // Report pages (TfrxReportPage) in file order.
    std::vector<TemplateNode*> reportPages();
    std::vector<const TemplateNode*> reportPages() const;
    // The data page (TfrxDataPage) or nullptr.
    const TemplateNode* dataPage() const { return m_root.child(u"TfrxDataPage"); }
    // A new name "<prefix><n>" not used yet ("Memo7").
    QString uniqueName(const QString& prefix) const;

    // A page as the designer makes one: A4 portrait, 10 mm margins.
    static TemplateNode newPage(const QString& name);

    friend bool operator==(const ReportTemplate& a, const ReportTemplate& b) {
        return a.m_root == b.m_root;
    }

  private:
    TemplateNode m_root;
    QList<Issue> m_issues;
    QString m_file;
};

// Finds `fileName` in `folder` comparing names without regard to letter case (installations
// spell template names differently); the exact path when it exists, else the first match, else
// an empty text.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

}  // namespace tavro::report
