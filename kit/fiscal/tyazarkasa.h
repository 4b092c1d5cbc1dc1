#pragma once
// TYazarKasa: the booth's fiscal cash register, reached over TCP with the line protocol of
// docs/fiscal-protocol.md. Every call is synchronous and bounded by the time-outs below.
//
// How failures come back:
//  - Baglan, BaglantiDurumu and BaglantiyiKes never throw. An unreachable register, a refusal or
//    a broken link is a reply with Basarili = false and a Turkish Mesaj; the caller tests Basarili.
//  - The receipt calls FisBaslat, SatisYap, Odeme and FisiKapat throw AppError when the register
//    refuses them: their callers do not read the reply, and a refused line or payment must stop
//    the receipt rather than let it be taken for printed.
//  - Every other call (KasiyerGiris, XRaporu, ZRaporu, DurumKontrol, FisiIptalEt, EBelge) hands
//    a refusal back as a reply, since its Mesaj is what the caller shows.
//  - Any call but the three first throws AppError when the link itself fails: not connected, the
//    connection dropped in the middle of the call, no reply in time, a reply that is no reply
//    of this protocol or not the reply of this request, or a reply nobody asked for. The link is
//    closed then; the next Baglan opens a new one.
//  - SatisYap and Odeme throw AppError, sending nothing, for amounts a register cannot print
//    (see kMaxAmountKurus in kit/net/lineprotocol.h).
// Nothing here writes the cashier's password anywhere, and no message repeats it.
#include <QString>
#include <memory>

class QTcpSocket;

namespace tavro::fiscal {

struct YazarKasaCevap {
    bool Basarili = false;
    QString Mesaj;
};

class TYazarKasa {
  public:
    // Defaults; the booth may set its own from Config.ini.
    static constexpr int kBaglantiZamanAsimiMs = 3000;
    static constexpr int kYanitZamanAsimiMs = 20000;  // reports take their time on a real device

    TYazarKasa();
    ~TYazarKasa();
    TYazarKasa(const TYazarKasa&) = delete;
    TYazarKasa& operator=(const TYazarKasa&) = delete;

    // Time-outs in milliseconds for connecting and for each reply; values below 1 keep the
    // current ones.
    void setZamanAsimi(int baglantiMs, int yanitMs);
    int baglantiZamanAsimi() const { return m_connectMs; }
    int yanitZamanAsimi() const { return m_replyMs; }

    // Opens the link to IpAdres:Port (closing any earlier one), checks that the register speaks
    // this protocol and connects as terminal TerminalNo.
    YazarKasaCevap Baglan(const QString& IpAdres, qint32 Port, const QString& TerminalNo);
    // Basarili: the register answers and holds this terminal's connection.
    YazarKasaCevap BaglantiDurumu();
    // Ends the connection politely and closes the link.
    YazarKasaCevap BaglantiyiKes();
    YazarKasaCevap KasiyerGiris(qint32 KasiyerKodu, const QString& Sifresi);
    YazarKasaCevap FisBaslat();
    // One sale line: product code, quantity and unit price.
    YazarKasaCevap SatisYap(qint32 plu, float adet, float fiyat);
    // One payment: OdemeTipi 0 cash, 1 credit card, 2 open account.
    YazarKasaCevap Odeme(qint32 OdemeTipi, float Tutar);
    YazarKasaCevap FisiKapat(bool slipKopyasi);
    YazarKasaCevap FisiIptalEt();
    YazarKasaCevap DurumKontrol();
    YazarKasaCevap EBelge(qint32 docType, const QString& text);
    YazarKasaCevap XRaporu();
    YazarKasaCevap ZRaporu();

    // True while a link is open (says nothing about the register's own state).
    bool baglantiAcik() const;

    // A float as the protocol writes it: '.' as separator, the shortest text that reads back as
    // the same float. Throws AppError for infinities and NaN, which no register accepts.
    static QString sayi(float value);

  private:
    enum class OnRefusal { Reply, Throw };
    // Sends one request and reads its reply; see the header comment for what throws.
    YazarKasaCevap call(const QString& op, const QStringList& args, OnRefusal onRefusal);
    // As call(), but link failures come back as a reply with Basarili = false.
    YazarKasaCevap tryCall(const QString& op, const QStringList& args);
    void closeLink();
    // The next request number of this link (1, 2, ...).
    quint32 nextNumber();

    std::unique_ptr<QTcpSocket> m_socket;
    int m_connectMs = kBaglantiZamanAsimiMs;
    int m_replyMs = kYanitZamanAsimiMs;
    quint32 m_number = 0;  // of the last request on this link
};

}  // namespace tavro::fiscal
