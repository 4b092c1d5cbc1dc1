#pragma once
// PanelGrid: the rows of a dataset shown as panels, one panel per row, a few at a time with a
// scroll bar. Every panel has the same items in a row: texts of fields, pictures chosen by a
// field's value from a picture list, and picture buttons. The panel of the dataset's current row
// is highlighted; a click on a panel, or Up/Down, moves the dataset's cursor. Clicking a button or
// a clickable text first moves the cursor to its row, then reports itemClicked.
//
// Panels are reused as the grid scrolls, so a long dataset costs only the visible panels; slots
// without a row stay empty in their place. Items carry their name as objectName in each panel,
// and their caption or hint as accessible name.
//
// A panel may instead hold content laid out by the caller (a form of editors, say): the grid
// makes one PanelContent per slot with the factory and binds it to the row the slot shows.
// Pressing or focusing anything inside it moves the dataset's cursor to that row.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>

class QScrollBar;

namespace tavro::data {
class DataSet;
class DataSource;
class Field;
}  // namespace tavro::data

namespace tavro::widgets {

// The caller's content of one panel slot.
class PanelContent : public QWidget {
  public:
    using QWidget::QWidget;
    // Shows visible row `row` (0-based) of `ds`.
    virtual void bindRow(const data::DataSet& ds, int row) = 0;
    // The slot shows no row any more.
    virtual void clearRow() {}
    // The row shown, -1 when none.
    int row() const { return m_row; }

  private:
    friend class PanelGrid;
    int m_row = -1;
};

class PanelGrid : public QFrame {
    Q_OBJECT
  public:
    enum class ItemKind { Text, Picture, Button };
    struct Item {
        ItemKind kind = ItemKind::Text;
        QString name;     // objectName of the item in every panel
        QString field;    // Text: shown field; Picture: index field; Button: see showWhen
        int stretch = 0;  // share of the spare width
        int width = 0;    // fixed width in pixels (0: natural)
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QFont font;                // Text: empty family keeps the grid's font
        QColor color;              // Text: invalid keeps the palette's
        bool clickable = false;    // Text: reports itemClicked
        QString caption;           // accessible name of texts and pictures
        QList<QPixmap> pictures;   // Picture: by the field's value
        QStringList pictureNames;  // Picture: accessible names by value
        QIcon icon;                // Button
        QString hint;              // Button: tool tip and accessible name
        // Button: shown only on rows where this field is not empty (no field: always shown).
        QString showWhen;
    };

    explicit PanelGrid(QWidget* parent = nullptr);
    ~PanelGrid() override;

    void setDataSource(data::DataSource* source);
    void addItem(const Item& item);
    // Panels hold the factory's content instead of items.
    void setPanelFactory(std::function<PanelContent*(QWidget* parent)> factory);
    // The content showing `row`, or nullptr.
    PanelContent* contentOfRow(int row) const;
    // Shows every panel's row again (what it shows depends on more than the row's values).
    void rebind() { refresh(); }
    // Background of a row's panel, the current row tinted over it (invalid: the base colour).
    void setPanelColor(std::function<QColor(const data::DataSet& ds, int row)> color);
    // How many panels are shown at a time, and the height of one.
    void setVisibleRows(int rows);
    int visibleRows() const { return m_visibleRows; }
    void setPanelHeight(int px);

    // First row shown, and scrolling so that `row` is shown.
    int firstRow() const { return m_first; }
    void scrollToRow(int row);
    // The panel showing `row`, or nullptr when the row is not shown.
    QWidget* panelOfRow(int row) const;
    // The item `name` of the panel showing `row`.
    QWidget* itemOfRow(int row, const QString& name) const;
    // Clicks item `name` on `row` as the cashier would (scrolling to it first).
    void clickItem(int row, const QString& name);

  signals:
    void itemClicked(const QString& name, int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Panel;
    void rebuildPanels();
    void refresh();
    void bindPanel(Panel& p, int row);
    void blankPanel(Panel& p);
    int rowCount() const;
    int currentRow() const;
    void moveTo(int row);
    void activate(Panel& p, const QString& item);
    data::DataSet* dataSet() const;

    QPointer<data::DataSource> m_source;
    QList<Item> m_items;
    std::vector<std::unique_ptr<Panel>> m_panels;
    QWidget* m_body;
    QScrollBar* m_bar;
    int m_visibleRows = 5;
    int m_panelHeight = 48;
    int m_first = 0;
    std::vector<const data::Field*> m_fields;  // per item: its field (nullptr: none)
    std::vector<const data::Field*> m_showFields;
    std::function<PanelContent*(QWidget*)> m_factory;
    std::function<QColor(const data::DataSet&, int)> m_color;
};

}  // namespace tavro::widgets
