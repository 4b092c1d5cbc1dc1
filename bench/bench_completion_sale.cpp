// The booth's completion of a sale on the large park, from the click on "Biletleri Oluştur" to
// the commit (no register), against the same statements sent directly through kit/sql, the two
// sides alternating sale by sale in one run (median and p99 per sale):
//
//   BM_Complete10In3  a sale of 10 persons in 3 groups (4 adults and 2 children of a day ticket,
//                     2 adults of an evening ticket, 2 annual cards): grouping, the three basket
//                     profiles, the three people lists, the completion routine per group, the
//                     payment on the first reservation and the operation on the others, the
//                     cards' guest ids, the commit, and the PNRs written to the ten records /
//                     in one transaction the same three profile inserts, the same three routine
//                     calls with their people lists made beforehand, the same three updates and
//                     the same guest read, and the commit.
//
// The park is a copy of the cached large park, so that the sales are committed for real and the
// cache stays as it was. TAVRO_BENCH_GUESTS sets its number of guests (default 1000000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUuid>

#include "bench/benchbooth.h"
#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchstats.h"
#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "parkdb/parkdb.h"
#include "sale/catalogue.h"
#include "sale/guesttables.h"
#include "sale/peoplexml.h"
#include "sale/reservationcompletion.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "sale/ticketpage.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace {

using namespace tavro;
using bench::Samples;
namespace B = sale::TBiletAlani;
namespace K = sale::TKartAlani;

class Payment : public shell::PaymentDesk {
  public:
    shell::PaymentSummary paymentSummary() const override {
        return {2000, QStringLiteral("TRY"), 1, 2000, 7900, 0, 0};
    }
    void CheckPaymentComplete() override {}
    void setSaleCompleted(bool) override {}
};

QString newGuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// A copy of the large park in a folder of its own.
QString copyPark(const QTemporaryDir& to) {
    QDirIterator it(bench::parkDir(), QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        if (!QFile::copy(from, QDir(to.path()).filePath(it.fileName())))
            qFatal("cannot copy %s", qPrintable(from));
    }
    return to.path();
}

struct Desk : bench::OnDemand<Desk> {
    QTemporaryDir dir;
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    bench::PageHost host{2};  // the payment page
    Payment payment;
    std::unique_ptr<sale::SalePage> sale;
    std::unique_ptr<sale::TicketPage> ticket;
    std::unique_ptr<sale::ReservationCompletion> completion;
    sql::Connection direct{QStringLiteral("direct")};
    qint64 serial = 0;

    Desk() {
        parkdb::installEmbeddedPlatform();
        const QString park = copyPark(dir);
        ctx.host = &host;
        ctx.payment = &payment;
        ctx.DB.setConnectionString(parkdb::connectionStringFor(park));
        direct.setConnectionString(parkdb::connectionStringFor(park));
        bench::logInDemoCashier(ctx);
        sale = std::make_unique<sale::SalePage>(ctx, &host.window);
        ticket = std::make_unique<sale::TicketPage>(ctx, *sale, &host.window);
        completion = std::make_unique<sale::ReservationCompletion>(ctx, *sale, &host.window);
        ctx.completion = completion.get();
        sale->applyDateLimits();
        sale->openSaleTables();
        sale->applyGuestOrigin();
        host.window.resize(1024, 720);
        host.window.show();
        persons(sale::GrupBilet, 4920, sale::Yetiskin, 4);
        persons(sale::GrupBilet, 4920, sale::Cocuk, 2);
        persons(sale::GrupBilet, 4921, sale::Yetiskin, 2);
        persons(sale::GrupKart, 4930, sale::Yetiskin, 2);
        if (!ctx.navigation->goToPage(1) || ctx.TBilet.recordCount() != 8 ||
            ctx.TKart.recordCount() != 2 || !dialogs.messages.isEmpty())
            qFatal("basket not built: %s", qPrintable(dialogs.messages.join(u'|')));
        for (int r = 0; r < 2; ++r) {
            ticket->kayitYaz(true, r, K::AD, QStringLiteral("Ayşe"));
            ticket->kayitYaz(true, r, K::SOYAD, QStringLiteral("Yılmaz"));
            ticket->kayitYaz(true, r, K::DOGUMTARIHI, QDate(1985, 4, 5));
        }
    }
    ~Desk() {
        ctx.completion = nullptr;
        completion.reset();
        ticket.reset();
        sale.reset();
        ctx.payment = nullptr;
    }

    void persons(int group, int product, int type, int times) {
        sale->rgUrunGrup->setValue(group);
        const int tile = sale->tcTasksState->indexOfTag(product);
        if (tile < 0) qFatal("no tile %d", product);
        sale->tcTasksState->click(tile);
        for (int i = 0; i < times; ++i) sale->btnKisiSecClick(type);
    }

