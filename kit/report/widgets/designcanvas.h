#pragma once
// The designer's drawing of one report page: its bands stacked at their places and their
// objects, which the mouse selects, moves and resizes (the bottom-right corner resizes).
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/report/template.h"

namespace tavro::report {

class DesignCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kGrid = 3.78;  // a millimetre: moves and new objects snap to it

    explicit DesignCanvas(QWidget* parent = nullptr);
    void setPage(TemplateNode* page);
    TemplateNode* page() const { return m_page; }
    void setSelected(const QString& name);
    const QString& selected() const { return m_selected; }
    void setZoom(double z);
    QSize sizeHint() const override;

    // Where a band or object of the page lies, in template units from the paper's corner.
    QRectF bandRect(const TemplateNode& band) const;
    QRectF objectRect(const TemplateNode& band, const TemplateNode& obj) const;
    // The object (or band) under a point; empty when none.
    QString nameAt(const QPointF& units) const;
    // The band under a point; nullptr when none.
    TemplateNode* bandAt(const QPointF& units) const;

    // Placing a new object: the next click on a band asks `place` for it there, Enter asks for
    // it at the next free spot (no point), Escape calls `placingCancelled`.
    void setPlacing(bool on);
    bool placing() const { return m_placing; }
    std::function<void(std::optional<QPointF> units)> place;
    std::function<void()> placingCancelled;

    // Told before a change (for undo) and after it.
    std::function<void()> aboutToChange;
    std::function<void()> changed;
    std::function<void(const QString&)> selectionChanged;

    // Moves or resizes the selected object by a step (keyboard, tests).
    void moveSelected(double dx, double dy, bool resize = false);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    double marginLeft() const;
    double marginTop() const;
    TemplateNode* selectedNode() const;
    TemplateNode* bandOf(const QString& objectName) const;

    TemplateNode* m_page = nullptr;
    QString m_selected;
    double m_zoom = 1.5;
    bool m_dragging = false, m_resizing = false, m_moved = false;
    bool m_placing = false;
    QPointF m_dragStart;
    QRectF m_startRect;
};

}  // namespace tavro::report
