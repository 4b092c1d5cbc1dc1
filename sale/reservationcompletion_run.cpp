// The completion's work inside its transaction: per group the basket profile, the completion
// routine (once, or once per ticket in a bulk sale), the payment and operation on the
// reservations, the guest ids of the cards and the photographs; and, after the commit, the guest
// records and the picture files.
#include <QHash>

#include "kit/data/memtable.h"
#include "kit/sql/connection.h"
#include "sale/completionrun.h"
#include "sale/guesttables.h"
#include "sale/peoplexml.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/resimkaydet.h"

namespace tavro::sale {

namespace {

using sql::ProcParam;

// The profile's texts as wide as its columns hold them.
QString sutun(const QString& s, int width) { return s.left(width); }

const QString kProfilEkle = QStringLiteral(
    "INSERT INTO [BASKET_PROFILE] ([UID], [NAME], [SURNAME], [EMAIL], [PHONE], [CITY], [TAXTYPE], "
    "[TAXNAME], [TAXNO], [TAXPLACENAME], [TAXADDRESS], [CREATEDATE], [PORTALID], [STATUS], "
    "[BASKETTOTAL], [BASKETTOTALCURRENCYID], [BASKETNAME], [HOTELID], [LANGUAGE], [TAXEMAIL], "
    "[TAXPHONE], [TAXFORMAT], [INSTALLMENT]) VALUES (:UID, :NAME, :SURNAME, :EMAIL, :PHONE, :CITY, "
    ":TAXTYPE, :TAXNAME, :TAXNO, :TAXPLACENAME, :TAXADDRESS, :CREATEDATE, :PORTALID, :STATUS, "
    ":BASKETTOTAL, :BASKETTOTALCURRENCYID, :BASKETNAME, :HOTELID, :LANGUAGE, :TAXEMAIL, :TAXPHONE, "
    ":TAXFORMAT, :INSTALLMENT)");

const QString kIlkRezervasyon = QStringLiteral(
    "UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = :OPERATIONID, [PAYMENTCASH] = "
    ":PAYMENTCASH, [PAYMENTCASH_CURR] = :PAYMENTCASH_CURR, [PAYMENTCASH_CURRAMOUNT] = "
    ":PAYMENTCASH_CURRAMOUNT, [PAYMENTCARD] = :PAYMENTCARD, [PAYMENTOPEN] = :PAYMENTOPEN, "
    "[PROMOCODE] = :PROMOCODE WHERE [ID] = :ID");

const QString kSonrakiRezervasyon = QStringLiteral(
    "UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = :OPERATIONID WHERE [ID] = :ID");

const QString kPnrOku =
    QStringLiteral("SELECT [PNR] FROM [PACKAGETOUR_RESERVATION] WHERE [ID] = :ID");

const QString kMisafirler = QStringLiteral(
    "SELECT [ID], [UID] FROM [PACKAGETOUR_RESERVATION_GUEST] WHERE [RESID] = :RESID");

const QString kResimGuncelle = QStringLiteral(
    "UPDATE [PACKAGETOUR_RESERVATION_TEMPDATA] SET [PHOTO] = :PHOTO WHERE [GUESTUID] = "
    ":GUESTUID");

const QString kResimEkle = QStringLiteral(
    "INSERT INTO [PACKAGETOUR_RESERVATION_TEMPDATA] ([GUESTUID], [PHOTO]) VALUES (:GUESTUID, "
    ":PHOTO)");

// A GUID as the booth compares it: no braces, upper case.
QString guidAnahtari(QString s) {
    s.remove(u'{').remove(u'}');
    return s.trimmed().toUpper();
}

QVariant anahtarVeyaNull(const QVariant& v) {
    return v.isNull() || v.toLongLong() < 1 ? QVariant() : QVariant(v.toLongLong());
}

QVariant sayiVeyaNull(const QString& s) {
    bool ok = false;
    const qlonglong n = s.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// The persons of one reservation by type: adult, child, baby, disabled, guide.
struct Kisiler {
    int sayi[kKisiTipiSayisi] = {0, 0, 0, 0, 0};
};

Kisiler biletKisisi(const QString& tip) {
    Kisiler k;
    for (int t = 0; t < kKisiTipiSayisi; ++t)
        if (misafirTipi(t) == tip) k.sayi[t] = 1;
    return k;
}

// Stores the photograph of guest `guid` in the platform's photo rows.
void resimSakla(sql::Connection& db, const QString& guid, const QByteArray& resim) {
    const sql::ResultSet r = db.execute(
        kResimGuncelle, {{QStringLiteral("PHOTO"), resim}, {QStringLiteral("GUESTUID"), guid}});
    if (r.rowsAffected > 0) return;
    db.execute(kResimEkle, {{QStringLiteral("GUESTUID"), u'{' + guid + u'}'},
                            {QStringLiteral("PHOTO"), resim}});
}

}  // namespace

QString ReservationCompletion::calistir(Run& run) {
    data::MemTable& satis = m_ctx.TSatis;
    const int grupSayisi = satis.recordCount();
    for (int g = 0; g < grupSayisi; ++g) {
        const QString ret = grupCalistir(run, g, grupSayisi);
        if (!ret.isEmpty()) return ret;
    }
    // Ticket photographs belong to no group: each is stored once, with the sale.
    if (run.rezervasyonSayisi > 0 && m_ctx.TBilet.active()) {
        const data::MemTable& bilet = m_ctx.TBilet;
        const data::Field* resim = bilet.field(TBiletAlani::RESIM);
        const data::Field* guid = bilet.field(TBiletAlani::GUID);
        for (int r = 0; r < bilet.recordCount(); ++r) {
            const QByteArray foto = bilet.valueAt(r, resim).toByteArray();
            if (foto.isEmpty()) continue;
            resimSakla(m_ctx.DB, guidAnahtari(bilet.valueAt(r, guid).toString()), foto);
            run.resimler.emplace_back(false, r);
        }
    }
    return {};
}

QString ReservationCompletion::grupCalistir(Run& run, int g, int grupSayisi) {
    namespace S = TSatisAlani;
    namespace B = TBiletAlani;
    namespace K = TKartAlani;
    data::MemTable& satis = m_ctx.TSatis;
    const data::MemTable& bilet = m_ctx.TBilet;
    const data::MemTable& kart = m_ctx.TKart;
    auto grup = [&](int f) { return satis.valueAt(g, satis.field(f)); };
    const QString anahtar = grup(S::SEPETANAHTARI).toString();
    const bool kartGrubu = grup(S::KARTMI).toBool();
    const double grupFiyat = grup(S::FIYAT).toDouble();

    // The basket profile of the group.
    const QString profil = yeniGuid();
    const ProfilFaturasi& f = run.fatura;
    m_ctx.DB.execute(
        kProfilEkle,
        {{QStringLiteral("UID"), u'{' + profil + u'}'},
         {QStringLiteral("NAME"), sutun(f.NAME, 50)},
         {QStringLiteral("SURNAME"), sutun(f.SURNAME, 50)},
         {QStringLiteral("EMAIL"), sutun(f.EMAIL, 50)},
         {QStringLiteral("PHONE"), sutun(f.PHONE, 50)},
         {QStringLiteral("CITY"), sutun(f.CITY, 30)},
         {QStringLiteral("TAXTYPE"), f.TAXTYPE},
         {QStringLiteral("TAXNAME"), sutun(f.TAXNAME, 250)},
         {QStringLiteral("TAXNO"), sutun(f.TAXNO, 50)},
         {QStringLiteral("TAXPLACENAME"), sutun(f.TAXPLACENAME, 150)},
         {QStringLiteral("TAXADDRESS"), sutun(f.TAXADDRESS, 250)},
         {QStringLiteral("CREATEDATE"), run.now},
         {QStringLiteral("PORTALID"), sayiVeyaNull(m_ctx.FPortalId)},
         {QStringLiteral("STATUS"), 3},
         {QStringLiteral("BASKETTOTAL"), m_ctx.FSepetToplam},
         {QStringLiteral("BASKETTOTALCURRENCYID"), 142},
         {QStringLiteral("BASKETNAME"),
          sutun(m_ctx.FUserName + QStringLiteral(" - ") + run.now.toString(u"dd.MM.yyyy HH:mm"),
                250)},
         {QStringLiteral("HOTELID"), 0},
         {QStringLiteral("LANGUAGE"), QStringLiteral("TR")},
         {QStringLiteral("TAXEMAIL"), sutun(f.TAXEMAIL, 100)},
         {QStringLiteral("TAXPHONE"), sutun(f.TAXPHONE, 50)},
         {QStringLiteral("TAXFORMAT"), f.TAXFORMAT},
         {QStringLiteral("INSTALLMENT"),
          run.odeme.taksit ? QVariant(*run.odeme.taksit) : QVariant()}});

    // The group's ticket records; in a bulk sale each has a reservation of its own.
    QList<int> biletler;
    if (bilet.active()) {
        const data::Field* sa = bilet.field(B::SEPETANAHTARI);
        for (int r = 0; r < bilet.recordCount(); ++r)
            if (bilet.valueAt(r, sa).toString() == anahtar) biletler.append(r);
    }
    const bool toplu = run.topluKip && !kartGrubu && !biletler.isEmpty();
    const int tekrarSayisi = toplu ? int(biletler.size()) : 1;
    m_ctx.pnrAdedi = tekrarSayisi - 1;

    Kisiler grupKisileri;
    const int kisiAlanlari[kKisiTipiSayisi] = {S::YETISKIN, S::COCUK, S::BEBEK, S::SP1, S::SP2};
    for (int t = 0; t < kKisiTipiSayisi; ++t) grupKisileri.sayi[t] = grup(kisiAlanlari[t]).toInt();
    const bool yerli = grup(S::MISAFIRTIPI).toInt() == 1;
    const QString gorunenAd = grup(S::GORUNEN_URUNADI).toString();
    const QVariant gorunenFiyat = grup(S::GORUNEN_FIYAT);
    const bool fiyatli = !gorunenFiyat.isNull() && gorunenFiyat.toDouble() != 0;

    qint64 resId = 0;
    for (int i = 0; i < tekrarSayisi; ++i) {
        m_ctx.PNRi = QString::number(i);
        const int tekBilet = toplu ? biletler[i] : -1;
        const Kisiler k =
            toplu ? biletKisisi(bilet.valueAt(tekBilet, bilet.field(B::KISITIPI)).toString())
                  : grupKisileri;
        // A bulk reservation holds one person and is charged that person's price.
        const double tutar =
            toplu ? bilet.valueAt(tekBilet, bilet.field(B::FIYATI)).toDouble() : grupFiyat;
        QList<ProcParam> p = {
            {QStringLiteral("@BASKETPROFILEID"), profil},
            {QStringLiteral("@_PEOPLEXML"),
             KisiXmlOlustur(kart, bilet, anahtar, run.pnrSayisi, tekBilet)},
            {QStringLiteral("@FORDATE"), grup(S::TARIH).toDate().startOfDay()},
            {QStringLiteral("@SESSION"), m_ctx.FSession},
            {QStringLiteral("@TOURID"), grup(S::URUNID).toLongLong()},
            {QStringLiteral("@ADULT"), k.sayi[Yetiskin]},
            {QStringLiteral("@CHILDCOUNT"), k.sayi[Cocuk]},
            {QStringLiteral("@BABYCOUNT"), k.sayi[Bebek]},
            {QStringLiteral("@SP1"), k.sayi[Engelli]},
            {QStringLiteral("@SP2"), k.sayi[Rehber]},
            {QStringLiteral("@CHARGED_AMOUNT"), tutar},
            {QStringLiteral("@PORTALSELLERID"),
             m_ctx.FAcenteId > 0 ? QVariant(m_ctx.FAcenteId) : QVariant()},
            {QStringLiteral("@PORTALID"), sayiVeyaNull(m_ctx.FPortalId)},
            {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
            {QStringLiteral("@SALETOTAL"), tutar},
            {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
            {QStringLiteral("@TCCITIZEN"), yerli},
            {QStringLiteral("@TICKETTYPEID"), anahtarVeyaNull(grup(S::BILETTIPIID))},
            {QStringLiteral("@MARKETID"), sayiVeyaNull(yerli ? m_ctx.FYerli : m_ctx.FYabanci)},
            {QStringLiteral("@CAMPAIGNID"), anahtarVeyaNull(grup(S::KAMPANYAID))},
            {QStringLiteral("@CAMPAIGNCODE"), grup(S::KAMPANYAKODU).toString()},
            {QStringLiteral("@SALECHANNEL"), m_ctx.FAdminLevel > 4 ? 4 : 1},
            {QStringLiteral("@PRINTEDNAME"), gorunenAd.isEmpty() ? QVariant() : gorunenAd},
            {QStringLiteral("@PRINTEDPRICE"), fiyatli ? gorunenFiyat : QVariant()},
            {QStringLiteral("@INCOMETYPE"), grup(S::GELIRLESTIRME_SEKLI).toInt()},
            {QStringLiteral("@BOOTHNO"), sayiVeyaNull(m_ctx.FTavroNo)}};
        const int saved = m_ctx.DB.commandTimeout();
        m_ctx.DB.setCommandTimeout(60);
        sql::ResultSet rs;
        try {
            rs = m_ctx.DB.callProcedure(QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"), p);
        } catch (...) {
            m_ctx.DB.setCommandTimeout(saved);
            throw;
        }
        m_ctx.DB.setCommandTimeout(saved);
        resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
        if (resId < 1) {
            const QString mesaj = rs.value(0, QStringLiteral("MESSAGE")).toString().trimmed();
            return mesaj.isEmpty() ? QStringLiteral("Rezervasyon oluşturulamadı.") : mesaj;
        }

        const bool ilk = run.operation == 0;
        if (ilk) run.operation = resId;
        const sql::ResultSet u =
            ilk ? m_ctx.DB.execute(
                      kIlkRezervasyon,
                      {{QStringLiteral("OPERATIONID"), run.operation},
                       {QStringLiteral("PAYMENTCASH"), run.odeme.nakitTRY},
                       {QStringLiteral("PAYMENTCASH_CURR"),
                        run.odeme.dovizId ? QVariant(*run.odeme.dovizId) : QVariant()},
                       {QStringLiteral("PAYMENTCASH_CURRAMOUNT"), run.odeme.nakitDoviz},
                       {QStringLiteral("PAYMENTCARD"), run.odeme.kart},
                       {QStringLiteral("PAYMENTOPEN"), run.odeme.acikHesap},
                       {QStringLiteral("PROMOCODE"),
                        run.promoCode.isEmpty() ? QVariant() : QVariant(run.promoCode)},
                       {QStringLiteral("ID"), resId}})
                : m_ctx.DB.execute(kSonrakiRezervasyon,
                                   {{QStringLiteral("OPERATIONID"), run.operation},
                                    {QStringLiteral("ID"), resId}});
        if (u.rowsAffected == 0)
            throw sql::SqlError(QStringLiteral("Rezervasyon bulunamadı: %1").arg(resId));
        ++run.rezervasyonSayisi;
        QString pnr = rs.value(0, QStringLiteral("PNR")).toString().trimmed();
        if (pnr.isEmpty())
            pnr = m_ctx.DB.execute(kPnrOku, {{QStringLiteral("ID"), resId}})
                      .scalar()
                      .toString()
                      .trimmed();

        if (toplu) {
            run.yazimlar.push_back({false, tekBilet, pnr, run.operation, {}, {}, {}, {}});
        } else {
            for (int r : std::as_const(biletler))
                if (bilet.valueAt(r, bilet.field(B::OPERATIONID)).toLongLong() == 0)
                    run.yazimlar.push_back({false, r, pnr, run.operation, {}, {}, {}, {}});
            // The group's cards: their guest rows' ids, the group's printed values, photos.
            if (kart.active()) {
                QHash<QString, qint64> misafirler;
                bool okundu = false;
                for (int r = 0; r < kart.recordCount(); ++r) {
                    if (kart.valueAt(r, kart.field(K::SEPETANAHTARI)).toString() != anahtar)
                        continue;
                    if (!okundu) {
                        const sql::ResultSet m =
                            m_ctx.DB.execute(kMisafirler, {{QStringLiteral("RESID"), resId}});
                        for (const QVariantList& row : m.rows)
                            misafirler.insert(guidAnahtari(row.value(1).toString()),
                                              row.value(0).toLongLong());
                        okundu = true;
                    }
                    const QString guid =
                        guidAnahtari(kart.valueAt(r, kart.field(K::GUID)).toString());
                    const auto id = misafirler.constFind(guid);
                    Run::Yazim y{true, r, pnr, 0, {}, {}, {}, grup(S::GELIRLESTIRME_SEKLI)};
                    if (id != misafirler.constEnd()) y.guestId = *id;
                    if (!gorunenAd.isEmpty()) y.gorunenAd = gorunenAd;
                    if (fiyatli) y.gorunenFiyat = gorunenFiyat;
                    run.yazimlar.push_back(y);
                    const QByteArray foto = kart.valueAt(r, kart.field(K::RESIM)).toByteArray();
                    if (!foto.isEmpty()) {
                        resimSakla(m_ctx.DB, guid, foto);
                        run.resimler.emplace_back(true, r);
                    }
                }
            }
        }
        ilerleme(i, tekrarSayisi, toplu, g, grupSayisi);
    }
    satis.setRecNo(g + 1);
    satis.edit();
    satis.field(S::RESID)->setValue(resId);
    satis.post();
    return {};
}

void ReservationCompletion::kayitlariYaz(const Run& run) {
    namespace B = TBiletAlani;
    namespace K = TKartAlani;
    data::MemTable& bilet = m_ctx.TBilet;
    data::MemTable& kart = m_ctx.TKart;
    const int biletSatiri = bilet.active() ? bilet.recNo() : 0;
    const int kartSatiri = kart.active() ? kart.recNo() : 0;
    bilet.disableControls();
    kart.disableControls();
    for (const Run::Yazim& y : run.yazimlar) {
        data::MemTable& t = y.kart ? kart : bilet;
        t.setRecNo(y.row + 1);
        t.edit();
        if (y.kart) {
            t.field(K::ISLEMONYAKODU)->setAsString(y.pnr);
            t.field(K::GUESTID)->setValue(y.guestId);
            if (!y.gorunenAd.isNull()) t.field(K::GORUNEN_URUNADI)->setValue(y.gorunenAd);
            if (!y.gorunenFiyat.isNull()) t.field(K::GORUNEN_FIYAT)->setValue(y.gorunenFiyat);
            t.field(K::GELIRLESTIRME_BICIMI)->setValue(y.gelir);
        } else {
            t.field(B::ISLEMONYAKODU)->setAsString(y.pnr);
            t.field(B::OPERATIONID)->setValue(y.operation);
        }
        t.post();
    }
    if (biletSatiri > 0) bilet.setRecNo(biletSatiri);
    if (kartSatiri > 0) kart.setRecNo(kartSatiri);
    bilet.enableControls();
    kart.enableControls();
}

QStringList ReservationCompletion::resimDosyalariniYaz(const Run& run) {
    // The files follow the committed sale (an attempt that was rolled back writes none). A file
    // that cannot be written costs the sale nothing: the photograph is on the platform.
    QStringList hatalar;
    for (const auto& [kartMi, row] : run.resimler) {
        const data::MemTable& t = kartMi ? m_ctx.TKart : m_ctx.TBilet;
        const int resim = kartMi ? int(TKartAlani::RESIM) : int(TBiletAlani::RESIM);
        const int guid = kartMi ? int(TKartAlani::GUID) : int(TBiletAlani::GUID);
        const QString hata = shell::ResimKaydet(t.valueAt(row, t.field(resim)).toByteArray(),
                                                t.valueAt(row, t.field(guid)).toString());
        if (!hata.isEmpty()) hatalar << hata;
    }
    return hatalar;
}

}  // namespace tavro::sale
