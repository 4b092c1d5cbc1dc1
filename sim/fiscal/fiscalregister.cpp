#include "sim/fiscal/fiscalregister.h"

#include <QLocale>
#include <cmath>

#include "kit/net/lineprotocol.h"

namespace tavro::sim {
namespace {

Reply reply(bool good, QString text) {
    Reply r;
    r.ok = good;
    r.message = std::move(text);
    return r;
}
Reply ok(QString text) { return reply(true, std::move(text)); }
Reply refuse(QString text) { return reply(false, std::move(text)); }

std::optional<int> toInt(const QString& s) {
    bool good = false;
    const int v = s.trimmed().toInt(&good);
    return good ? std::optional<int>(v) : std::nullopt;
}

// Numbers come with '.' as the decimal separator whatever the machine's locale is.
std::optional<double> toNumber(const QString& s) {
    bool good = false;
    const double v = QLocale::c().toDouble(s.trimmed(), &good);
    return good && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

Reply badNumber(const QString& what, const QString& value) {
    return refuse(QStringLiteral("Geçersiz %1: \"%2\".").arg(what, value));
}

constexpr qint64 kMaxKurus = net::line::kMaxAmountKurus;

// Kuruş of `lira` when a register can print it (0..kMaxKurus), rounded as it prints.
std::optional<qint64> printable(double lira) {
    if (!(lira >= 0) || lira * 100.0 > double(kMaxKurus) + 0.5) return std::nullopt;
    const qint64 k = std::llround(lira * 100.0);
    return k <= kMaxKurus ? std::optional<qint64>(k) : std::nullopt;
}

Reply beyondLimit(const QString& what) {
    return refuse(QStringLiteral("%1 yazarkasanın basabileceği sınırı aşıyor (en çok %2 TL).")
                      .arg(what, FiscalRegister::money(kMaxKurus)));
}

const char* typeName(int type) {
    switch (type) {
        case 0:
            return "Nakit";
        case 1:
            return "Kredi Kartı";
        default:
            return "Açık Hesap";
    }
}

struct OpRule {
    const char* name;
    int args;
    bool needsConnection;
    bool needsCashier;
};

constexpr OpRule kOps[] = {
    {"Protokol", 1, false, false},       {"Baglan", 3, false, false},
    {"BaglantiDurumu", 0, false, false}, {"BaglantiyiKes", 0, true, false},
    {"KasiyerGiris", 2, true, false},    {"FisBaslat", 0, true, true},
    {"SatisYap", 3, true, true},         {"Odeme", 2, true, true},
    {"FisiKapat", 1, true, true},        {"FisiIptalEt", 0, true, true},
    {"DurumKontrol", 0, true, false},    {"XRaporu", 0, true, true},
    {"ZRaporu", 0, true, true},          {"EBelge", 2, true, true},
    {"quit", 0, false, false},
};

}  // namespace

FiscalRegister::FiscalRegister(std::optional<QString> cashierPassword)
    : m_password(std::move(cashierPassword)) {}

QString FiscalRegister::money(qint64 kurus) {
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.toString(double(kurus) / 100.0, 'f', 2);
}

qint64 FiscalRegister::openTotalKurus() const {
    qint64 sum = 0;
    if (m_open)
        for (const ReceiptLine& l : m_open->lines) sum += l.amountKurus;
    return sum;
}

qint64 FiscalRegister::openPaidKurus() const {
    qint64 sum = 0;
    if (m_open)
        for (const ReceiptPayment& p : m_open->payments) sum += p.amountKurus;
    return sum;
}

qint64 FiscalRegister::dayTotalKurus() const {
    return m_dayByType[0] + m_dayByType[1] + m_dayByType[2];
}

Reply FiscalRegister::handle(Session& s, const QString& op, const QStringList& args) {
    const OpRule* rule = nullptr;
    for (const OpRule& r : kOps)
        if (op == QLatin1String(r.name)) rule = &r;
    if (!rule) return refuse(QStringLiteral("Bilinmeyen işlem: \"%1\".").arg(op));
    if (args.size() != rule->args)
        return refuse(QStringLiteral("%1 işlemi %2 bağımsız değişken bekler, %3 geldi.")
                          .arg(op)
                          .arg(rule->args)
                          .arg(args.size()));
    if (rule->needsConnection && !s.connected)
        return refuse(QStringLiteral("Yazarkasa bağlantısı kurulmadı; önce Baglan çağrılmalı."));
    if (rule->needsCashier && !m_cashier)
        return refuse(QStringLiteral("Kasiyer girişi yapılmadı."));

    if (op == u"Protokol") {
        if (args[0].trimmed() == u"2") return ok(QStringLiteral("Tavro yazarkasa protokolü 2"));
        return refuse(QStringLiteral("Desteklenmeyen protokol sürümü: \"%1\" (desteklenen: 2).")
                          .arg(args[0]));
    }
    if (op == u"Baglan") return baglan(s, args);
    if (op == u"BaglantiDurumu") {
        if (!s.connected) return refuse(QStringLiteral("Bağlı değil."));
        return ok(QStringLiteral("Bağlı. Terminal: %1").arg(s.terminal));
    }
    if (op == u"BaglantiyiKes") {
        s = Session{};
        Reply r = ok(QStringLiteral("Bağlantı kesildi."));
        r.endSession = true;
        return r;
    }
    if (op == u"KasiyerGiris") return kasiyerGiris(args);
    if (op == u"FisBaslat") return fisBaslat();
    if (op == u"SatisYap") return satisYap(args);
    if (op == u"Odeme") return odeme(args);
    if (op == u"FisiKapat") {
        if (args[0] != u"0" && args[0] != u"1")
            return badNumber(QStringLiteral("slip kopyası (0 ya da 1)"), args[0]);
        return fisiKapat(s);
    }
    if (op == u"FisiIptalEt") return fisiIptalEt();
    if (op == u"DurumKontrol") return durumKontrol();
    if (op == u"XRaporu") return rapor(false);
    if (op == u"ZRaporu") return rapor(true);
    if (op == u"EBelge") return eBelge(args);
    Reply r = ok(QStringLiteral("Simülatör kapanıyor."));  // quit
    r.quit = true;
    return r;
}

Reply FiscalRegister::baglan(Session& s, const QStringList& a) {
    const auto port = toInt(a[1]);
    if (!port || *port <= 0 || *port > 65535) return badNumber(QStringLiteral("port"), a[1]);
    s.connected = true;
    s.terminal = a[2];
    return ok(QStringLiteral("Yazarkasaya bağlanıldı. Terminal: %1").arg(a[2]));
}

Reply FiscalRegister::kasiyerGiris(const QStringList& a) {
    // Nothing of a log-in line is echoed: a caller that mixed up its arguments would find the
    // password in the reply.
    const auto code = net::line::number(a[0]);
    if (!code) return refuse(QStringLiteral("Geçersiz kasiyer kodu."));
    if (m_open && m_cashier != int(*code))
        return refuse(QStringLiteral("Açık fiş varken kasiyer değiştirilemez. Fiş No: %1")
                          .arg(m_open->number));
    if (m_password && a[1] != *m_password) {
        // A refused log-in also ends the previous cashier's, so that nothing a caller runs
        // next (a Z report above all) goes through under the old cashier.
        if (!m_open) m_cashier.reset();
        return refuse(QStringLiteral("Kasiyer şifresi hatalı."));
    }
    m_cashier = int(*code);
    return ok(QStringLiteral("Kasiyer girişi yapıldı. Kasiyer: %1").arg(*code));
}

Reply FiscalRegister::fisBaslat() {
    if (m_open)
        return refuse(QStringLiteral("Açık fiş var (Fiş No: %1); önce kapatın ya da iptal edin.")
                          .arg(m_open->number));
    m_open = OpenReceipt{++m_receiptNo, {}, {}};
    return ok(QStringLiteral("Fiş başlatıldı. Fiş No: %1").arg(m_receiptNo));
}

Reply FiscalRegister::satisYap(const QStringList& a) {
    if (!m_open) return refuse(QStringLiteral("Açık fiş yok; satış yapılamaz."));
    if (!m_open->payments.isEmpty())
        return refuse(QStringLiteral("Ödeme başladıktan sonra satış eklenemez."));
    const auto plu = toInt(a[0]);
    if (!plu || *plu <= 0) return badNumber(QStringLiteral("PLU"), a[0]);
    const auto qty = toNumber(a[1]);
    if (!qty || *qty <= 0 || *qty > net::line::kMaxQuantity)
        return badNumber(QStringLiteral("miktar"), a[1]);
    const auto price = toNumber(a[2]);
    if (!price || *price < 0) return badNumber(QStringLiteral("fiyat"), a[2]);
    if (!printable(*price)) return beyondLimit(QStringLiteral("Birim fiyat"));
    const auto amount = printable(*qty * *price);
    if (!amount) return beyondLimit(QStringLiteral("Satır tutarı"));
    if (openTotalKurus() + *amount > kMaxKurus) return beyondLimit(QStringLiteral("Fiş toplamı"));
    m_open->lines.append({*plu, *qty, *amount});
    return ok(
        QStringLiteral("PLU %1 x %2 = %3 TL. Ara toplam: %4 TL")
            .arg(*plu)
            .arg(QLocale::c().toString(*qty, 'g', 6), money(*amount), money(openTotalKurus())));
}

Reply FiscalRegister::odeme(const QStringList& a) {
    if (!m_open) return refuse(QStringLiteral("Açık fiş yok; ödeme alınamaz."));
    if (m_open->lines.isEmpty()) return refuse(QStringLiteral("Fişte satış yok; ödeme alınamaz."));
    const auto type = toInt(a[0]);
    if (!type || *type < 0 || *type > 2) return badNumber(QStringLiteral("ödeme tipi"), a[0]);
    const auto amount = toNumber(a[1]);
    if (!amount || *amount <= 0) return badNumber(QStringLiteral("ödeme tutarı"), a[1]);
    const auto kurus = printable(*amount);
    if (!kurus || *kurus == 0) {
        if (kurus) return badNumber(QStringLiteral("ödeme tutarı"), a[1]);  // below one kuruş
        return beyondLimit(QStringLiteral("Ödeme tutarı"));
    }
    if (openPaidKurus() + *kurus > kMaxKurus) return beyondLimit(QStringLiteral("Ödenen toplam"));
    // Only cash gives change: card and open-account payments together may not exceed the total,
    // or the change would be cash the drawer never took.
    qint64 nonCash = *type != 0 ? *kurus : 0;
    for (const ReceiptPayment& p : m_open->payments)
        if (p.type != 0) nonCash += p.amountKurus;
    if (nonCash > openTotalKurus())
        return refuse(QStringLiteral("%1 ödemesi fiş toplamını aşamaz. Toplam: %2 TL")
                          .arg(QString::fromUtf8(typeName(*type)), money(openTotalKurus())));
    m_open->payments.append({*type, *kurus});
    const qint64 left = openTotalKurus() - openPaidKurus();
    return ok(QStringLiteral("%1 %2 TL alındı. Kalan: %3 TL")
                  .arg(QString::fromUtf8(typeName(*type)), money(*kurus),
                       money(std::max<qint64>(left, 0))));
}

Reply FiscalRegister::fisiKapat(const Session& s) {
    if (!m_open) return refuse(QStringLiteral("Açık fiş yok; kapatılacak fiş bulunamadı."));
    if (m_open->lines.isEmpty())
        return refuse(QStringLiteral("Fişte satış yok; fiş kapatılamaz, iptal edin."));
    const qint64 total = openTotalKurus();
    const qint64 paid = openPaidKurus();
    if (paid < total)
        return refuse(QStringLiteral("Ödemeler fiş toplamını karşılamıyor. Toplam: %1 TL, "
                                     "Ödenen: %2 TL")
                          .arg(money(total), money(paid)));
    ClosedReceipt c{m_open->number, m_cashier.value_or(0), s.terminal,
                    m_open->lines,  m_open->payments,      total,
                    paid,           paid - total};
    // The day's totals count what the register kept: change leaves the drawer as cash.
    for (const ReceiptPayment& p : m_open->payments) m_dayByType[p.type] += p.amountKurus;
    m_dayByType[0] -= c.changeKurus;
    ++m_dayReceipts;
    m_open.reset();
    Reply r = ok(QStringLiteral("Fiş kapatıldı. Fiş No: %1, Toplam: %2 TL, Para üstü: %3 TL")
                     .arg(c.number)
                     .arg(money(total), money(c.changeKurus)));
    r.closed = std::move(c);
    return r;
}

Reply FiscalRegister::fisiIptalEt() {
    if (!m_open) return refuse(QStringLiteral("İptal edilecek açık fiş yok."));
    const int no = m_open->number;
    m_open.reset();
    return ok(QStringLiteral("Fiş iptal edildi. Fiş No: %1").arg(no));
}

QString FiscalRegister::dayTotals() const {
    return QStringLiteral(
               "Fiş sayısı: %1, Toplam: %2 TL (Nakit %3, Kredi Kartı %4, "
               "Açık Hesap %5)")
        .arg(m_dayReceipts)
        .arg(money(dayTotalKurus()), money(m_dayByType[0]), money(m_dayByType[1]),
             money(m_dayByType[2]));
}

Reply FiscalRegister::rapor(bool z) {
    if (!z) return ok(QStringLiteral("X Raporu alındı. ") + dayTotals());
    if (m_open)
        return refuse(
            QStringLiteral("Açık fiş varken Z raporu alınamaz. Fiş No: %1").arg(m_open->number));
    const QString text = QStringLiteral("Z Raporu alındı. Z No: %1. ").arg(++m_zNo) + dayTotals();
    m_dayReceipts = 0;
    m_dayByType[0] = m_dayByType[1] = m_dayByType[2] = 0;
    return ok(text);
}

Reply FiscalRegister::durumKontrol() const {
    if (m_open)
        return ok(QStringLiteral("Açık fiş var. Fiş No: %1, Toplam: %2 TL, Ödenen: %3 TL")
                      .arg(m_open->number)
                      .arg(money(openTotalKurus()), money(openPaidKurus())));
    return ok(QStringLiteral("Hazır. Açık fiş yok. Son fiş No: %1, Z No: %2")
                  .arg(m_receiptNo)
                  .arg(m_zNo));
}

Reply FiscalRegister::eBelge(const QStringList& a) {
    const auto type = toInt(a[0]);
    if (!type || *type < 0) return badNumber(QStringLiteral("belge tipi"), a[0]);
    if (m_open) return refuse(QStringLiteral("Açık fiş varken belge yazdırılamaz."));
    return ok(
        QStringLiteral("Belge yazdırıldı. Tip: %1, %2 karakter.").arg(*type).arg(a[1].size()));
}

}  // namespace tavro::sim
