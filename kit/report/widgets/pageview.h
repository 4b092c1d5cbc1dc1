#pragma once
// One prepared page drawn at a zoom, with the found text marked.
#include <QWidget>

#include "kit/report/pagerenderer.h"

namespace tavro::report {

class PageView : public QWidget {
    Q_OBJECT
  public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(const PageModel* page);
    void setZoom(double z);
    double zoom() const { return m_zoom; }
    // Marks an item's rectangle (a find result); a null rectangle clears it.
    void setMark(const QRectF& r);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    const PageModel* m_page = nullptr;
    PageRenderer m_renderer;  // keeps the page's texts laid out between repaints
    double m_zoom = 1;
    QRectF m_mark;
};

}  // namespace tavro::report
