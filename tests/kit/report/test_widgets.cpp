// The preview and designer windows, driven headless.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <cmath>
#include <optional>

#include "kit/report/widgets/designcanvas.h"
#include "kit/report/widgets/filechooser.h"
#include "kit/report/widgets/placement.h"
#include "kit/report/widgets/reportdesigner.h"
#include "kit/report/widgets/reportpreview.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "reportfixture.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        tt::ensureGuiApp();
        r.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        tt::ticketTable(tickets,
                        {{u"TVR4K7"_s, 1, 750}, {u"QX83ZA"_s, 1, 1250.5}, {u"M0RV4N"_s, 1, 0}});
        r.data().bindDataSet(u"frBilet"_s, &tickets);
        QFile::copy(tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"Bilet.Fr3"_s));
        QFile(dir.filePath(u"Bilet.Fr3"_s)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(r.loadFromFile(dir.filePath(u"Bilet.Fr3"_s)));
        saved = FileChooser::instance();
        FileChooser::instance().choose = [this](QWidget*, const QString&, const QString&, bool) {
            return chosen;
        };
        FileChooser::instance().open = [this](const QString& p) { opened.append(p); };
    }
    void TearDown() override { FileChooser::instance() = saved; }
    Report r;
    data::MemTable tickets;
    QTemporaryDir dir;
    FileChooser saved;
    QString chosen;
    QStringList opened;
    widgets::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(Windows, PreviewPagesFindExportSaveAndOpen) {
    r.prepare();
    ReportPreview p(r);
    EXPECT_EQ(p.pageCount(), 3);
    p.findChild<QToolButton*>(u"btnNext"_s)->click();
    EXPECT_EQ(p.currentPage(), 1);
    p.findChild<QToolButton*>(u"btnLast"_s)->click();
    EXPECT_EQ(p.currentPage(), 2);
    EXPECT_TRUE(p.find(u"qx83za"_s));
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_FALSE(p.find(u"olmayan metin"_s));
    EXPECT_EQ(dialogs.lastMessage(), u"\"olmayan metin\" bulunamadı.");

    chosen = dir.filePath(u"bilet"_s);
    p.exportTo(u"xlsx"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"bilet.xlsx"_s)));
    EXPECT_EQ(opened, QStringList{dir.filePath(u"bilet.xlsx"_s)});  // the file opens after export
    p.exportTo(u"pdf"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"bilet.pdf"_s)));

    chosen = dir.filePath(u"hazir.tpr"_s);
    p.savePreparedAs();
    Report empty;
    empty.clear();
    empty.prepare();
    ReportPreview other(empty);
    EXPECT_EQ(other.pageCount(), 0);
    other.openPrepared();
    EXPECT_EQ(other.pageCount(), 3);
    EXPECT_TRUE(other.find(u"M0RV4N"_s));
    p.resize(900, 400);
    p.grab().save(dir.filePath(u"preview.png"_s));
    if (qEnvironmentVariableIsSet("TAVRO_KEEP_PNG"))
        p.grab().save(qEnvironmentVariable("TAVRO_KEEP_PNG") + u"/preview.png"_s);
}

TEST_F(Windows, PreviewOfADamagedTemplateSaysSoOnceAndShowsWhatItCan) {
    ASSERT_TRUE(r.loadFromData(
        "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"40\">"
        "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" Text=\"[1 +] "
        "Merhaba\"/>"
        "<TfrxChartView Name=\"C\" Left=\"0\" Top=\"20\" Width=\"50\" Height=\"20\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>"));
    widgets::ScriptedModals modals;
    int pages = -1;
    modals.on(u"frxPreviewForm"_s,
              [&](QDialog& d) { pages = static_cast<ReportPreview&>(d).pageCount(); });
    ReportPreview::show(r, nullptr);
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(u"İfade okunamadı"));
    EXPECT_TRUE(dialogs.messages[0].contains(u"TfrxChartView"));
}

TEST_F(Windows, PrintWithAnInvalidPageListOrNoPagesSaysSo) {
    r.prepare();
    r.printSettings().pageList = u"1,x"_s;
    ReportPreview p(r);
    p.findChild<QToolButton*>(u"btnPrint"_s)->click();  // through the guard: a message, no crash
    EXPECT_TRUE(dialogs.lastMessage().startsWith(u"Geçersiz sayfa listesi"))
        << dialogs.lastMessage().toStdString();
}