    // The same sale again: new guest keys and identity numbers, no PNRs, not committed.
    void nextSale() {
        ctx.FRezOlusturudu = false;
        for (data::MemTable* t : {&ctx.TBilet, &ctx.TKart}) {
            const bool kart = t == &ctx.TKart;
            for (int r = 0; r < t->recordCount(); ++r) {
                t->setRecNo(r + 1);
                t->edit();
                t->field(kart ? int(K::GUID) : int(B::GUID))->setAsString(newGuid());
                t->field(kart ? int(K::ISLEMONYAKODU) : int(B::ISLEMONYAKODU))->clear();
                if (kart)
                    t->field(K::VATNO)->setAsString(
                        QStringLiteral("9%1").arg(++serial, 10, 10, QLatin1Char('0')));
                else
                    t->field(B::OPERATIONID)->setAsInteger(0);
                t->post();
            }
        }
    }
};

// What the direct side sends for one sale, made before it is timed.
struct DirectSale {
    struct Group {
        QVariantMap profile;
        QList<sql::ProcParam> call;
        bool card = false;
    };
    QList<Group> groups;
};

const QString kProfile = QStringLiteral(
    "INSERT INTO [BASKET_PROFILE] ([UID], [NAME], [SURNAME], [EMAIL], [PHONE], [CITY], [TAXTYPE], "
    "[TAXNAME], [TAXNO], [TAXPLACENAME], [TAXADDRESS], [CREATEDATE], [PORTALID], [STATUS], "
    "[BASKETTOTAL], [BASKETTOTALCURRENCYID], [BASKETNAME], [HOTELID], [LANGUAGE], [TAXEMAIL], "
    "[TAXPHONE], [TAXFORMAT], [INSTALLMENT]) VALUES (:UID, :NAME, :SURNAME, :EMAIL, :PHONE, :CITY, "
    ":TAXTYPE, :TAXNAME, :TAXNO, :TAXPLACENAME, :TAXADDRESS, :CREATEDATE, :PORTALID, :STATUS, "
    ":BASKETTOTAL, :BASKETTOTALCURRENCYID, :BASKETNAME, :HOTELID, :LANGUAGE, :TAXEMAIL, :TAXPHONE, "
    ":TAXFORMAT, :INSTALLMENT)");

