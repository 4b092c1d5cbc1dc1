#pragma once
// Draws prepared pages, one after another, onto a painter (preview, printer, PDF, pictures).
//
// One renderer for a whole document: texts that come back on every page are laid out once, bar
// codes go out as one batch of rectangles per symbol, and pens and brushes are set only when
// they change.
#include <QBrush>
#include <QPen>
#include <optional>
#include <vector>

#include "kit/report/preparedreport.h"
#include "kit/report/textpainter.h"

class QPainter;

namespace tavro::report {

class PageRenderer {
  public:
    // Draws `page` with the painter's origin at the paper's top-left corner; `scale` device units
    // per template unit (device dots per inch ÷ 96). The painter's state is as it was after.
    void paint(QPainter& p, const PageModel& page, double scale);

  private:
    void setPen(QPainter& p, const QPen& pen);
    void setBrush(QPainter& p, const QBrush& brush);
    void drawFrame(QPainter& p, const QRectF& r, const FrameStyle& f);
    void drawText(QPainter& p, const DrawItem& it);
    void drawTurnedText(QPainter& p, const DrawItem& it, int flags);
    void drawBars(QPainter& p, const DrawItem& it);
    void drawPicture(QPainter& p, const DrawItem& it);
    void drawShape(QPainter& p, const DrawItem& it);
    void drawCheck(QPainter& p, const DrawItem& it);
    void drawMarked(QPainter& p, const DrawItem& it);

    // What the painter holds now, as far as this renderer set it (unknown at a page's start).
    struct State {
        std::optional<QPen> pen;
        std::optional<QBrush> brush;
    };
    State m_state;
    TextPainter m_text;
    std::vector<QRectF> m_rects;  // a bar code's bars, reused
};

}  // namespace tavro::report
