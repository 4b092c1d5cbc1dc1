#include "kit/fiscal/tyazarkasa.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLocale>
#include <QTcpSocket>
#include <charconv>
#include <cmath>
#include <limits>

#include "kit/net/lineprotocol.h"
#include "kit/os/apperror.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/ioctl.h>
#endif

namespace tavro::fiscal {
namespace {

// Longest reply line read; anything longer is no reply of this protocol.
constexpr qsizetype kMaxReply = 64 * 1024;

// A failure of the link itself (as opposed to the register refusing a call).
struct LinkFailure {
    QString text;
};

// What the user reads for each operation in a failure text.
QString describe(const QString& op) {
    static const QHash<QString, QString> names{
        {QStringLiteral("Protokol"), QStringLiteral("protokol kontrolü")},
        {QStringLiteral("Baglan"), QStringLiteral("bağlantı")},
        {QStringLiteral("BaglantiDurumu"), QStringLiteral("bağlantı kontrolü")},
        {QStringLiteral("BaglantiyiKes"), QStringLiteral("bağlantı kesme")},
        {QStringLiteral("KasiyerGiris"), QStringLiteral("kasiyer girişi")},
        {QStringLiteral("FisBaslat"), QStringLiteral("fiş başlatma")},
        {QStringLiteral("SatisYap"), QStringLiteral("satış satırı")},
        {QStringLiteral("Odeme"), QStringLiteral("ödeme")},
        {QStringLiteral("FisiKapat"), QStringLiteral("fiş kapatma")},
        {QStringLiteral("FisiIptalEt"), QStringLiteral("fiş iptali")},
        {QStringLiteral("DurumKontrol"), QStringLiteral("durum sorgusu")},
        {QStringLiteral("EBelge"), QStringLiteral("belge yazdırma")},
        {QStringLiteral("XRaporu"), QStringLiteral("X raporu")},
        {QStringLiteral("ZRaporu"), QStringLiteral("Z raporu")},
    };
    return names.value(op, op);
}

QString connectFailure(QAbstractSocket::SocketError e) {
    switch (e) {
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("bağlantı reddedildi");
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("adres bulunamadı");
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("zaman aşımı");
        case QAbstractSocket::NetworkError:
            return QStringLiteral("ağa ulaşılamıyor");
        default:
            return QStringLiteral("ağ hatası");
    }
}

// Kuruş of a lira amount as the register rounds it; saturates instead of overflowing, so that a
// huge amount compares as too large.
qint64 kurus(double lira) {
    const double k = std::round(lira * 100.0);
    return k >= 9.0e18 ? std::numeric_limits<qint64>::max() : qint64(k);
}

QString enCok() {
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.toString(double(net::line::kMaxAmountKurus) / 100.0, 'f', 2);
}

}  // namespace

TYazarKasa::TYazarKasa() = default;
TYazarKasa::~TYazarKasa() { closeLink(); }

void TYazarKasa::setZamanAsimi(int baglantiMs, int yanitMs) {
    if (baglantiMs > 0) m_connectMs = baglantiMs;
    if (yanitMs > 0) m_replyMs = yanitMs;
}

bool TYazarKasa::baglantiAcik() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TYazarKasa::closeLink() {
    if (!m_socket) return;
    m_socket->abort();
    m_socket.reset();
}

QString TYazarKasa::sayi(float value) {
    if (!std::isfinite(value))
        throw AppError(QStringLiteral("Yazarkasaya geçersiz bir sayı gönderilemez."));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
}

namespace {

// Whether bytes wait in the system's buffer that the socket has not read yet. One call, where
// waitForReadyRead(0) would cost a poll and a round through the socket's error handling.
bool pendingInKernel(QTcpSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
#ifdef Q_OS_WIN
    u_long n = 0;
    return ::ioctlsocket(SOCKET(fd), FIONREAD, &n) == 0 && n > 0;
#else
    int n = 0;
    return ::ioctl(int(fd), FIONREAD, &n) == 0 && n > 0;
#endif
}

// Above every request number: a reply line that carries none.
constexpr quint32 kNoNumber = net::line::kMaxNumber + 1u;

QString tooLong(const QString& what) {
    return QStringLiteral(
               "Yazarkasanın yanıtı çok uzun (%1); bağlantı kapatıldı, işlemin yapılıp "
               "yapılmadığını kasadan kontrol edin.")
        .arg(what);
}

// One request/reply exchange on `socket` within `timeoutMs`, the request numbered `number`.
// Throws LinkFailure; the caller closes the link then, since its state is unknown.
YazarKasaCevap exchange(QTcpSocket& socket, quint32 number, const QString& op,
                        const QStringList& args, int timeoutMs) {
    const QString what = describe(op);
    const QByteArray request = net::line::join(QStringList{QString::number(number), op} + args);
    if (request.size() - 1 > net::line::kMaxLine)
        throw AppError(
            QStringLiteral("Yazarkasaya gönderilecek %1 isteği çok uzun (en çok %2 bayt).")
                .arg(what)
                .arg(net::line::kMaxLine));

    // Nothing is owed to us between calls: whatever came is a reply to nothing, and this link
    // is out of step with the register.
    if (socket.bytesAvailable() > 0 || pendingInKernel(socket))
        throw LinkFailure{QStringLiteral("Yazarkasadan istenmemiş bir yanıt geldi; bağlantı "
                                         "kapatıldı, %1 isteği gönderilmedi.")
                              .arg(what)};
    if (socket.write(request) != request.size())
        throw LinkFailure{QStringLiteral("Yazarkasaya %1 isteği gönderilemedi.").arg(what)};
    socket.flush();

    const QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > net::line::kMaxLine) throw LinkFailure{tooLong(what)};
        if (socket.state() != QAbstractSocket::ConnectedState ||
            !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            if (socket.canReadLine()) break;  // the reply came with the close
            if (socket.state() == QAbstractSocket::ConnectedState)
                throw LinkFailure{QStringLiteral("Yazarkasa %1 saniye içinde yanıt vermedi (%2); "
                                                 "işlemin yapılıp yapılmadığını kasadan "
                                                 "kontrol edin.")
                                      .arg(timeoutMs / 1000.0, 0, 'g', 3)
                                      .arg(what)};
            throw LinkFailure{QStringLiteral("Yazarkasa bağlantısı işlem sırasında koptu (%1); "
                                             "işlemin yapılıp yapılmadığını kasadan kontrol edin.")
                                  .arg(what)};
        }
    }

