#pragma once
// The outside services of a park, faked for the demo and the tests: the voucher service (log-in,
// order-code check, redeem), the mobile operator's SOAP campaign service with its description,
// the park's promotion service and an SMS gateway. One ServicesSim serves all of them over plain
// HTTP and over HTTPS (with certificates made when it starts), on 127.0.0.1 only, and writes
// every request it reads into a journal of JSON lines — secrets replaced by "***".
//
// ServicesSim lives on the thread that makes it; InProcessServices runs one on a thread of its
// own for tests and benchmarks and may be changed (faults) from the test's thread.
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <memory>

#include "sim/services/minihttpserver.h"
#include "sim/services/testcertificates.h"

namespace tavro::sim {

// The endpoints a fault can be set on.
enum class Endpoint { VoucherLogin, VoucherCheck, VoucherRedeem, Operator, Promotion, Sms };

// A deliberate misbehaviour of one endpoint, for the clients' bad-input tests.
struct Fault {
    enum class Kind {
        None,
        NotXml,         // "<html>…" that is no XML document
        Empty,          // status 200, no body
        Huge,           // 10 MB of XML
        Truncated,      // the body announced whole and cut after a few bytes
        Slow,           // the right answer `delayMs` late
        RedirectOther,  // 302 to another host
        RedirectSame,   // 307 to the same endpoint under another path on the same host
        NotANumber,     // a well-formed answer whose result is not a number
        ServerError,    // HTTP 500
        Drop,           // the connection closed without an answer
    };
    Kind kind = Kind::None;
    int delayMs = 0;

    // "slow:5000", "not-xml", "redirect-other", … ; Kind::None with ok false for an unknown name.
    static Fault parse(const QString& text, bool* ok = nullptr);
};
// "voucher-login", "voucher-check", "voucher-redeem", "operator", "promotion", "sms".
bool parseEndpoint(const QString& text, Endpoint& out);

struct OrderCode {
    enum class State { Valid, Used, Cancelled };
    QString code;
    int dealId = 0;
    State state = State::Valid;
};

struct Participant {
    QString msisdn;         // 10 digits
    QString key;            // the 8-character key sent by SMS
    int forcedResult = -1;  // >= 0: always answer this number for the pair
};

struct ServicesOptions {
    quint16 httpPort = 0;   // 0: any free port
    quint16 httpsPort = 0;  // 0: any free port
    bool https = true;
    QString journalPath;  // empty: no journal file (the in-memory journal is always kept)

    // Voucher service account and data.
    QString serviceId = QStringLiteral("38069");
    QString servUser = QStringLiteral("tavro");
    QString servPass = QStringLiteral("vendaro-pass");
    QString userEmail = QStringLiteral("gise@park.example");
    QString userPassword = QStringLiteral("vendaro-user-pass");
    QList<OrderCode> orders;
    QSet<int> noCreditDeals;  // checks under these deals answer -205

    // Operator campaign service.
    QString securityCode = QStringLiteral("1A2B-3C4D-5E6F-7A8B");
    QString operatorNamespace = QStringLiteral("http://tempuri.org/");
    QList<Participant> participants;

    // Promotion service: "TK…" code → text of the answer.
    QHash<QString, QString> promotions;

    // SMS gateway account.
    QString smsUser = QStringLiteral("olvaris");
    QString smsPassword = QStringLiteral("sms-pass");

    // The demo's data: a few order codes, operator pairs and promotion codes.
    static ServicesOptions demo();
};

// Paths the services answer on.
namespace paths {
inline constexpr char kLogin[] = "/WCF/VendaroAPIServices.svc/LoginXML";
inline constexpr char kCheck[] = "/WCF/VendaroAPIServices.svc/CheckOrderCodeXml";
inline constexpr char kRedeem[] = "/WCF/VendaroAPIServices.svc/RedeemOrderCode";
inline constexpr char kOperatorProd[] = "/AveaAvantaj/WS/PROD/Avantaj.asmx";
inline constexpr char kOperatorTest[] = "/AveaAvantaj/WS/Avantaj.asmx";
inline constexpr char kPromotion[] = "/MilesAndSmiles/GeneratePromo";
inline constexpr char kSms[] = "/xml/process.aspx";
}  // namespace paths

class ServicesSim : public QObject {
    Q_OBJECT
  public:
    explicit ServicesSim(ServicesOptions options, QObject* parent = nullptr);
    ~ServicesSim() override;

    // Makes the certificates, listens and opens the journal. False with errorString().
    bool start();
    quint16 httpPort() const;
    quint16 httpsPort() const;
    // PEM of the authority that signed the HTTPS certificate.
    QByteArray authorityPem() const { return m_certs.authority.certificate; }
    QString errorString() const { return m_error; }

    // Thread-safe: set (Kind::None clears) the fault of an endpoint.
    void setFault(Endpoint endpoint, Fault fault);
    // Thread-safe: the journal so far, one JSON object per request.
    QList<QJsonObject> journal() const;
    // Thread-safe: the state of an order code ("valid", "used", "cancelled"; empty if unknown).
    QString orderState(const QString& code, int dealId) const;

    // The key values that are replaced by "***" in the journal.
    static const QStringList& secretFields();

  private:
    HttpServerResponse handle(const HttpServerRequest& req);
    HttpServerResponse voucher(Endpoint which, const HttpServerRequest& req, QJsonObject& entry);
    HttpServerResponse avantaj(const HttpServerRequest& req, QJsonObject& entry);
    HttpServerResponse promotion(const HttpServerRequest& req, QJsonObject& entry);
    HttpServerResponse sms(const HttpServerRequest& req, QJsonObject& entry);
    int checkParticipation(const QHash<QString, QString>& params);
    // The answer for `fault`, or nullopt to answer normally (Slow and RedirectSame change it).
    std::optional<HttpServerResponse> faultAnswer(const Fault& fault, const HttpServerRequest& req,
                                                  const QByteArray& notANumber);
    void record(QJsonObject entry);

    ServicesOptions m_options;
    TestCertificates m_certs;
    std::unique_ptr<MiniHttpServer> m_http, m_https;
    QFile m_journalFile;
    QString m_error;

    mutable QMutex m_mutex;  // guards what follows
    QHash<Endpoint, Fault> m_faults;
    QList<QJsonObject> m_journal;
    QList<OrderCode> m_orders;
    QSet<QString> m_tokens;
    QSet<QString> m_usedPairs;  // msisdn + key confirmed with "2"
    int m_smsId = 1000;
};

// A ServicesSim on its own thread with its own event loop. start() returns once it listens.
class InProcessServices {
  public:
    explicit InProcessServices(ServicesOptions options = ServicesOptions::demo());
    ~InProcessServices();
    InProcessServices(const InProcessServices&) = delete;
    InProcessServices& operator=(const InProcessServices&) = delete;

    bool start();
    void stop();
    QString errorString() const { return m_error; }

    quint16 httpPort() const { return m_httpPort; }
    quint16 httpsPort() const { return m_httpsPort; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString baseUrl(bool tls = false) const;
    // A PEM file of the authority that signed the HTTPS certificate (in a folder of its own).
    QString authorityFile() const { return m_caFile; }

    void setFault(Endpoint endpoint, Fault fault);
    QList<QJsonObject> journal() const;
    QString orderState(const QString& code, int dealId) const;

  private:
    class Thread;
    ServicesOptions m_options;
    std::unique_ptr<Thread> m_thread;
    quint16 m_httpPort = 0, m_httpsPort = 0;
    QString m_caFile;
    QString m_error;
};

}  // namespace tavro::sim
