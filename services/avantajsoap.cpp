#include "services/avantajsoap.h"

#include <QUrl>

#include "kit/net/soapcall.h"
#include "kit/os/apperror.h"

namespace tavro::services {

namespace {
const QString kOperation = QStringLiteral("CheckParticipation");
}

QString AvantajConfig::address(bool test) const {
    QString base = host.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base + QLatin1String(test ? avantaj::kTestPath : avantaj::kProductionPath);
}

QString avantajResultText(int result, const QString& contact) {
    switch (result) {
        case 0:
            return QStringLiteral(
                       "0: Sistem hatası oluştu. (Lütfen servis sağlayıcının teknik "
                       "ekibiyle iletişime geçiniz: %1)")
                .arg(contact.isEmpty() ? QStringLiteral("Avantaj teknik destek") : contact);
        case 1:
            return QStringLiteral("1: Sistemde çalışma var. Daha sonra tekrar deneyiniz.");
        case 2:
            return QStringLiteral("2: Zorunlu parametrelerden en az biri eksik.");
        case 3:
            return QStringLiteral("3: Geçersiz cep telefonu numarası (10 haneli  olmalı)");
        case 4:
            return QStringLiteral(
                "4: Şifre kriterlere uygun değil. (Sadece harf ve rakamlardan oluşabilir)");
        case 5:
            return QStringLiteral("5: Yetkilendirme yapılamadı. Geçersiz yetki kodu girişi.");
        case 6:
            return QStringLiteral(
                "6: Firma , cep telefonu ve şifre bilgileri eşleşmiyor. Bu cep telefonuna bu "
                "firmanın indiriminden yararlanması için bu şifre verilmemiş.");
        case 7:
            return QStringLiteral("7: Kampanya için toplam katılım limiti dolmuştur.");
        case 8:
        case 9:
        case 10:
        case 12:
        case 13:
        case 15:
            return QString::number(result);
        case 11:
            return QStringLiteral("11 : Kampanya sona erdi.");
        case 14:
            return QStringLiteral(
                "14: Şifre kullanılmış, aynı şifre bilgisi ile daha önce "
                "indirim işlemi gerçekleştirilmiş.");
        case 16:
            return QStringLiteral(
                "16: Firma , cep telefonu ve şifre bilgileri eşleşiyor. Bu cep telefonuna bu "
                "firmanın indiriminden yararlanması için bu şifre verilmiş.");
        default:
            return QStringLiteral("%1: Operatör servisinden tanımsız bir sonuç geldi.").arg(result);
    }
}

AvantajSoap::AvantajSoap(net::HttpClient* client, std::unique_ptr<net::HttpClient> ownedClient,
                         QString endpoint, QString ns, int timeoutMs)
    : m_client(client ? client : ownedClient.get()),
      m_owned(std::move(ownedClient)),
      m_endpoint(std::move(endpoint)),
      m_ns(std::move(ns)),
      m_timeoutMs(timeoutMs) {}

int AvantajSoap::CheckParticipation(const QString& SecurityCode, const QString& Msisdn,
                                    const QString& KeyText, const QString& ConfirmSale,
                                    const std::atomic_bool* cancel) {
    SecretMask mask;
    mask.add(SecurityCode);
    net::HttpRequest req = net::soap::request(m_endpoint, m_ns, kOperation,
                                              {{QStringLiteral("SecurityCode"), SecurityCode},
                                               {QStringLiteral("Msisdn"), Msisdn},
                                               {QStringLiteral("KeyText"), KeyText},
                                               {QStringLiteral("ConfirmSale"), ConfirmSale}});
    req.timeoutMs = m_timeoutMs;
    const net::soap::Result r =
        net::soap::readResult(m_client->send(req, cancel), m_ns, kOperation);
    if (!r.ok) throw AppError(mask.apply(r.error));
    bool isNumber = false;
    const int value = r.value.trimmed().toInt(&isNumber);
    if (!isNumber)
        throw AppError(
            mask.apply(QStringLiteral("Operatör servisinin yanıtı bir sayı değil: \"%1\"")
                           .arg(r.value.left(40))));
    return value;
}

std::unique_ptr<AvantajSoap> OpenAvantajService(bool useWsdl, const QString& address,
                                                net::HttpClient* client,
                                                const AvantajConfig& config,
                                                const std::atomic_bool* cancel) {
    std::unique_ptr<net::HttpClient> owned;
    if (!client) {
        owned = std::make_unique<net::HttpClient>();
        client = owned.get();
    }
    const QString endpoint = address.isEmpty() ? config.address(true) : address;
    QString ns = config.ns;
    QString target = endpoint;
    if (useWsdl) {
        auto req = net::HttpRequest::get(endpoint + QStringLiteral("?WSDL"));
        req.timeoutMs = config.timeoutMs;
        const net::HttpReply reply = client->send(req, cancel);
        if (!reply.ok())
            throw AppError(QStringLiteral("Servis tanımı okunamadı: ") + reply.errorText);
        const net::soap::Binding b = net::soap::readWsdl(reply.body, QStringLiteral("Avantaj"),
                                                         QStringLiteral("AvantajSoap"));
        if (!b.ok) throw AppError(b.error);
        ns = b.ns;
        // The description may name an address as the server sees itself; only the same host and
        // scheme are taken from it.
        const QUrl from(endpoint), to(b.location);
        if (to.isValid() && from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0 &&
            from.host().compare(to.host(), Qt::CaseInsensitive) == 0 && from.port() == to.port())
            target = b.location;
    }
    return std::make_unique<AvantajSoap>(client, std::move(owned), target, ns, config.timeoutMs);
}

}  // namespace tavro::services