TEST_F(Windows, DesignerAddsMovesEditsUndoesAndSavesBackToTheFile) {
    ReportDesigner d(r);
    EXPECT_NE(d.findChild<QWidget*>(u"lwFields"_s), nullptr);
    const QString band = d.addBand(u"TfrxPageFooter"_s);
    ASSERT_FALSE(band.isEmpty());
    d.select(band);
    const QString memo = d.addObject(u"TfrxMemoView"_s);
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_EQ(r.layout().root().parentOf(memo)->name(), band);
    // Text and format through the property panel.
    d.findChild<QPlainTextEdit*>(u"edText"_s)->setPlainText(u"Toplam: [frBilet.\"FIYATI\"]"_s);
    auto* kind = d.findChild<QComboBox*>(u"cbFormatKind"_s);
    kind->setCurrentIndex(kind->findData(u"fkNumeric"_s));
    d.findChild<QLineEdit*>(u"edFormat"_s)->setText(u"%2.2n"_s);
    d.applyProperties();
    const TemplateNode* n = r.layout().root().findByName(memo);
    EXPECT_EQ(n->attr(u"DisplayFormat.FormatStr"), u"%2.2n");
    // Moved with the mouse on the canvas: 30 units right.
    auto* canvas = d.findChild<DesignCanvas*>(u"dcPage"_s);
    ASSERT_NE(canvas, nullptr);
    const QRectF at = canvas->objectRect(*r.layout().root().parentOf(memo), *n);
    const double z = 1.5;
    const QPointF start = (at.topLeft() + QPointF(10, 5)) * z;
    const double left = n->number(u"Left");
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent move(QEvent::MouseMove, start + QPointF(30 * z, 0), start, Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start + QPointF(30 * z, 0), start,
                        Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(canvas, &release);
    EXPECT_EQ(d.selected(), memo);
    EXPECT_NEAR(r.layout().root().findByName(memo)->number(u"Left"), left + 30, 2);
    // Undo takes the move back; a field from the list becomes a text object.
    d.undo();
    EXPECT_NEAR(r.layout().root().findByName(memo)->number(u"Left"), left, 0.01);
    const QString field = d.insertField(u"frBilet"_s, u"KURUMADI"_s);
    EXPECT_EQ(r.layout().root().findByName(field)->attr(u"Text"), u"[frBilet.\"KURUMADI\"]");
    d.select(u"bcPNR"_s);
    d.findChild<QComboBox*>(u"cbBarField"_s)->setCurrentText(u"frBilet.SIRANO"_s);
    d.applyProperties();
    EXPECT_EQ(r.layout().root().findByName(u"bcPNR")->attr(u"DataField"), u"SIRANO");
    EXPECT_FALSE(r.layout().root().findByName(u"bcPNR")->has(u"Expression"));
    d.select(u"mKurum"_s);
    d.deleteSelected();
    EXPECT_EQ(r.layout().root().findByName(u"mKurum"), nullptr);
    ASSERT_TRUE(d.save());
    d.resize(1200, 700);
    if (qEnvironmentVariableIsSet("TAVRO_KEEP_PNG"))
        d.grab().save(qEnvironmentVariable("TAVRO_KEEP_PNG") + u"/designer.png"_s);

    ReportTemplate back;
    ASSERT_TRUE(back.load(dir.filePath(u"Bilet.Fr3"_s)));
    EXPECT_NE(back.root().findByName(memo), nullptr);
    EXPECT_NE(back.root().findByName(field), nullptr);
    EXPECT_EQ(back.root().findByName(u"mKurum"), nullptr);
    EXPECT_EQ(back.root().findByName(u"bcPNR")->attr(u"DataField"), u"SIRANO");
    // The saved ticket prints the new footer.
    Report again;
    again.data().bindDataSet(u"frBilet"_s, &tickets);
    ASSERT_TRUE(again.loadFromFile(dir.filePath(u"Bilet.Fr3"_s)));
    EXPECT_TRUE(again.prepare().pages.size() == 3);
    EXPECT_TRUE(again.issues().isEmpty()) << again.messages().join(u"\n"_s).toStdString();
}

TEST_F(Windows, ClosingTheDesignerWithChangesAsksAndSavesOnYes) {
    {
        ReportDesigner d(r);
        d.select(u"mKurum"_s);
        d.deleteSelected();
        dialogs.answerConfirm(false);
        d.reject();
        EXPECT_FALSE(d.wasSaved());
    }
    ReportTemplate unchanged;
    unchanged.load(dir.filePath(u"Bilet.Fr3"_s));
    EXPECT_NE(unchanged.root().findByName(u"mKurum"), nullptr);
    EXPECT_NE(r.layout().root().findByName(u"mKurum"), nullptr);  // the discarded edit is gone
    {
        ReportDesigner d(r);
        d.select(u"mKurum"_s);
        d.deleteSelected();
        dialogs.answerConfirm(true);
        d.reject();
        EXPECT_TRUE(d.wasSaved());
    }
    EXPECT_EQ(dialogs.shown.last(), u"Şablondaki değişiklikler kaydedilsin mi?");
    ReportTemplate changed;
    changed.load(dir.filePath(u"Bilet.Fr3"_s));
    EXPECT_EQ(changed.root().findByName(u"mKurum"), nullptr);
}

TEST(Placement, ClickedSpotsStayInsideAndFreeSpotsOverlapNothing) {
    const double g = DesignCanvas::kGrid;
    const QSizeF band(300, 60), memo(100, 20);
    struct Case {
        const char* what;
        std::vector<QRectF> objects;
        std::optional<QPointF> wanted;
        QPointF at;
        double bandHeight;
    };
    const Case cases[] = {
        {"boş bant: köşe", {}, std::nullopt, {0, 0}, 60},
        {"yanındaki ilk boşluk", {{0, 0, 100, 20}}, std::nullopt, {std::ceil(100 / g) * g, 0}, 60},
        {"satır dolu: alttaki satır",
         {{0, 0, 100, 20}, {110, 0, 100, 20}, {215, 0, 80, 20}},
         std::nullopt,
         {0, std::ceil(20 / g) * g},
         60},
        {"çizgi de yer tutar", {{0, 0, 300, 0}}, std::nullopt, {0, std::ceil(1 / g) * g}, 60},
        {"yer yok: en alta, bant büyür",
         {{0, 0, 300, 30}, {0, 30, 300, 30}},
         std::nullopt,
         {0, std::ceil(60 / g) * g},
         std::ceil(60 / g) * g + 20},
        {"tıklanan yer, ızgaraya",
         {{0, 0, 100, 20}},
         QPointF(41, 11),
         {std::round(41 / g) * g, 11.34},
         60},
        {"sağ kenara tıklanınca içeri alınır", {}, QPointF(290, 50), {200, 40}, 60},
    };
    for (const Case& c : cases) {
        const Placement p = Placement::find(c.objects, band, memo, c.wanted, g);
        EXPECT_NEAR(p.at.x(), c.at.x(), 0.01) << c.what;
        EXPECT_NEAR(p.at.y(), c.at.y(), 0.01) << c.what;
        EXPECT_NEAR(p.bandHeight, c.bandHeight, 0.01) << c.what;
        if (!c.wanted) {
            const QRectF placed(p.at, memo);
            for (const QRectF& o : c.objects)
                EXPECT_FALSE(placed.intersects(o.adjusted(0, 0, 0, o.height() ? 0 : 1))) << c.what;
        }
    }
}

TEST_F(Windows, ObjectsGoWhereTheUserClicksOrToTheNextFreeSpot) {
    ReportDesigner d(r);
    auto* canvas = d.findChild<DesignCanvas*>(u"dcPage"_s);
    const TemplateNode* band = r.layout().root().findByName(u"MasterData1");
    const QRectF area = canvas->bandRect(*band);
    // The tool in hand, a click on the band puts a text object there.
    auto* tool = d.findChild<QToolButton*>(u"btnAddMemo"_s);
    tool->click();
    EXPECT_TRUE(tool->isChecked());
    const QPointF click = area.topLeft() + QPointF(200, 160);
    const double z = 1.5;
    QMouseEvent press(QEvent::MouseButtonPress, click * z, click * z, Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &press);
    const QString placed = d.selected();
    ASSERT_TRUE(placed.startsWith(u"Memo")) << placed.toStdString();
    const TemplateNode* n = r.layout().root().findByName(placed);
    EXPECT_NEAR(n->number(u"Left"), 200, DesignCanvas::kGrid);
    EXPECT_LE(n->number(u"Top") + n->number(u"Height"), band->number(u"Height") + 0.01);
    EXPECT_FALSE(tool->isChecked());  // one object per click of the tool
    EXPECT_TRUE(d.armedObject().isEmpty());
    // Escape puts the tool down: the next click selects.
    tool->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, {});
    QCoreApplication::sendEvent(canvas, &esc);
    EXPECT_TRUE(d.armedObject().isEmpty());
    QCoreApplication::sendEvent(canvas, &press);
    EXPECT_EQ(d.selected(), placed);
    // Added without a click: each at a free spot of the full ticket band, none over another.
    d.select(u"MasterData1"_s);
    const QString a = d.addObject(u"TfrxMemoView"_s);
    d.select(u"MasterData1"_s);
    const QString b = d.addObject(u"TfrxBarCodeView"_s);
    const TemplateNode* grown = r.layout().root().findByName(u"MasterData1");
    if (qEnvironmentVariableIsSet("TAVRO_KEEP_PNG")) {
        d.resize(1200, 700);
        d.grab().save(qEnvironmentVariable("TAVRO_KEEP_PNG") + u"/designer-placed.png"_s);
    }
    auto rectOf = [](const TemplateNode& o) {
        return QRectF(o.number(u"Left"), o.number(u"Top"), o.number(u"Width"),
                      qMax(1.0, o.number(u"Height")));
    };
    for (const QString& added : {a, b}) {
        const QRectF ra = rectOf(*r.layout().root().findByName(added));
        EXPECT_LE(ra.right(), area.width() + 0.01) << added.toStdString();
        EXPECT_LE(ra.bottom(), grown->number(u"Height") + 0.01) << added.toStdString();
        for (const TemplateNode& o : grown->children) {
            if (o.name() == added || !o.has(u"Left")) continue;
            EXPECT_FALSE(ra.intersects(rectOf(o)))
                << added.toStdString() << " / " << o.name().toStdString();
        }
    }
}
