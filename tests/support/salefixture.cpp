#include "tests/support/salefixture.h"

#include <QGroupBox>

#include "kit/os/apperror.h"
#include "parkdb/parkdb.h"
#include "shell/session.h"

namespace tavro::testing {

GuiApplication::GuiApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavro-sale-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept for the process, as the booth fixture does
}

namespace {

parkdb::DemoLogin loginOf(const parkdb::DemoPark& demo, int level) {
    for (const auto& l : demo.logins)
        if (l.adminLevel == level) return l;
    throw AppError(QStringLiteral("Demo parkında bu seviyede kullanıcı yok: %1").arg(level));
}

}  // namespace

SaleDesk::SaleDesk(SaleDeskOptions o) {
    ctx.host = &host;
    ctx.FPortalId = QStringLiteral("282");
    ctx.FTavroNo = QStringLiteral("1");
    ctx.FTavroUrunFarkli = o.urunFarkli;
    ctx.FMarketSec = o.marketSec;
    ctx.FYerli = QStringLiteral("1444");
    ctx.FYabanci = QStringLiteral("1453");
    ctx.DB.setConnectionString(park.platformConnectionString());
    const parkdb::DemoLogin login = loginOf(park.demo(), o.adminLevel);
    const auto session =
        shell::portalLogin(ctx.DB, ctx.q, ctx.FPortalId, login.email, login.password);
    if (!session) throw AppError(QStringLiteral("Demo girişi reddedildi."));
    ctx.FSession = session->FSession;
    ctx.FUserName = session->FUserName;
    ctx.FUserId = session->FUserId;
    ctx.FAdminLevel = session->FAdminLevel;

    page = std::make_unique<sale::SalePage>(ctx, &host.window);
    biletBilgi = std::make_unique<tickets::TFBiletBilgi>(ctx, &host.window);
    ozellestir = std::make_unique<tickets::TFOzellestir>(&host.window);
    tarihDegistir = std::make_unique<tickets::TFTarihDegistir>(&host.window);
    small = std::make_unique<tickets::TicketDialogs>(ctx, &host.window, *biletBilgi, *ozellestir,
                                                     *tarihDegistir);
    ctx.smallDialogs = small.get();
    page->gbAdet->setVisible(ctx.FAdminLevel > 9);
    page->applyDateLimits();
    page->styleEditorButtons();
    page->openSaleTables();
    page->applyGuestOrigin();
}

SaleDesk::~SaleDesk() {
    ctx.smallDialogs = nullptr;
    page.reset();
    ctx.host = nullptr;
}

bool SaleDesk::selectProduct(int id) {
    const int index = page->tcTasksState->indexOfTag(id);
    if (index < 0) return false;
    page->tcTasksState->click(index);
    return true;
}

QPushButton* SaleDesk::personButton(int kisiTipi) const {
    switch (kisiTipi) {
        case 0:
            return page->btnYetiskin;
        case 1:
            return page->btnCocuk;
        case 2:
            return page->btnBebek;
        case 3:
            return page->btnEngelli;
        default:
            return nullptr;
    }
}

void SaleDesk::add(int kisiTipi, int times) {
    QPushButton* b = personButton(kisiTipi);
    for (int i = 0; i < times && b; ++i) b->click();
}

QVariant SaleDesk::line(int row, const QString& field) const {
    return ctx.TSepet.valueAt(row, ctx.TSepet.fieldByName(field));
}

int SaleDesk::rowOf(int urunId, int kisiTipi) const {
    const data::MemTable& t = ctx.TSepet;
    for (int r = 0; r < t.recordCount(); ++r)
        if (line(r, QStringLiteral("URUNID")).toInt() == urunId &&
            line(r, QStringLiteral("KISITIPI")).toInt() == kisiTipi)
            return r;
    return -1;
}

}  // namespace tavro::testing
