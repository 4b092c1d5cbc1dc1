#include "payment/receiptprinter.h"

#include <QEventLoop>
#include <QTimer>

#include "kit/fiscal/tyazarkasa.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"
#include "shell/appglobals.h"
#include "shell/context.h"

namespace tavro::payment {

namespace {

// A receipt of a split sale: its lines and payments, and the receipt-list rows it ends after.
struct BolunmusFis {
    QList<FisSatiri> satirlar;
    double nakit = 0, kart = 0, acik = 0;
    int sonSatir = 0;
};

void uyar(const QString& text) {
    widgets::Dialogs::instance().message(text, widgets::MessageKind::Warning);
}

}  // namespace

bool hizmetBedeliAyrilmaz(const QString& boothNo) {
    const QString b = boothNo.trimmed();
    return b == u"40" || b == u"41" || b == u"1053" || b == u"1453";
}

ReceiptPrinter::ReceiptPrinter(shell::Context& context) : m_ctx(context) {}

void ReceiptPrinter::bekle(int ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString ReceiptPrinter::fisiIptalEt() {
    fiscal::TYazarKasa& yk = *m_ctx.yk;
    try {
        // The register keeps its open receipt across links: a broken one is made again.
        if (!yk.baglantiAcik()) {
            const fiscal::YazarKasaCevap c =
                yk.Baglan(m_ctx.FYazarKasaIp, m_ctx.FYazarKasaPort, m_ctx.FYazarKasaTerminalNo);
            if (!c.Basarili)
                return QStringLiteral(
                           "Yazarkasada açık kalan fiş iptal edilemedi (%1); "
                           "fişi yazarkasadan iptal edin.")
                    .arg(c.Mesaj);
        }
        const fiscal::YazarKasaCevap c = yk.FisiIptalEt();
        if (c.Basarili) return QStringLiteral("Yazarkasada açık kalan fiş iptal edildi.");
        return QStringLiteral("Yazarkasada açık fiş iptal edilemedi: %1").arg(c.Mesaj);
    } catch (const AppError& e) {
        return QStringLiteral(
                   "Yazarkasada açık kalan fiş iptal edilemedi (%1); fişi "
                   "yazarkasadan iptal edin.")
            .arg(e.text());
    }
}

void ReceiptPrinter::fisYazdir(const QList<FisSatiri>& satirlar,
                               const QList<FisOdemesi>& odemeler) {
    fiscal::TYazarKasa& yk = *m_ctx.yk;
    try {
        yk.FisBaslat();
        for (const FisSatiri& s : satirlar) {
            yk.SatisYap(s.plu, 1.0f, float(s.tutar));
            bekle(s.bekleMs);
        }
        for (const FisOdemesi& o : odemeler)
            if (o.tutar > 0) yk.Odeme(o.tip, float(o.tutar));
        yk.FisiKapat(false);
    } catch (const AppError& e) {
        throw AppError(e.text() + u'\n' + fisiIptalEt());
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        throw AppError(text + u'\n' + fisiIptalEt());
    }
}

bool ReceiptPrinter::FisKes2(qint64 operationId, bool currentSale) {
    if (shell::appGlobals().NoFiscalReceipt) return true;

    const sql::ResultSet rows =
        m_ctx.DB.execute(QStringLiteral("EXEC SP_RES_LIST_RECEIPT :OPERATIONID"),
                         {{QStringLiteral("OPERATIONID"), operationId}});
    if (rows.isEmpty()) {
        uyar(QStringLiteral("Satışın fiş satırları bulunamadı (işlem no %1); fiş kesilemez.")
                 .arg(operationId));
        return false;
    }
    auto num = [&](int r, const char* c) { return rows.value(r, QLatin1String(c)).toDouble(); };
    // Whether the open account is paid on the register: the sale's own seller account decides,
    // never the sale on screen.
    const bool acikHesap =
        rows.value(0, QStringLiteral("PORTALSELLERID")).toLongLong() >= 1 && num(0, "PAYOPEN") > 0;

    // The receipts, each closed before the row that would take it past the threshold; a row is
    // never divided, so a row above it is a receipt of its own.
    QList<BolunmusFis> fisler;
    double tutar = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double satir = num(r, "TUTAR");
        if (fisler.isEmpty() || (tutar > 0 && satir + tutar > kFisBolmeSiniri)) {
            fisler.append(BolunmusFis{});
            tutar = 0;
        }
        BolunmusFis& f = fisler.last();
        const int plu = rows.value(r, QStringLiteral("PLU")).toInt();
        const int miktar = rows.value(r, QStringLiteral("MIKTAR")).toInt();
        const int satirBekleme = m_ctx.FYazarKasaSatirBekleme;
        switch (rows.value(r, QStringLiteral("GRUP")).toInt()) {
            case 1:
            case 4:
                f.satirlar.append(FisSatiri{plu, satir, satirBekleme});
                break;
            case 2:
                f.satirlar.append(FisSatiri{plu, miktar * num(r, "FIYAT"), satirBekleme});
                break;
            case 3:
                f.satirlar.append(
                    FisSatiri{plu, miktar * kHizmetBedeli, m_ctx.FYazarKasaBolmeBekleme});
                f.satirlar.append(
                    FisSatiri{kHizmetBedeliPlu, satir - miktar * kHizmetBedeli, satirBekleme});
                break;
            default:  // a form the booth does not know sends nothing
                break;
        }
        tutar += satir;
        f.nakit += num(r, "PAYCASH");
        f.kart += num(r, "PAYCARD");
        f.acik += num(r, "PAYOPEN");
        f.sonSatir = r + 1;
    }

    if (!m_ctx.YazarkasaBaglan()) return false;
    m_ctx.KasiyerBaglan();
    const int basili = m_printedRows.value(operationId);
    for (const BolunmusFis& f : fisler) {
        if (f.sonSatir <= basili) continue;  // closed by an earlier try
        QList<FisOdemesi> odemeler = {{0, f.nakit}, {1, f.kart}};
        if (acikHesap) odemeler.append(FisOdemesi{2, f.acik});
        fisYazdir(f.satirlar, odemeler);
        m_printedRows.insert(operationId, f.sonSatir);
    }
    m_printedRows.remove(operationId);
    if (currentSale) m_ctx.FFisKesildi = true;
    return true;
}

}  // namespace tavro::payment
