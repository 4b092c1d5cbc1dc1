#pragma once
// The report designer: a template's pages, bands and objects; adding, moving, resizing and
// deleting them; an object's text, display format, font and bar-code field; data fields from
// the bound data sets by a list; undo; preview; saving back to the fr3 file. The caller checks
// that the user may design before opening it.
#include <QDialog>
#include <QPointF>
#include <optional>
#include <utility>
#include <vector>

#include "kit/report/report.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QLabel;

namespace tavro::report {

class DesignCanvas;

class ReportDesigner : public QDialog {
    Q_OBJECT
  public:
    ReportDesigner(Report& report, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Shows the designer modally over `parent`; true when the template was saved.
    static bool design(Report& report, QWidget* parent);

    // ---- What the buttons do (also for tests)
    void selectPage(int index);
    void select(const QString& name);
    const QString& selected() const;
    // Adds a band of that class ("TfrxMasterData") below the others; returns its name.
    QString addBand(const QString& cls);
    // Adds an object of that class into the selected band (or the selected object's band), at
    // the first free place in it (the band grows when there is none).
    QString addObject(const QString& cls);
    // Adds it into the band under `units` (page units from the paper's corner), there; empty
    // when no band is there.
    QString addObjectAt(const QString& cls, const QPointF& units);
    // Takes an object tool in hand (empty: puts it down): the next click on a band places it.
    void armObject(const QString& cls);
    const QString& armedObject() const { return m_armed; }
    // A text object showing `dataSet."field"`, in the selected band; returns its name.
    QString insertField(const QString& dataSet, const QString& field);
    void deleteSelected();
    void undo();
    bool canUndo() const { return !m_undo.empty(); }
    void applyProperties();
    void preview();
    // Saves to the template's file (asking for a name when it has none). False when not saved.
    bool save();
    bool isModified() const { return m_modified; }
    bool wasSaved() const { return m_saved; }

    void reject() override;

  private:
    void snapshot();
    void changed();
    void refreshTree();
    void loadProperties();
    void chooseFont();
    TemplateNode* currentPage();
    TemplateNode* selectedNode();
    TemplateNode* targetBand();
    void updateTitle();
    QString placeObject(const QString& cls, TemplateNode& band, std::optional<QPointF> wanted);

    Report& m_report;
    std::vector<TemplateNode> m_undo;
    TemplateNode m_original;  // what a close without saving goes back to
    int m_pageIndex = 0;
    bool m_modified = false, m_saved = false, m_loading = false;
    QString m_armed;                                              // object tool in hand
    std::vector<std::pair<QString, QToolButton*>> m_objectTools;  // class, its button

    DesignCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_tree = nullptr;
    QComboBox* m_pages = nullptr;
    QComboBox* m_bandKind = nullptr;
    QListWidget* m_fields = nullptr;
    QLabel* m_selLabel = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_formatKind = nullptr;
    QLineEdit* m_format = nullptr;
    QComboBox* m_barType = nullptr;
    QComboBox* m_barField = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
};

}  // namespace tavro::report
