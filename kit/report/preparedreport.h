#pragma once
// A prepared report: the laid-out pages, each a list of things to draw at fixed places.
//
// Everything the outputs need is here, so the preview, the printer, the PDF, the spreadsheet
// and the text export draw the same pages. Positions are template units (96 per inch) from the
// paper's top-left corner.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "kit/report/style.h"

namespace tavro::report {

// A bar code as rectangles in the symbol's own units, scaled into the item's rectangle.
struct BarShape {
    double width = 0, height = 0;  // symbol size
    std::vector<QRectF> bars;
    struct Hexagon {
        QPointF centre;
        double diameter;
    };
    std::vector<Hexagon> hexagons;  // MaxiCode
    QString text;                   // human-readable line under the bars ("" when hidden)
    QString data;                   // what was encoded
    bool twoD = false;              // square symbols keep their proportions
};

struct DrawItem {
    enum Kind {
        Text,
        Line,
        Rect,
        RoundRect,
        Ellipse,
        Triangle,
        Diamond,
        Picture,
        Bars,
        Check,
        Gradient,
        Marked
    };
    Kind kind = Text;
    QRectF rect;
    QString name;  // the template object's name
    // Text
    QString text;
    QFont font;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;
    double gapX = 2, gapY = 1;
    QVariant value;  // the single value shown, when the text is one expression (spreadsheets)
    // Frame and fill (text, shapes); Line uses the frame's pen from rect's top-left to bottom-right
    QColor fill;
    FrameStyle frame;
    // Picture
    std::shared_ptr<const QImage> image;
    bool stretch = true, keepAspect = true, center = false;
    // Bars
    std::shared_ptr<const BarShape> barcode;
    // Check box
    bool checked = false;
    bool crossStyle = false;
    // Gradient
    QColor endColor;
    bool vertical = false;
};

struct PageModel {
    QSizeF sizeMm{210, 297};
    bool landscape = false;
    std::vector<DrawItem> items;
    QSizeF sizeUnits() const { return {mmToUnits(sizeMm.width()), mmToUnits(sizeMm.height())}; }
};

struct OutlineEntry {
    QString text;
    int page = 0;  // 0-based
    double top = 0;
    int level = 0;
};

struct PreparedReport {
    std::vector<PageModel> pages;
    std::vector<OutlineEntry> outline;
    bool isEmpty() const { return pages.empty(); }
};

}  // namespace tavro::report