    // readLine() without a limit: one with a limit allocates the whole limit on every call. The
    // line is bounded anyway, by the read buffer and the check above.
    const QByteArray line = socket.readLine();
    if (line.size() > net::line::kMaxLine + 1) throw LinkFailure{tooLong(what)};
    const QStringList parts = net::line::split(line);
    // value_or keeps GCC from warning that the number may be read unset.
    const quint32 replyNumber =
        (parts.isEmpty() ? std::nullopt : net::line::number(parts.first())).value_or(kNoNumber);
    const QString status = parts.value(1);
    if (replyNumber == kNoNumber || (status != u"OK" && status != u"ERR"))
        throw LinkFailure{
            QStringLiteral("Yazarkasadan anlaşılmayan bir yanıt geldi (%1).").arg(what)};
    if (replyNumber == 0)  // the register could not read the request
        throw LinkFailure{
            QStringLiteral("Yazarkasa %1 isteğini okuyamadı: %2").arg(what, parts.value(2))};
    if (replyNumber != number)
        throw LinkFailure{QStringLiteral("Yazarkasadan başka bir isteğin yanıtı geldi (%1); "
                                         "bağlantı kapatıldı, işlemin yapılıp yapılmadığını "
                                         "kasadan kontrol edin.")
                              .arg(what)};
    return YazarKasaCevap{status == u"OK", parts.value(2)};
}

}  // namespace

quint32 TYazarKasa::nextNumber() {
    m_number = m_number >= net::line::kMaxNumber ? 1 : m_number + 1;
    return m_number;
}

YazarKasaCevap TYazarKasa::call(const QString& op, const QStringList& args, OnRefusal onRefusal) {
    if (!baglantiAcik())
        throw AppError(QStringLiteral("Yazarkasaya bağlı değil; %1 yapılamadı. Önce bağlanın.")
                           .arg(describe(op)));
    YazarKasaCevap reply;
    try {
        reply = exchange(*m_socket, nextNumber(), op, args, m_replyMs);
    } catch (const LinkFailure& f) {
        closeLink();
        throw AppError(f.text);
    }
    if (!reply.Basarili && onRefusal == OnRefusal::Throw)
        throw AppError(
            QStringLiteral("Yazarkasa %1 işlemini reddetti: %2").arg(describe(op), reply.Mesaj));
    return reply;
}

YazarKasaCevap TYazarKasa::tryCall(const QString& op, const QStringList& args) {
    if (!baglantiAcik()) return {false, QStringLiteral("Yazarkasaya bağlı değil.")};
    try {
        return exchange(*m_socket, nextNumber(), op, args, m_replyMs);
    } catch (const LinkFailure& f) {
        closeLink();
        return {false, f.text};
    }
}

