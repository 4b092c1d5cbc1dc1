#pragma once
// Drawing prepared pages: one painter routine for the preview, the printer, PDF and pictures.
// Documents of many pages draw through one PageRenderer (pagerenderer.h) instead.
#include <QImage>

#include "kit/report/preparedreport.h"

class QPainter;

namespace tavro::report {

// Draws `page` with the painter's origin at the paper's top-left corner; `scale` device units
// per template unit (device dots per inch ÷ 96).
void paintPage(QPainter& p, const PageModel& page, double scale);
// The page as a picture at `dpi`, white paper.
QImage renderPage(const PageModel& page, double dpi = 96);

}  // namespace tavro::report
