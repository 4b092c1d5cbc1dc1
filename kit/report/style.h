#pragma once
// Reading the visual attributes of template objects: units, colours, fonts, frames, alignment.
//
// fr3 positions are screen pixels at 96 per inch (one millimetre is 3.7795 of them); paper
// sizes and margins are millimetres. Colours are the classic 0x00BBGGRR numbers, 536870911
// (clNone) meaning transparent. Font heights are negative pixel heights.
#include <QColor>
#include <QFont>
#include <QString>

namespace tavro::report {

struct TemplateNode;

inline constexpr double kUnitsPerMm = 96.0 / 25.4;
inline double mmToUnits(double mm) { return mm * kUnitsPerMm; }
inline double unitsToMm(double u) { return u / kUnitsPerMm; }

// A classic colour number or name ("clRed"); invalid QColor for clNone (transparent).
QColor parseColor(const QString& text, const QColor& fallback = QColor());
// The number a colour is written back as.
QString colorText(const QColor& c);

// Font of an object: its Font.* attributes over `parent` (the band's or page's font, used
// whole when ParentFont is not False and the object has none of its own).
QFont parseFont(const TemplateNode& n, const QFont& parent, QColor* color = nullptr);
QFont defaultFont();
// Writes the font back as Font.* attributes.
void writeFont(TemplateNode& n, const QFont& f, const QColor& color);

struct FrameStyle {
    int sides = 0;  // 1 left, 2 right, 4 top, 8 bottom
    double width = 1;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};
FrameStyle parseFrame(const TemplateNode& n);

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Bottom, Center };
HAlign parseHAlign(const QString& s);
VAlign parseVAlign(const QString& s);

}  // namespace tavro::report
