#pragma once
// The preview window of a prepared report: pages, zoom, find, outline, page navigation,
// print, open and save of prepared pages, export (PDF, spreadsheet, text) and page setup.
// Shown modally over its parent through the modal runner.
#include <QDialog>
#include <QPageLayout>
#include <memory>

#include "kit/report/report.h"

class QComboBox;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QLabel;

namespace tavro::report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    // Shows the pages `report` prepared; printing follows its print settings.
    ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Prepares (when not yet) and shows the preview modally; returns when it closes. The
    // template's problems are shown once, in one message, before the pages.
    static void show(Report& report, QWidget* parent);

    int currentPage() const { return m_page; }
    int pageCount() const;
    void goToPage(int index);
    void setZoomPercent(int percent);
    // Finds `text` after the current find position; false (and a message) when none.
    bool find(const QString& text);
    void print();
    void exportTo(const QString& kind);  // "pdf", "xlsx", "txt"
    void savePreparedAs();
    void openPrepared();
    void pageSetup();

  private:
    void showPage();
    void fillOutline();
    const PreparedReport& pages() const;

    Report& m_report;
    PreparedReport m_opened;  // a prepared report opened from a file
    bool m_useOpened = false;
    int m_page = 0;
    int m_findPage = 0, m_findItem = -1;
    QPageLayout m_layout;
    bool m_layoutSet = false;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_outline = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QLineEdit* m_find = nullptr;
};

}  // namespace tavro::report
