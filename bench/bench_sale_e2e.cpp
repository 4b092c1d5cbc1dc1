// A whole sale in the started booth on the large park, through the handlers the cashier's clicks
// run, against the same work sent directly, the two sides taking turns sale by sale (median and
// p99 per sale and per part):
//
//   BM_WholeSale  the booth (TMainForm after its login, register simulator in-process, no
//                 pacing): basket (guest origin, product groups and tiles, 10 person clicks:
//                 4 adults and 2 children of a day ticket, 2 adults of an evening ticket, 2
//                 annual cards), ticketing ("Biletle >", the two card guests' data, "Ödeme Al >"),
//                 payment (2000 by card in 3 instalments, 7900 lira cash), completion and
//                 receipt (one click on "Fiş Kes", split by timing the completion inside it) /
//                 direct: every statement the booth's platform connection ran for that sale,
//                 recorded with its values as it ran, prepared beforehand on a second copy of the
//                 park that stood where the booth's stood, and stepped in the same order through
//                 the raw SQLite handle of a kit/sql connection; then the receipt's request lines
//                 written on a bare socket to the same simulator (a new connection, Protokol,
//                 Baglan, KasiyerGiris, FisBaslat, the lines, the payments, FisiKapat).
//
// The copies are of the cached large park, so the sales are committed for real and the cache
// stays as it was. The booth prints up to 10000 lira on one receipt (the park's limit raised):
// a basket receipt of 9900. TAVRO_BENCH_GUESTS sets the park's number of guests.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchpark.h"
#include "bench/benchstats.h"
#include "booth/tmainform.h"
#include "kit/os/inifile.h"
#include "kit/sql/connection.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "parkdb/parkdb.h"
#include "parkdb/password.h"
#include "payment/paymentpage.h"
#include "sale/catalogue.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/ticketpage.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/salecompletion.h"
#include "sim/fiscal/fiscalserver.h"

namespace {

using namespace tavro;
using namespace Qt::StringLiterals;
using bench::Samples;
namespace K = sale::TKartAlani;

enum Part { Basket, Ticketing, Payment, Completion, Receipt, Other, kParts };
const char* const kPartNames[kParts] = {"basket",     "ticketing", "payment",
                                        "completion", "receipt",   "other"};

// Records the statements a connection runs itself, by the part of the sale under way. A
// statement started while another of the same connection is running is the inner work of a
// routine the outer one calls; replaying the outer one runs it again, so it is not recorded.
struct Recorder {
    sqlite3* db = nullptr;
    bool on = false;
    Part part = Other;
    QList<QByteArray> statements[kParts];
    int nested = 0;

    void attach(sqlite3* handle) {
        if (handle == db) return;
        if (db) sqlite3_trace_v2(db, 0, nullptr, nullptr);
        db = handle;
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Recorder::callback, this);
    }
    void clear() {
        for (auto& s : statements) s.clear();
        nested = 0;
    }
    static int callback(unsigned type, void* self, void* p, void* x) {
        auto* r = static_cast<Recorder*>(self);
        const char* text = static_cast<const char*>(x);
        if (type != SQLITE_TRACE_STMT || !r->on || (text && text[0] == '-' && text[1] == '-'))
            return 0;
        auto* stmt = static_cast<sqlite3_stmt*>(p);
        for (sqlite3_stmt* o = sqlite3_next_stmt(r->db, nullptr); o;
             o = sqlite3_next_stmt(r->db, o))
            if (o != stmt && sqlite3_stmt_busy(o)) {
                ++r->nested;
                return 0;
            }
        char* expanded = sqlite3_expanded_sql(stmt);
        r->statements[r->part].append(QByteArray(expanded ? expanded : sqlite3_sql(stmt)));
        sqlite3_free(expanded);
        return 0;
    }
};

// The booth's completion, timed, with the recorder's part following it.
class TimedCompletion : public shell::SaleCompletion {
  public:
    TimedCompletion(shell::SaleCompletion& inner, Recorder& rec) : m_inner(inner), m_rec(rec) {}
    bool RezervasyonTamamla(Kind kind) override {
        const Part was = m_rec.part;
        m_rec.part = Completion;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = m_inner.RezervasyonTamamla(kind);
        lastUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count();
        m_rec.part = was;
        return ok;
    }
    double lastUs = 0;