YazarKasaCevap TYazarKasa::Baglan(const QString& IpAdres, qint32 Port, const QString& TerminalNo) {
    closeLink();
    const QString host = IpAdres.trimmed();
    if (host.isEmpty()) return {false, QStringLiteral("Yazarkasa IP adresi tanımlı değil.")};
    if (Port <= 0 || Port > 65535)
        return {false, QStringLiteral("Geçersiz yazarkasa portu: %1").arg(Port)};
    const QString where = QStringLiteral("%1:%2").arg(host).arg(Port);

    m_socket = std::make_unique<QTcpSocket>();
    // A peer that sends without end fills no more than this before a reply is judged too long.
    m_socket->setReadBufferSize(2 * net::line::kMaxLine);
    m_socket->connectToHost(host, quint16(Port));
    if (!m_socket->waitForConnected(m_connectMs)) {
        const QString why = connectFailure(m_socket->error());
        closeLink();
        return {false, QStringLiteral("Yazarkasaya bağlanılamadı (%1): %2.").arg(where, why)};
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_number = 0;

    // Something that is no register of ours may listen there: it gets a short time to answer.
    YazarKasaCevap hello;
    try {
        hello = exchange(*m_socket, nextNumber(), QStringLiteral("Protokol"), {QStringLiteral("2")},
                         std::min(m_connectMs, m_replyMs));
    } catch (const LinkFailure& f) {
        hello = {false, f.text};
    }
    if (!hello.Basarili) {
        closeLink();
        return {false, QStringLiteral("%1 adresindeki cihaz yazarkasa protokolünü konuşmuyor: %2")
                           .arg(where, hello.Mesaj)};
    }
    YazarKasaCevap r = tryCall(QStringLiteral("Baglan"), {host, QString::number(Port), TerminalNo});
    if (!r.Basarili) closeLink();
    return r;
}

YazarKasaCevap TYazarKasa::BaglantiDurumu() {
    return tryCall(QStringLiteral("BaglantiDurumu"), {});
}

YazarKasaCevap TYazarKasa::BaglantiyiKes() {
    if (!baglantiAcik()) {
        closeLink();
        return {true, QStringLiteral("Bağlantı zaten kapalı.")};
    }
    YazarKasaCevap r = tryCall(QStringLiteral("BaglantiyiKes"), {});
    closeLink();
    return r;
}

YazarKasaCevap TYazarKasa::KasiyerGiris(qint32 KasiyerKodu, const QString& Sifresi) {
    return call(QStringLiteral("KasiyerGiris"), {QString::number(KasiyerKodu), Sifresi},
                OnRefusal::Reply);
}

YazarKasaCevap TYazarKasa::FisBaslat() {
    return call(QStringLiteral("FisBaslat"), {}, OnRefusal::Throw);
}

YazarKasaCevap TYazarKasa::SatisYap(qint32 plu, float adet, float fiyat) {
    const QString a = sayi(adet), f = sayi(fiyat);
    if (!(adet > 0 && adet <= float(net::line::kMaxQuantity)))
        throw AppError(QStringLiteral("Yazarkasaya gönderilecek miktar geçersiz: %1 (0'dan büyük, "
                                      "en çok %2 olmalı).")
                           .arg(a)
                           .arg(net::line::kMaxQuantity));
    // The register prints both the price and the line's amount; each must fit.
    if (!(fiyat >= 0) || kurus(fiyat) > net::line::kMaxAmountKurus ||
        kurus(double(adet) * double(fiyat)) > net::line::kMaxAmountKurus)
        throw AppError(QStringLiteral("Yazarkasaya gönderilecek satış tutarı yazarkasanın "
                                      "basabileceği sınırın dışında: %1 x %2 (en çok %3 TL).")
                           .arg(a, f, enCok()));
    return call(QStringLiteral("SatisYap"), {QString::number(plu), a, f}, OnRefusal::Throw);
}

YazarKasaCevap TYazarKasa::Odeme(qint32 OdemeTipi, float Tutar) {
    const QString t = sayi(Tutar);
    if (!(Tutar > 0) || kurus(Tutar) > net::line::kMaxAmountKurus)
        throw AppError(QStringLiteral("Yazarkasaya gönderilecek ödeme tutarı yazarkasanın "
                                      "basabileceği sınırın dışında: %1 (0'dan büyük, en çok %2 "
                                      "TL olmalı).")
                           .arg(t, enCok()));
    return call(QStringLiteral("Odeme"), {QString::number(OdemeTipi), t}, OnRefusal::Throw);
}

YazarKasaCevap TYazarKasa::FisiKapat(bool slipKopyasi) {
    return call(QStringLiteral("FisiKapat"),
                {slipKopyasi ? QStringLiteral("1") : QStringLiteral("0")}, OnRefusal::Throw);
}

YazarKasaCevap TYazarKasa::FisiIptalEt() {
    return call(QStringLiteral("FisiIptalEt"), {}, OnRefusal::Reply);
}

YazarKasaCevap TYazarKasa::DurumKontrol() {
    return call(QStringLiteral("DurumKontrol"), {}, OnRefusal::Reply);
}

YazarKasaCevap TYazarKasa::EBelge(qint32 docType, const QString& text) {
    return call(QStringLiteral("EBelge"), {QString::number(docType), text}, OnRefusal::Reply);
}

YazarKasaCevap TYazarKasa::XRaporu() {
    return call(QStringLiteral("XRaporu"), {}, OnRefusal::Reply);
}

YazarKasaCevap TYazarKasa::ZRaporu() {
    return call(QStringLiteral("ZRaporu"), {}, OnRefusal::Reply);
}

}  // namespace tavro::fiscal
