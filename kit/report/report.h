#pragma once
// Report: a template, the data it reads, and the pages prepared from both.
//
// The program's report object: load a template (fr3), bind data sets and give the value
// callback and connections (data()), prepare, then show, print or export the prepared pages
// (printout.h, exports.h, the preview of kit/report/widgets). Problems of the template (a
// damaged file, an unknown object, an expression that does not parse, a missing field, a
// picture outside the allowed folders) never stop the report: each is listed once in issues(),
// in Turkish, and the report draws what it can.
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>

#include "kit/report/preparedreport.h"
#include "kit/report/reportdata.h"
#include "kit/report/template.h"

namespace tavro::report {

// What a print of this report does; set by the caller before printing.
struct PrintSettings {
    bool showDialog = false;  // show the print dialog first
    QString pageList;         // "1,4,2,5,3,6" or "1-3,5"; empty: every page in order
    int copies = 1;
    QString printerName;  // empty: the template's printer, else the default one
};

// A query the template holds (its data page), as the program may adjust it.
struct TemplateQuery {
    QString name;
    QString connection;  // kMainConnection or kReportConnection
    int timeout = 30;    // seconds
};

class Report {
  public:
    // Starts with the built-in layout: a 140 × 51 mm landscape ticket over frBilet.
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Empties the report: no pages, no template file.
    void clear();
    // Empties the report and loads `path`. False when the file does not exist (no issue is
    // recorded: the caller says what fits) or nothing of it could be read (issues() tells why).
    bool loadFromFile(const QString& path);
    bool loadFromData(const QByteArray& data, const QString& source = {});
    // Writes the template (designer's save). Throws AppError with a Turkish text.
    void saveToFile(const QString& path) const;
    const QString& fileName() const { return m_template.fileName(); }
    bool hasPages() const { return !m_template.reportPages().empty(); }

    ReportTemplate& layout() { return m_template; }
    const ReportTemplate& layout() const { return m_template; }
    ReportData& data() { return m_data; }
    PrintSettings& printSettings() { return m_print; }
    const PrintSettings& printSettings() const { return m_print; }

    // Number and date texts follow this locale (the workstation's by default).
    void setLocale(const QLocale& l) { m_locale = l; }
    const QLocale& locale() const { return m_locale; }

    // Lays out every page from the data. Runs the template's own queries (and only those, and
    // only now). Never throws for a fault of the template.
    const PreparedReport& prepare();
    const PreparedReport& prepared() const { return m_prepared; }

    // Problems of loading and of the last prepare, in order, each once.
    QList<Issue> issues() const;
    QStringList messages() const;

    // The template's queries, and their time-outs.
    QList<TemplateQuery> queries() const;
    void setQueryTimeout(const QString& queryName, int seconds);
    // True when the template's first page is its data page (older files put it first).
    bool firstPageIsDataPage() const;

  private:
    friend class Layouter;
    ReportTemplate m_template;
    ReportData m_data;
    PrintSettings m_print;
    PreparedReport m_prepared;
    QList<Issue> m_prepareIssues;
    QLocale m_locale;
};

// The built-in layout a new report object starts from.
ReportTemplate builtInTicketLayout();

}  // namespace tavro::report
