// Drawing pages: texts kept laid out between pages look exactly as QPainter::drawText draws
// them, and a whole document drawn by one renderer looks as each page drawn on its own.
#include <gtest/gtest.h>

#include <QPainter>

#include "kit/report/pagerenderer.h"
#include "kit/report/render.h"
#include "kit/report/textpainter.h"
#include "reportfixture.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

QImage blank() {
    QImage img(320, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QFont font(int px, bool bold = false, bool underline = false) {
    QFont f(u"Arial"_s);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

}  // namespace

TEST(TextPainter, DrawsWhatDrawTextDrawsTheFirstTimeAndFromTheCache) {
    tt::ensureGuiApp();
    struct Case {
        const char* what;
        QRectF rect;
        int flags;
        QString text;
        QFont font;
    };
    const Case cases[] = {
        {"sola, üste, kaydırmalı",
         {10, 10, 200, 60},
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         u"Günlük Giriş Yetişkin ve çocuk biletleri"_s,
         font(16)},
        {"ortada",
         {10, 10, 200, 40},
         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
         u"PNR"_s,
         font(11)},
        {"sağda, altta",
         {5, 5, 250, 100},
         Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap,
         u"Toplam 1.250,50 TL"_s,
         font(19, true)},
        {"dikey ortada, satır sonlarıyla",
         {20, 20, 200, 120},
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
         u"Gişe: 3\nDüzenleyen: Kader\r\tSon"_s,
         font(13)},
        {"taşan: kesilir",
         {10, 10, 120, 30},
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         u"Bu metin kutusuna sığmayacak kadar uzun bir açıklama satırıdır"_s,
         font(15)},
        {"kaydırmasız, sonda boşluklu",
         {10, 10, 150, 30},
         Qt::AlignHCenter | Qt::AlignVCenter,
         u"Geçerlilik   "_s,
         font(13)},
        {"kaydırmasız, taşan",
         {10, 10, 60, 30},
         Qt::AlignRight | Qt::AlignTop,
         u"ÇokUzunTekKelimeBurada"_s,
         font(14)},
        {"altı çizili",
         {10, 10, 250, 40},
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
         u"İptal edilmiş bilet"_s,
         font(14, false, true)},
        {"iki yana yaslı: Qt çizer",
         {10, 10, 200, 80},
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextJustificationForced,
         u"Kart sahibinin adı ve soyadı burada yazılıdır"_s,
         font(12)},
    };
    for (const Case& c : cases) {
        QImage expected = blank();
        {
            QPainter p(&expected);
            p.setFont(c.font);
            p.drawText(c.rect, c.flags, c.text);
        }
        ASSERT_NE(expected, blank()) << c.what;
        TextPainter tp;
        for (int round = 0; round < 3; ++round) {  // met, kept, drawn from the cache
            QImage got = blank();
            QPainter p(&got);
            tp.draw(p, c.rect, c.flags, c.text, c.font);
            p.end();
            EXPECT_EQ(got, expected) << c.what << ", kez " << round + 1;
        }
        EXPECT_EQ(tp.cachedCount(), 1u) << c.what;
    }
}

TEST(TextPainter, KeepsOnlyWhatRepeatsAndStaysBounded) {
    tt::ensureGuiApp();
    QImage img = blank();
    QPainter p(&img);
    TextPainter tp;
    const QRectF r(0, 0, 100, 20);
    for (int i = 0; i < 3000; ++i) tp.draw(p, r, Qt::AlignLeft, u"PNR%1"_s.arg(i), font(12));
    EXPECT_EQ(tp.cachedCount(), 0u);  // every ticket's own number, met once
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i) tp.draw(p, r, Qt::AlignLeft, u"PNR%1"_s.arg(i), font(12));
    EXPECT_GT(tp.cachedCount(), 0u);
    EXPECT_LE(tp.cachedCount(), TextPainter::kMaxCached);
}

TEST(PageRenderer, ADocumentDrawnByOneRendererLooksLikeEachPageDrawnAlone) {
    tt::ensureGuiApp();
    data::MemTable tickets;
    tt::ticketTable(tickets, {{u"TVR4K7"_s, 1, 750}, {u"QX83ZA"_s, 1, 1250.5}});
    Report r;
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    ASSERT_TRUE(r.loadFromFile(tt::demoTemplate("Bilet.Fr3")));
    const PreparedReport& pages = r.prepare();
    ASSERT_EQ(pages.pages.size(), 2u);
    // Turned, framed, filled and marked items besides the ticket's own.
    PageModel extra = pages.pages[1];
    DrawItem turned;
    turned.kind = DrawItem::Text;
    turned.rect = QRectF(300, 100, 40, 90);
    turned.text = u"Dönük"_s;
    turned.font = font(12);
    turned.rotation = 90;
    turned.fill = QColor(230, 230, 255);
    turned.frame.sides = 15;
    extra.items.push_back(turned);
    DrawItem marked;
    marked.kind = DrawItem::Marked;
    marked.rect = QRectF(10, 150, 120, 30);
    marked.text = u"TfrxChartView"_s;
    extra.items.push_back(marked);
    DrawItem box;
    box.kind = DrawItem::Rect;
    box.rect = QRectF(200, 150, 60, 30);
    box.frame.color = Qt::blue;
    box.fill = Qt::yellow;
    extra.items.push_back(box);

    const std::vector<const PageModel*> doc = {&pages.pages[0], &extra, &pages.pages[0], &extra};
    PageRenderer renderer;
    for (size_t i = 0; i < doc.size(); ++i) {
        QImage got(renderPage(*doc[i], 96).size(), QImage::Format_RGB32);
        got.fill(Qt::white);
        QPainter p(&got);
        renderer.paint(p, *doc[i], 1.0);
        p.end();
        EXPECT_EQ(got, renderPage(*doc[i], 96)) << "sayfa " << i + 1;
    }
}
