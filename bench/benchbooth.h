#pragma once
// The booth the page benchmarks stand their pages in: the main window as the pages see it, a desk
// made once per run, and the demo park's cashier logged in.
#include <QUuid>
#include <QWidget>
#include <memory>

#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::bench {

// The main window: one plain window that stays on page `page`.
class PageHost : public shell::BoothHost {
  public:
    explicit PageHost(int page) : m_page(page) {}
    QWidget window;
    QWidget* mainWindow() override { return &window; }
    void setStatusText(int, const QString&) override {}
    void showPage(int) override {}
    int currentPage() const override { return m_page; }
    void endProgram() override {}

  private:
    int m_page;
};

// A desk (`Desk` derives from OnDemand<Desk>) made on first use and kept for the run; reset
// instance() before the application goes, as its widgets need it.
template <class Desk>
struct OnDemand {
    static std::unique_ptr<Desk>& instance() {
        static std::unique_ptr<Desk> desk;
        return desk;
    }
    static Desk& get() {
        if (!instance()) instance() = std::make_unique<Desk>();
        return *instance();
    }
};

// The context as the login leaves it for the demo park's cashier at booth 1: the booth's
// settings and a session of the cashier's own on the platform (`ctx.DB` must be connected).
inline void logInDemoCashier(shell::Context& ctx) {
    ctx.FPortalId = QStringLiteral("282");
    ctx.FTavroNo = QStringLiteral("1");
    ctx.FTavroUrunFarkli = QStringLiteral("0");
    ctx.FMarketSec = 1;
    ctx.FYerli = QStringLiteral("1444");
    ctx.FYabanci = QStringLiteral("1453");
    ctx.FUserName = QStringLiteral("Kader Kasiyer");
    ctx.FAdminLevel = 1;
    ctx.FSession = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ctx.DB.execute(QStringLiteral("INSERT INTO PORTAL_SESSION (ID, PORTALID, USERID) "
                                  "VALUES (:ID, 282, 4)"),
                   {{QStringLiteral("ID"), u'{' + ctx.FSession + u'}'}});
}

}  // namespace tavro::bench
