#pragma once
// The booth's shared context: what the main window owns and every page and window reads. It holds
// the settings of the start-up, the login session, the four connections with the query helpers
// and the attempt log, the fiscal register `yk`, the card reader, the sale's state fields and its
// memory tables, and the ports through which a feature reaches the main window or another
// feature. booth/ creates one, fills the ports when it composes the windows, and hands it to
// every page and window; no feature sees the main window itself.
#include <QString>
#include <memory>

#include "kit/data/memtable.h"
#include "shell/attemptlog.h"
#include "shell/connections.h"
#include "shell/queryhelpers.h"

namespace tavro::fiscal {
class TYazarKasa;
}
namespace tavro::cardreader {
class CardReader;
}

namespace tavro::shell {

class BoothHost;
class RegisterMonitor;
class CodeServices;
class WindowPorts;
class SmallDialogs;
class SaleCompletion;
class SaleNavigation;
class PaymentDesk;
class SaleActions;
class TicketPrinting;
class CardSearch;
class ReportPrinting;

class Context {
  public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // ---- settings (creation step and first show) ----
    QString AppDizin;
    QString FPortalId;
    QString FTavroNo;
    int FTavroID = 0;
    bool FTavroTest = false;
    QString FTavroUrunFarkli;
    int FMarketSec = -1;
    QString FYazarKasaIp;
    int FYazarKasaPort = 4444;
    QString FYazarKasaTerminalNo;
    int FYazarKasaKasiyerNo = 0;
    QString FYazarKasaKasiyerSifre;  // never shown or logged
    QString FKartOkuyuPort;
    bool FKartOkuyucuKeyboardEmulation = false;
    QString FBarkodOkuyucuPort;
    QString FKartFotoYaz;
    QString FYerli;
    QString FYabanci;
    QString FMacAdresi;
    // The register's pacing, in milliseconds: after each line of a stored sale's receipt, and
    // between the two lines of a ticket whose service fee is split off (Config.ini).
    int FYazarKasaSatirBekleme = 250;
    int FYazarKasaBolmeBekleme = 100;

    // ---- session (login) ----
    QString FSession;
    QString FUserName;
    int FUserId = 0;
    int FAdminLevel = 0;

    // ---- the sale's state ----
    double FSepetToplam = 0;
    bool FSepetDegisti = false;
    int FSeciliUrunId = 0;
    int FUcretliAdet = 0;
    bool FRezOlusturudu = false;
    // The operation of the sale completed last: the id of its first reservation, which every
    // reservation of that sale carries as OPERATIONID; 0 before the first completion.
    qint64 LastOperationId = 0;
    int pnrAdedi = 0;
    QString PNRi;
    bool acikHesapmi = false;
    bool FFisKesildi = false;
    bool FFaturaKesildi = false;
    // A typed campaign code waits for the guest origin (and is checked again on each change of
    // the origin once it was checked that way).
    bool PendingCampaignCheck = false;

    // ---- the sale's memory tables; each is declared by the feature that fills it ----
    data::MemTable TUrun{QStringLiteral("TUrun")};
    data::MemTable TSepet{QStringLiteral("TSepet")};
    data::MemTable TSatis{QStringLiteral("TSatis")};
    data::MemTable TBilet{QStringLiteral("TBilet")};
    data::MemTable TKart{QStringLiteral("TKart")};
    data::MemTable TFatura{QStringLiteral("TFatura")};  // declared here (shell/invoicetable.h)

    // ---- data ----
    Connections cn;
    sql::Connection& DB;
    sql::Connection& dbLog;
    sql::Connection& dbEnt;
    sql::Connection& uniDb;
    QueryHelpers q;
    AttemptLog tLog;

    // ---- devices ----
    std::unique_ptr<fiscal::TYazarKasa> yk;
    // The card reader and its library (loaded by the first show unless the reader types as a
    // keyboard).
    std::unique_ptr<cardreader::CardReader> OkuyucuLibHandle;
    // The number of the card on the reader; empty when there is none or no reader.
    QString ReadCard();
    // Connects to the register at FYazarKasaIp:FYazarKasaPort as FYazarKasaTerminalNo; the
    // register's answer goes to the cash-register window's log. True when connected.
    bool YazarkasaBaglan();
    // Logs the booth's cashier in; the register's answer replaces the window's log. Raises
    // AppError when the link to the register fails.
    void KasiyerBaglan();

    // ---- ports, filled by booth/ when it composes the windows (null until then) ----
    BoothHost* host = nullptr;
    RegisterMonitor* kasaBilgi = nullptr;
    CodeServices* codeServices = nullptr;
    WindowPorts* windows = nullptr;
    SmallDialogs* smallDialogs = nullptr;
    SaleCompletion* completion = nullptr;
    SaleNavigation* navigation = nullptr;

    // ---- payment ----
    // The agency chosen on the sale page (cbAcente); 0 when none is chosen.
    int FAcenteId = 0;
    // The payment page (it sets itself) and the completion of the sale (set by booth/).
    PaymentDesk* payment = nullptr;
    SaleActions* saleActions = nullptr;
    // The ticketing page's export and card binding (printing/) and card search (tickets/).
    TicketPrinting* ticketPrinting = nullptr;
    CardSearch* cardSearch = nullptr;
    // The main window's report object `frx` and its outputs (printing/).
    ReportPrinting* reportPrinting = nullptr;
};

}  // namespace tavro::shell
