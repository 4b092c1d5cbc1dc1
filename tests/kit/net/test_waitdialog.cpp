// The "Bağlanıyor…" wait: the work runs off the user-interface thread, its result or error comes
// back to the caller, the windows keep repainting, and "İptal" reaches the work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <future>

#include "kit/os/apperror.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/waitdialog.h"
#include "tests/kit/net/netfixture.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using widgets::WaitDialog;

namespace {

class Wait : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::ensureApp(true);
        WaitDialog::setShowDelay(0);
    }
    void TearDown() override { WaitDialog::setShowDelay(250); }

    // The shown wait box, or null.
    static WaitDialog* shownBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"dlgBaglaniyor" && w->isVisible())
                return static_cast<WaitDialog*>(w);
        return nullptr;
    }

    widgets::ScriptedModals modals;
};

TEST_F(Wait, QuickWorkReturnsItsResultWithoutTheBox) {
    WaitDialog::setShowDelay(10000);
    Qt::HANDLE worker = nullptr;
    const int r = WaitDialog::run(WaitDialog::defaultText(), [&](const std::atomic_bool&) {
        worker = QThread::currentThreadId();
        return 42;
    });
    EXPECT_EQ(r, 42);
    EXPECT_NE(worker, QThread::currentThreadId());
    EXPECT_TRUE(modals.shown.isEmpty());
}

TEST_F(Wait, ErrorsOfTheWorkReachTheCaller) {
    try {
        WaitDialog::run(u"Bağlanıyor…"_s, [](const std::atomic_bool&) -> int {
            throw AppError(u"Sunucuya bağlanılamadı: h"_s);
        });
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), u"Sunucuya bağlanılamadı: h"_s);
    }
}

TEST_F(Wait, SlowWorkShowsTheBoxWhileTheWindowsKeepWorking) {
    // The work waits until the user-interface thread has handled a timer and seen the box.
    std::promise<void> release;
    auto released = release.get_future();
    bool boxSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (WaitDialog* box = shownBox()) {
            boxSeen = box->lblBaglaniyor->text() == u"Bağlanıyor…"_s && box->isModal() &&
                      box->btnIptal->text() == u"İptal"_s;
            probe.stop();
            release.set_value();
        }
    });
    probe.start(5);
    const QString r = WaitDialog::run(WaitDialog::defaultText(), [&](const std::atomic_bool&) {
        released.wait();
        return u"tamam"_s;
    });
    EXPECT_EQ(r, u"tamam"_s);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(modals.shown, QStringList{u"dlgBaglaniyor"_s});
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(Wait, CancelRaisesTheFlagTheWorkWatches) {
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (WaitDialog* box = shownBox()) {
            box->btnIptal->click();
            probe.stop();
        }
    });
    probe.start(5);
    const bool cancelled =
        WaitDialog::run(WaitDialog::defaultText(), [](const std::atomic_bool& c) {
            while (!c.load()) QThread::yieldCurrentThread();
            return true;
        });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(Wait, WorkOnAnotherThreadRunsInPlace) {
    std::atomic_bool inPlace{false};
    std::thread other([&] {
        const auto caller = QThread::currentThreadId();
        inPlace = WaitDialog::run(
            u"x"_s, [&](const std::atomic_bool&) { return QThread::currentThreadId() == caller; });
    });
    other.join();
    EXPECT_TRUE(inPlace);
}

}  // namespace