// The sale on the desk's records as the direct side sends it.
DirectSale directSale(Desk& d) {
    DirectSale s;
    d.nextSale();
    sale::SatisGrupla(d.ctx.TSepet, d.ctx.TSatis);
    const data::MemTable& g = d.ctx.TSatis;
    namespace S = sale::TSatisAlani;
    const QDateTime now = os::Clock::now();
    for (int r = 0; r < g.recordCount(); ++r) {
        auto v = [&](int f) { return g.valueAt(r, g.field(f)); };
        const QString uid = newGuid();
        DirectSale::Group grp;
        grp.card = v(S::KARTMI).toBool();
        grp.profile = {{QStringLiteral("UID"), u'{' + uid + u'}'},
                       {QStringLiteral("NAME"), QString()},
                       {QStringLiteral("SURNAME"), QString()},
                       {QStringLiteral("EMAIL"), QString()},
                       {QStringLiteral("PHONE"), QString()},
                       {QStringLiteral("CITY"), QString()},
                       {QStringLiteral("TAXTYPE"), true},
                       {QStringLiteral("TAXNAME"), QString()},
                       {QStringLiteral("TAXNO"), QString()},
                       {QStringLiteral("TAXPLACENAME"), QString()},
                       {QStringLiteral("TAXADDRESS"), QStringLiteral(" ")},
                       {QStringLiteral("CREATEDATE"), now},
                       {QStringLiteral("PORTALID"), 282},
                       {QStringLiteral("STATUS"), 3},
                       {QStringLiteral("BASKETTOTAL"), d.ctx.FSepetToplam},
                       {QStringLiteral("BASKETTOTALCURRENCYID"), 142},
                       {QStringLiteral("BASKETNAME"), QStringLiteral("Kader Kasiyer - x")},
                       {QStringLiteral("HOTELID"), 0},
                       {QStringLiteral("LANGUAGE"), QStringLiteral("TR")},
                       {QStringLiteral("TAXEMAIL"), QString()},
                       {QStringLiteral("TAXPHONE"), QString()},
                       {QStringLiteral("TAXFORMAT"), 0},
                       {QStringLiteral("INSTALLMENT"), QVariant()}};
        const double amount = v(S::FIYAT).toDouble();
        grp.call = {
            {QStringLiteral("@BASKETPROFILEID"), uid},
            {QStringLiteral("@_PEOPLEXML"),
             sale::KisiXmlOlustur(d.ctx.TKart, d.ctx.TBilet, v(S::SEPETANAHTARI).toString(), 1)},
            {QStringLiteral("@FORDATE"), v(S::TARIH).toDate().startOfDay()},
            {QStringLiteral("@SESSION"), d.ctx.FSession},
            {QStringLiteral("@TOURID"), v(S::URUNID).toLongLong()},
            {QStringLiteral("@ADULT"), v(S::YETISKIN).toInt()},
            {QStringLiteral("@CHILDCOUNT"), v(S::COCUK).toInt()},
            {QStringLiteral("@BABYCOUNT"), 0},
            {QStringLiteral("@SP1"), 0},
            {QStringLiteral("@SP2"), 0},
            {QStringLiteral("@CHARGED_AMOUNT"), amount},
            {QStringLiteral("@PORTALSELLERID"), QVariant()},
            {QStringLiteral("@PORTALID"), 282},
            {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
            {QStringLiteral("@SALETOTAL"), amount},
            {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
            {QStringLiteral("@TCCITIZEN"), true},
            {QStringLiteral("@TICKETTYPEID"), QVariant()},
            {QStringLiteral("@MARKETID"), 1444},
            {QStringLiteral("@CAMPAIGNID"), QVariant()},
            {QStringLiteral("@CAMPAIGNCODE"), QString()},
            {QStringLiteral("@SALECHANNEL"), 1},
            {QStringLiteral("@PRINTEDNAME"), QVariant()},
            {QStringLiteral("@PRINTEDPRICE"), QVariant()},
            {QStringLiteral("@INCOMETYPE"), v(S::GELIRLESTIRME_SEKLI).toInt()},
            {QStringLiteral("@BOOTHNO"), 1}};
        s.groups.append(grp);
    }
    return s;
}

void runDirect(sql::Connection& db, DirectSale& s) {
    db.beginTransaction();
    qint64 operation = 0;
    for (DirectSale::Group& g : s.groups) {
        db.execute(kProfile, g.profile);
        db.setCommandTimeout(60);
        const sql::ResultSet rs =
            db.callProcedure(QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"), g.call);
        db.setCommandTimeout(30);
        const qint64 id = rs.value(0, QStringLiteral("RESID")).toLongLong();
        if (id < 1) qFatal("refused: %s", qPrintable(rs.value(0, 0).toString()));
        if (operation == 0) {
            operation = id;
            db.execute(QStringLiteral(
                           "UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = :OPERATIONID, "
                           "[PAYMENTCASH] = :PAYMENTCASH, [PAYMENTCASH_CURR] = :PAYMENTCASH_CURR, "
                           "[PAYMENTCASH_CURRAMOUNT] = :PAYMENTCASH_CURRAMOUNT, [PAYMENTCARD] = "
                           ":PAYMENTCARD, [PAYMENTOPEN] = :PAYMENTOPEN, [PROMOCODE] = :PROMOCODE "
                           "WHERE [ID] = :ID"),
                       {{QStringLiteral("OPERATIONID"), operation},
                        {QStringLiteral("PAYMENTCASH"), 2000.0},
                        {QStringLiteral("PAYMENTCASH_CURR"), 1},
                        {QStringLiteral("PAYMENTCASH_CURRAMOUNT"), 2000.0},
                        {QStringLiteral("PAYMENTCARD"), 7900.0},
                        {QStringLiteral("PAYMENTOPEN"), 0.0},
                        {QStringLiteral("PROMOCODE"), QVariant()},
                        {QStringLiteral("ID"), id}});
        } else {
            db.execute(QStringLiteral("UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = "
                                      ":OPERATIONID WHERE [ID] = :ID"),
                       {{QStringLiteral("OPERATIONID"), operation}, {QStringLiteral("ID"), id}});
        }
        if (g.card)
            db.execute(QStringLiteral("SELECT [ID], [UID] FROM [PACKAGETOUR_RESERVATION_GUEST] "
                                      "WHERE [RESID] = :RESID"),
                       {{QStringLiteral("RESID"), id}});
    }
    db.commit();
}

void BM_Complete10In3(benchmark::State& state) {
    Desk& d = Desk::get();
    Samples booth, direct;
    for (auto _ : state) {
        DirectSale s = directSale(d);
        direct.time([&] { runDirect(d.direct, s); });
        d.nextSale();
        booth.time([&] { d.completion->btnBiletOlusturClick(); });
        if (!d.ctx.FRezOlusturudu || d.ctx.TBilet.field(B::ISLEMONYAKODU)->asString().isEmpty())
            qFatal("completion failed: %s", qPrintable(d.dialogs.lastMessage()));
    }
    bench::reportRatio(state, "booth", booth, "direct", direct);
}
BENCHMARK(BM_Complete10In3)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks<QApplication>(argc, argv, {}, [] { Desk::instance().reset(); });
}
