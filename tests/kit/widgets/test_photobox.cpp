// The photo box: a picture taken with a camera (a capture source that hands out a prepared
// frame), chosen from a file or refused, shown at its zoom; and the optional date box.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "kit/os/clock.h"
#include "kit/widgets/capturesource.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/optionaldatebox.h"
#include "kit/widgets/photo.h"
#include "kit/widgets/photobox.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
using widgets::PhotoBox;

struct SourceLog {
    int started = 0, stopped = 0;
};

class FakeSource : public widgets::CaptureSource {
  public:
    FakeSource(bool present, QImage frame, SourceLog& log)
        : m_present(present), m_frame(std::move(frame)), m_log(log) {}
    bool available() const override { return m_present; }
    void start() override { ++m_log.started; }
    void stop() override { ++m_log.stopped; }
    void capture() override {
        if (m_frame.isNull())
            emit failed(u"Fotoğraf çekilemedi: kamera meşgul"_s);
        else
            emit captured(m_frame);
    }

  private:
    bool m_present;
    QImage m_frame;
    SourceLog& m_log;
};

QImage frame(int w, int h, bool alpha = false) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(alpha ? QColor(0, 0, 255, 0) : QColor(200, 40, 40));
    return img;
}

QSize jpegSize(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    return r.format() == "jpeg" ? r.size() : QSize();
}

class PhotoBoxTest : public ::testing::Test {
  protected:
    void useCamera(bool present, QImage img) {
        widgets::setCaptureSourceFactory(
            [this, present, img] { return std::make_unique<FakeSource>(present, img, log); });
    }
    void TearDown() override { widgets::setCaptureSourceFactory({}); }
    QByteArray lastPicture() const {
        return spy.isEmpty() ? QByteArray() : spy.last().first().toByteArray();
    }

    GuiApplication app;
    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;
    SourceLog log;
    PhotoBox box;
    QSignalSpy spy{&box, &PhotoBox::pictureChanged};
    QTemporaryDir dir;
};

void press(QDialog& d, const char* button) {
    d.findChild<QPushButton*>(QLatin1String(button))->click();
}

TEST_F(PhotoBoxTest, ACameraFrameBecomesTheStoredPhotograph) {
    useCamera(true, frame(1280, 960));
    modals.on(u"FKamera"_s, [](QDialog& d) {
        EXPECT_FALSE(d.findChild<QPushButton*>(u"btnTamam"_s)->isEnabled());
        press(d, "btnCek");
        press(d, "btnTamam");
    });
    box.takePicture();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(jpegSize(lastPicture()), QSize(640, 480));  // scaled to the stored size
    EXPECT_EQ(log.started, 1);
    EXPECT_EQ(log.stopped, 1);

    // Taken but cancelled, and a camera that fails: nothing comes out.
    modals.on(u"FKamera"_s, [](QDialog& d) {
        press(d, "btnCek");
        press(d, "btnIptal");
    });
    box.takePicture();
    useCamera(true, QImage());
    modals.on(u"FKamera"_s, [](QDialog& d) {
        press(d, "btnCek");
        EXPECT_FALSE(d.findChild<QPushButton*>(u"btnTamam"_s)->isEnabled());
        press(d, "btnTamam");
    });
    box.takePicture();
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(dialogs.lastMessage(), u"Fotoğraf çekilemedi: kamera meşgul"_s);
    EXPECT_EQ(log.started, log.stopped);
}

TEST_F(PhotoBoxTest, WithoutACameraAFileIsOffered) {
    useCamera(false, QImage());
    const QString png = dir.filePath(u"vesikalık.png"_s);
    ASSERT_TRUE(frame(300, 400, true).save(png));
    dialogs.answerFile(png);
    box.takePicture();
    EXPECT_EQ(dialogs.messages.value(0),
              u"Bu bilgisayarda kamera bulunamadı. Fotoğrafı bir dosyadan seçebilirsiniz."_s);
    EXPECT_TRUE(modals.shown.isEmpty());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(jpegSize(lastPicture()), QSize(300, 400));
}

TEST_F(PhotoBoxTest, FilesThatAreNoPictureOrTooBigAreRefused) {
    QFile text(dir.filePath(u"notlar.jpg"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("bir resim değil");
    text.close();
    QFile big(dir.filePath(u"büyük.jpg"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(50LL * 1024 * 1024));
    big.close();
    struct Case {
        QString path, message;
    };
    const Case cases[] = {
        {text.fileName(), u"Dosya bir resim değil ya da bozuk: notlar.jpg"_s},
        {big.fileName(), u"Resim dosyası çok büyük (en çok 10 MB olabilir): büyük.jpg"_s},
        {dir.filePath(u"yok.jpg"_s), u"Resim dosyası bulunamadı: "_s + dir.filePath(u"yok.jpg"_s)},
    };
    box.setJpeg(widgets::photoJpeg(frame(20, 20)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.answerFile(c.path);
        box.choosePicture();
        EXPECT_EQ(dialogs.lastMessage(), c.message);
    }
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_FALSE(box.image().isNull());  // the shown picture stays
}

TEST_F(PhotoBoxTest, ShownAtItsZoomAndFittedWhenLarger) {
    box.resize(204, 204);
    box.setZoom(140);
    box.setJpeg(widgets::photoJpeg(frame(50, 40)));
    EXPECT_EQ(box.pictureRect().size(), QSize(70, 56));
    box.setJpeg(widgets::photoJpeg(frame(400, 300)));
    const QSize fitted = box.pictureRect().size();
    EXPECT_LE(fitted.width(), 200);
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 4.0 / 3.0, 0.02);
    box.setJpeg({});
    EXPECT_TRUE(box.pictureRect().isNull());
    box.removePicture();  // nothing to remove
    EXPECT_TRUE(spy.isEmpty());
}

TEST(OptionalDateBox, TakesAnEmptyOrAValidDateWithinItsLimits) {
    GuiApplication app;
    widgets::ScriptedDialogs dialogs;
    const QDate today = os::Clock::today();
    struct Case {
        QString typed;
        QDate date;  // what the box holds afterwards
        bool refused;
    };
    const QDate before(1990, 5, 6);
    const Case cases[] = {
        {u"14.03.1988"_s, QDate(1988, 3, 14), false},
        {u"1.1.1900"_s, QDate(1900, 1, 1), false},
        {QString(), QDate(), false},
        {u"31.02.2000"_s, before, true},
        {u"31.12.1899"_s, before, true},
        {today.addDays(1).toString(u"dd.MM.yyyy"_s), before, true},
        {u"12.12"_s, before, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        widgets::OptionalDateBox box;
        box.setDateRange(QDate(1900, 1, 1), today);
        box.setDate(before);
        QSignalSpy edited(&box, &widgets::OptionalDateBox::dateEdited);
        dialogs.messages.clear();
        box.setText(c.typed);
        EXPECT_EQ(box.commit(), !c.refused);
        EXPECT_EQ(box.date(), c.date);
        EXPECT_EQ(dialogs.messages.size(), c.refused ? 1 : 0);
        EXPECT_EQ(edited.size(), c.refused ? 0 : 1);
        EXPECT_EQ(box.text(), c.date.isValid() ? c.date.toString(u"dd.MM.yyyy"_s) : QString());
    }
}

}  // namespace
}  // namespace tavro::testing