  private:
    shell::SaleCompletion& m_inner;
    Recorder& m_rec;
};

void copyFiles(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!QFile::copy(f, QDir(to).filePath(it.fileName())))
            qFatal("cannot copy %s", qPrintable(f));
    }
}

double elapsedUs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since)
        .count();
}

// One request line and its reply on the bare socket; false when no reply or a refusal came.
bool exchange(QTcpSocket& s, const QByteArray& line) {
    s.write(line);
    s.flush();
    while (!s.canReadLine())
        if (!s.waitForReadyRead(3000)) return false;
    return s.readLine().contains("\tOK\t");
}

struct Desk {
    QTemporaryDir parkA, parkB, bin, config;
    QString journal;
    std::unique_ptr<sim::InProcessSimulator> reg;
    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;
    std::unique_ptr<booth::TMainForm> form;
    std::unique_ptr<TimedCompletion> timed;
    shell::SaleCompletion* original = nullptr;
    Recorder rec;
    sql::Connection direct{u"direct"_s};
    QList<QByteArray> receiptLines;  // the bare side's request lines after Protokol
    qint64 serial = 0;

    Desk() {
        parkdb::installEmbeddedPlatform();
        copyFiles(bench::parkDir(), parkA.path());
        const QString platform = QDir(parkA.path()).filePath(parkdb::kPlatformFile);
        // A known password for the cashier of level 1, and the raised receipt limit.
        QString email;
        {
            sqlite3* db = nullptr;
            sqlite3_open(platform.toUtf8().constData(), &db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT P.EMAIL FROM PORTAL_USER P JOIN STDUSER U ON U.ID = "
                               "P.STDUSERID WHERE U.ADMINLEVEL = 1 AND P.ISDISABLED = 0 "
                               "ORDER BY P.ID LIMIT 1",
                               -1, &st, nullptr);
            if (sqlite3_step(st) != SQLITE_ROW) qFatal("no cashier of level 1");
            email = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            const QByteArray sql = "UPDATE PORTAL_USER SET PASSWORDHASH = '" +
                                   parkdb::hashPassword(u"bench-pass"_s).toUtf8() +
                                   "' WHERE EMAIL = '" + email.toUtf8() +
                                   "'; UPDATE STDCONFIG SET VALUESTR = '10000' WHERE KEYSTR = "
                                   "'Yazarkasa Fis Limiti';";
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                qFatal("cannot prepare the park: %s", sqlite3_errmsg(db));
            sqlite3_close(db);
        }

        journal = QDir(config.path()).filePath(u"journal.jsonl"_s);
        sim::ServerOptions o;
        o.journalPath = journal;
        reg = std::make_unique<sim::InProcessSimulator>(o);
        if (!reg->start()) qFatal("the register simulator did not start");

        qputenv("TAVRO_CONFIG_DIR", config.path().toUtf8());
        shell::resetAppGlobals();
        shell::appGlobals().AppVersion = u"1.0.0.1"_s;
        shell::setAppDir(bin.path());
        const QString cs = parkdb::connectionStringFor(parkA.path());
        for (const char* section :
             {"Sql Server Params", "Uni Sql Server Params", "Test Sql Server Params"})
            shell::DatabaseIniWrite(QLatin1String(section), u"Param1"_s, shell::InvertText(cs));
        shell::DatabaseIniWrite(
            u"EntDb Sql Server Params"_s, u"Param1"_s,
            shell::InvertText(parkdb::connectionStringFor(parkA.path(), parkdb::kErpFile)));
        os::IniFile ini(shell::configIniPath());
        ini.writeString(u"Sistem"_s, u"TavroNo"_s, u"1"_s);
        ini.writeString(u"KartOkuyucu"_s, u"KeyboardEmulation"_s, u"1"_s);
        ini.writeString(u"YazarKasa"_s, u"IP"_s, u"127.0.0.1"_s);
        ini.writeString(u"YazarKasa"_s, u"Port"_s, QString::number(reg->port()));
        ini.writeString(u"YazarKasa"_s, u"Satir Bekleme"_s, u"0"_s);
        ini.writeString(u"YazarKasa"_s, u"Hizmet Bedeli Bekleme"_s, u"0"_s);

        modals.on(u"FGiris"_s, [email](QDialog& d) {
            d.findChild<QLineEdit*>(u"txtKullanici"_s)->setText(email);
            d.findChild<QLineEdit*>(u"txtParola"_s)->setText(u"bench-pass"_s);
            d.findChild<QPushButton*>(u"btnGiris"_s)->click();
        });
        form = std::make_unique<booth::TMainForm>(bin.path() + u"/Tavro"_s);
        if (form->terminated()) qFatal("the booth ended at its creation");
        form->createWindows();
        if (!form->FormShow()) qFatal("no login: %s", qPrintable(dialogs.messages.join(u'|')));
        form->resize(1280, 860);
        form->show();
        QCoreApplication::processEvents();
        original = form->ctx.completion;
        timed = std::make_unique<TimedCompletion>(*original, rec);
        form->ctx.completion = timed.get();

        // One sale before anything is timed: every cache warm, and the receipt's lines.
        Split warm;
        sale(warm);
        if (!dialogs.messages.isEmpty()) qFatal("%s", qPrintable(dialogs.messages.join(u'|')));
        receiptLines = lastReceiptLines();

        // The second copy stands where the first does now.
        sqlite3* to = nullptr;
        sqlite3_open(QDir(parkB.path()).filePath(parkdb::kPlatformFile).toUtf8().constData(), &to);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", form->ctx.DB.sqliteHandle(), "main");
        if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) qFatal("cannot copy the park");
        sqlite3_backup_finish(b);
        sqlite3_close(to);
        direct.setConnectionString(parkdb::connectionStringFor(parkB.path()));
        direct.open();
    }
    ~Desk() {
        if (form) form->ctx.completion = original;
        form.reset();
        qunsetenv("TAVRO_CONFIG_DIR");
    }
    static std::unique_ptr<Desk>& instance() {
        static std::unique_ptr<Desk> desk;
        return desk;
    }
    static Desk& get() {
        if (!instance()) instance() = std::make_unique<Desk>();
        return *instance();
    }

    struct Split {
        double us[kParts] = {};
    };

    void persons(int group, int product, QPushButton* button, int times) {
        sale::SalePage& s = *form->shtSatis;
        s.rgUrunGrup->setValue(group);
        const int tile = s.tcTasksState->indexOfTag(product);
        if (tile < 0) qFatal("no tile %d", product);
        s.tcTasksState->click(tile);
        for (int i = 0; i < times; ++i) button->click();
    }

    // One whole sale, part by part, then the next sale started (not timed).
    void sale(Split& split) {
        sale::SalePage& s = *form->shtSatis;
        sale::TicketPage& t = *form->shtYazdir;
        payment::PaymentPage& p = *form->shtOdeme;
        rec.attach(form->ctx.DB.sqliteHandle());
        rec.clear();

        auto start = std::chrono::steady_clock::now();
        rec.part = Basket;
        s.tsMisafir->setValue(1);
        persons(sale::GrupBilet, 4920, s.btnYetiskin, 4);
        persons(sale::GrupBilet, 4920, s.btnCocuk, 2);
        persons(sale::GrupBilet, 4921, s.btnYetiskin, 2);
        persons(sale::GrupKart, 4930, s.btnYetiskin, 2);
        split.us[Basket] = elapsedUs(start);

        start = std::chrono::steady_clock::now();
        rec.part = Ticketing;
        s.btnBiletle->click();
        for (int r = 0; r < 2; ++r) {
            t.kayitYaz(true, r, K::AD, u"Ayşe"_s);
            t.kayitYaz(true, r, K::SOYAD, u"Yılmaz"_s);
            t.kayitYaz(true, r, K::VATNO, u"9%1"_s.arg(++serial, 10, 10, QLatin1Char('0')));
            t.kayitYaz(true, r, K::DOGUMTARIHI, QDate(1985, 4, 5));
            t.kayitYaz(true, r, K::PHONE, u"05321234567"_s);
            t.kayitYaz(true, r, K::EMAIL, u"ayse@park.example"_s);
        }
        t.btnOdemeAl->click();
        split.us[Ticketing] = elapsedUs(start);
        if (form->currentPage() != 2)
            qFatal("not on the payment page: %s", qPrintable(dialogs.messages.join(u'|')));

        start = std::chrono::steady_clock::now();
        rec.part = Payment;
        p.txtKKarti->setValue(2000);
        p.cbTaksitSayisi->setCurrentIndex(p.cbTaksitSayisi->findText(u"3"_s));
        p.txtCurrNakit->setValue(7900);
        p.updateActions();
        split.us[Payment] = elapsedUs(start);

        start = std::chrono::steady_clock::now();
        rec.part = Receipt;
        dialogs.answerConfirm(true);
        p.btnFisKes->click();
        const double both = elapsedUs(start);
        split.us[Completion] = timed->lastUs;
        split.us[Receipt] = both - timed->lastUs;
        rec.part = Other;
        if (!form->ctx.FRezOlusturudu || !form->ctx.FFisKesildi)
            qFatal("the sale did not end: %s", qPrintable(dialogs.messages.join(u'|')));

        rec.on = false;
        dialogs.answerConfirm(true);  // the tickets are not printed
        p.btnYeni->click();
        if (form->currentPage() != 0) qFatal("no new sale");
    }

    // The request lines of the register's last receipt, as the bare side sends them.
    QList<QByteArray> lastReceiptLines() const {
        QFile f(journal);
        if (!f.open(QIODevice::ReadOnly)) qFatal("no journal");
        QJsonObject last;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (e.contains(u"kapanis"_s)) last = e.value(u"kapanis"_s).toObject();
        }
        const shell::Context& c = form->ctx;
        QList<QByteArray> out = {"Baglan\t" + c.FYazarKasaIp.toUtf8() + '\t' +
                                     QByteArray::number(c.FYazarKasaPort) + '\t' +
                                     c.FYazarKasaTerminalNo.toUtf8(),
                                 "KasiyerGiris\t" + QByteArray::number(c.FYazarKasaKasiyerNo) +
                                     '\t' + c.FYazarKasaKasiyerSifre.toUtf8(),
                                 "FisBaslat"};
        for (const QJsonValue& v : last.value(u"satirlar"_s).toArray())
            out << "SatisYap\t" + QByteArray::number(v[u"plu"_s].toInt()) + "\t1\t" +
                       QByteArray::number(v[u"tutar"_s].toDouble());
        for (const QJsonValue& v : last.value(u"odemeler"_s).toArray())
            out << "Odeme\t" + QByteArray::number(v[u"tip"_s].toInt()) + '\t' +
                       QByteArray::number(v[u"tutar"_s].toDouble());
        out << "FisiKapat\t0";
        if (out.size() < 6) qFatal("the warm-up receipt is not in the journal");
        return out;
    }

    // The recorded statements, prepared on the second copy before the clock starts.
    struct Prepared {
        std::vector<sqlite3_stmt*> stmts[kParts];
        std::vector<QByteArray> late[kParts];  // refer to what an earlier one makes: prepared then
        ~Prepared() {
            for (auto& v : stmts)
                for (sqlite3_stmt* s : v) sqlite3_finalize(s);
        }
    };
    void prepare(Prepared& p) {
        sqlite3* db = direct.sqliteHandle();
        for (int part = 0; part < kParts; ++part)
            for (const QByteArray& text : rec.statements[part]) {
                sqlite3_stmt* s = nullptr;
                if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) ==
                    SQLITE_OK)
                    p.stmts[part].push_back(s);
                else
                    qFatal("cannot prepare: %s\n%s", sqlite3_errmsg(db), text.constData());
            }
    }
    bool step(sqlite3_stmt* s) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
    bool bareReceipt() {
        QTcpSocket s;
        s.connectToHost(u"127.0.0.1"_s, reg->port());
        if (!s.waitForConnected(3000)) return false;
        s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        int n = 0;
        bool ok = exchange(s, QByteArray::number(++n) + "\tProtokol\t2\n");
        for (const QByteArray& l : receiptLines)
            ok = ok && exchange(s, QByteArray::number(++n) + '\t' + l + '\n');
        s.disconnectFromHost();
        return ok;
    }
    void directSale(Split& split) {
        Prepared p;
        prepare(p);
        sqlite3* db = direct.sqliteHandle();
        for (int part : {Basket, Ticketing, Payment, Completion, Other}) {
            const auto start = std::chrono::steady_clock::now();
            for (sqlite3_stmt* s : p.stmts[part])
                if (!step(s)) qFatal("direct: %s\n%s", sqlite3_errmsg(db), sqlite3_sql(s));
            split.us[part] = elapsedUs(start);
        }
        // What the receipt step ran on the platform (nothing on the basket route), then the
        // register's lines.
        const auto start = std::chrono::steady_clock::now();
        for (sqlite3_stmt* s : p.stmts[Receipt])
            if (!step(s)) qFatal("direct: %s", sqlite3_errmsg(db));
        if (!bareReceipt()) qFatal("the bare receipt failed");
        split.us[Receipt] = elapsedUs(start);
    }

    // Rows and last keys of the tables a sale writes, on either copy.
    QString tally(sqlite3* db) const {
        QString out;
        for (const char* t :
             {"BASKET_PROFILE", "PACKAGETOUR_RESERVATION", "PACKAGETOUR_RESERVATION_GUEST"}) {
            sqlite3_stmt* s = nullptr;
            const QByteArray q = QByteArray("SELECT COUNT(*), MAX(ID) FROM ") + t;
            sqlite3_prepare_v2(db, q.constData(), -1, &s, nullptr);
            sqlite3_step(s);
            out += u"%1 %2/%3 "_s.arg(QLatin1String(t))
                       .arg(sqlite3_column_int64(s, 0))
                       .arg(sqlite3_column_int64(s, 1));
            sqlite3_finalize(s);
        }
        return out;
    }
};

