#include "kit/widgets/waitdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "kit/widgets/modalrunner.h"

namespace tavro::widgets {

namespace {
int g_showDelay = 250;
}

void WaitDialog::setShowDelay(int ms) { g_showDelay = std::max(0, ms); }
int WaitDialog::showDelay() { return g_showDelay; }

WaitDialog::WaitDialog(const QString& text, std::atomic_bool& cancel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_cancel(cancel) {
    setObjectName(QStringLiteral("dlgBaglaniyor"));
    setWindowTitle(defaultText());
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lblBaglaniyor = new QLabel(text, this);
    lblBaglaniyor->setObjectName(QStringLiteral("lblBaglaniyor"));
    lblBaglaniyor->setAccessibleName(text);
    layout->addWidget(lblBaglaniyor);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("pbBaglaniyor"));
    bar->setAccessibleName(text);
    bar->setRange(0, 0);  // busy, no percentage
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    btnIptal->setAccessibleName(QStringLiteral("İptal"));
    buttons->addWidget(btnIptal);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    connect(btnIptal, &QPushButton::clicked, this, &WaitDialog::cancel);
}

void WaitDialog::cancel() {
    if (m_cancel.exchange(true)) return;
    lblBaglaniyor->setText(QStringLiteral("İptal ediliyor…"));
    btnIptal->setEnabled(false);
}

void WaitDialog::reject() { cancel(); }

void WaitDialog::closeEvent(QCloseEvent* event) {
    // The box goes away when the work has ended, not before.
    event->ignore();
    cancel();
}

void WaitDialog::runErased(const QString& text,
                           const std::function<void(const std::atomic_bool&)>& work,
                           QWidget* parent) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        const std::atomic_bool never{false};
        work(never);
        return;
    }
    std::atomic_bool cancelFlag{false};
    std::atomic_bool done{false};
    std::exception_ptr error;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(cancelFlag);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    thread->start();

    // Until the box shows, the windows repaint but take no input.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(g_showDelay);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    delay.stop();

    if (!done) {
        WaitDialog dlg(text, cancelFlag, parent ? parent : QApplication::activeWindow());
        ModalRunner::show(dlg);
        while (!done) loop.exec();
        dlg.hide();
    }
    thread->wait();
    if (error) std::rethrow_exception(error);
}

}  // namespace tavro::widgets
