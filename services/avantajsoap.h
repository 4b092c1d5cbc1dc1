#pragma once
// The mobile operator's campaign service "Avantaj": its one SOAP operation CheckParticipation,
// the choice of endpoint (production or test, directly or through the service description) and
// the texts of its result numbers. GUI-free.
#include <QString>
#include <atomic>
#include <memory>

#include "kit/net/httpclient.h"
#include "services/secretmask.h"

namespace tavro::services {

namespace avantaj {
inline constexpr char kProductionPath[] = "/AveaAvantaj/WS/PROD/Avantaj.asmx";
inline constexpr char kTestPath[] = "/AveaAvantaj/WS/Avantaj.asmx";
// The service's namespace unless the installation names another.
inline constexpr char kDefaultNamespace[] = "http://tempuri.org/";
inline constexpr int kAccepted = 16;
}  // namespace avantaj

// Where and how the service is reached.
struct AvantajConfig {
    QString host;  // "https://host" of the operator's service
    QString ns = QString::fromLatin1(avantaj::kDefaultNamespace);
    QString contact;  // who to call when the service answers 0 (a setting of the installation)
    int timeoutMs = 60000;

    // host + the production or the test path.
    QString address(bool test) const;
};

// The message for a result number: the service's table for 0 to 16, the number with a note for
// others. `contact` completes the text of 0.
QString avantajResultText(int result, const QString& contact = {});

// The service proxy (port "AvantajSoap" of service "Avantaj").
class AvantajSoap {
  public:
    // `client` is used, not owned; `ownedClient` (optional) is kept alive by the proxy.
    AvantajSoap(net::HttpClient* client, std::unique_ptr<net::HttpClient> ownedClient,
                QString endpoint, QString ns, int timeoutMs);

    const QString& endpoint() const { return m_endpoint; }
    const QString& ns() const { return m_ns; }

    // The operation's integer result. A transport failure, a SOAP fault or a result that is not a
    // number raises AppError with a Turkish text (the security code masked).
    int CheckParticipation(const QString& SecurityCode, const QString& Msisdn,
                           const QString& KeyText, const QString& ConfirmSale,
                           const std::atomic_bool* cancel = nullptr);

  private:
    net::HttpClient* m_client;
    std::unique_ptr<net::HttpClient> m_owned;
    QString m_endpoint;
    QString m_ns;
    int m_timeoutMs;
};

// The proxy for `address` (the test endpoint of `config` when empty). With `useWsdl` the service
// description at address + "?WSDL" is read for the namespace and the port's address (kept only
// when it names the same host; else the description's own address is called). `client` is used
// when given, else the proxy makes and owns one. Raises AppError when the description cannot be
// read.
std::unique_ptr<AvantajSoap> OpenAvantajService(bool useWsdl, const QString& address,
                                                net::HttpClient* client,
                                                const AvantajConfig& config,
                                                const std::atomic_bool* cancel = nullptr);

}  // namespace tavro::services