void BM_WholeSale(benchmark::State& state) {
    Desk& d = Desk::get();
    Samples booth[kParts], direct[kParts], boothWhole, directWhole;
    int statements = 0, nested = 0;
    for (auto _ : state) {
        Desk::Split b, x;
        d.rec.on = true;
        d.sale(b);
        statements = 0;
        for (const auto& s : d.rec.statements) statements += int(s.size());
        nested = d.rec.nested;
        d.directSale(x);
        double bw = 0, xw = 0;
        for (int part = 0; part < Other; ++part) {
            booth[part].add(b.us[part]);
            direct[part].add(x.us[part]);
            bw += b.us[part];
            xw += x.us[part];
        }
        // Statements of no part (none expected) count with the whole.
        xw += x.us[Other];
        boothWhole.add(bw);
        directWhole.add(xw);
    }
    bench::reportRatio(state, "booth", boothWhole, "direct", directWhole);
    for (int part = 0; part < Other; ++part) {
        const std::string name = kPartNames[part];
        if (direct[part].p99() < 1)  // no statement: nothing to compare with
            bench::report(state, "booth_" + name, booth[part]);
        else
            bench::reportRatio(state, "booth_" + name, booth[part], "direct_" + name, direct[part],
                               name + "_");
    }
    state.counters["statements_per_sale"] = statements;
    state.counters["inner_statements_per_sale"] = nested;

    std::printf("\nWhole sale, %zu sales a side (microseconds per sale):\n", boothWhole.size());
    std::printf("  %-11s %10s %10s %10s %10s %8s %8s\n", "part", "booth p50", "booth p99",
                "direct p50", "direct p99", "x p50", "x p99");
    auto row = [](const char* name, const Samples& a, const Samples& b) {
        // A part that sends no statement has nothing to compare with.
        if (b.p99() < 1)
            std::printf("  %-11s %10.0f %10.0f %10s %10s %8s %8s\n", name, a.median(), a.p99(), "-",
                        "-", "-", "-");
        else
            std::printf("  %-11s %10.0f %10.0f %10.0f %10.0f %8.2f %8.2f\n", name, a.median(),
                        a.p99(), b.median(), b.p99(), a.median() / b.median(), a.p99() / b.p99());
    };
    for (int part = 0; part < Other; ++part) row(kPartNames[part], booth[part], direct[part]);
    row("whole", boothWhole, directWhole);
    std::printf("  statements per sale %d (and %d run inside routines)\n", statements, nested);
    std::printf("  booth copy:  %s\n  direct copy: %s\n",
                qPrintable(d.tally(d.form->ctx.DB.sqliteHandle())),
                qPrintable(d.tally(d.direct.sqliteHandle())));
}
BENCHMARK(BM_WholeSale)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Desk::instance().reset();
    return 0;
}
