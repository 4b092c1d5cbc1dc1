#include "sim/services/servicessim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <future>

#include "sim/services/servicessim_parts.h"

using namespace Qt::StringLiterals;

namespace tavro::sim {

namespace {

const QHash<QString, Fault::Kind>& faultNames() {
    static const QHash<QString, Fault::Kind> names{
        {u"none"_s, Fault::Kind::None},
        {u"not-xml"_s, Fault::Kind::NotXml},
        {u"empty"_s, Fault::Kind::Empty},
        {u"huge"_s, Fault::Kind::Huge},
        {u"truncated"_s, Fault::Kind::Truncated},
        {u"slow"_s, Fault::Kind::Slow},
        {u"redirect-other"_s, Fault::Kind::RedirectOther},
        {u"redirect-same"_s, Fault::Kind::RedirectSame},
        {u"not-a-number"_s, Fault::Kind::NotANumber},
        {u"server-error"_s, Fault::Kind::ServerError},
        {u"drop"_s, Fault::Kind::Drop},
    };
    return names;
}

QString faultName(Fault::Kind k) { return faultNames().key(k); }

const QList<std::pair<QString, Endpoint>>& endpointNames() {
    static const QList<std::pair<QString, Endpoint>> names{
        {u"voucher-login"_s, Endpoint::VoucherLogin},
        {u"voucher-check"_s, Endpoint::VoucherCheck},
        {u"voucher-redeem"_s, Endpoint::VoucherRedeem},
        {u"operator"_s, Endpoint::Operator},
        {u"promotion"_s, Endpoint::Promotion},
        {u"sms"_s, Endpoint::Sms},
    };
    return names;
}

QString endpointName(Endpoint e) {
    for (const auto& [name, value] : endpointNames())
        if (value == e) return name;
    return {};
}

// The marker a same-host redirect adds, so that the second request is answered normally.
constexpr char kRedirected[] = "yonlendirildi=1";

}  // namespace

Fault Fault::parse(const QString& text, bool* ok) {
    const QString name = text.section(u':', 0, 0).trimmed().toLower();
    const QString arg = text.section(u':', 1);
    Fault f;
    const auto it = faultNames().find(name);
    bool good = it != faultNames().end();
    if (good) f.kind = it.value();
    if (good && f.kind == Kind::Slow) {
        f.delayMs = arg.isEmpty() ? 5000 : arg.toInt(&good);
        good = good && f.delayMs > 0;
    }
    if (!good) f = Fault{};
    if (ok) *ok = good;
    return f;
}

bool parseEndpoint(const QString& text, Endpoint& out) {
    for (const auto& [name, value] : endpointNames())
        if (name == text.trimmed().toLower()) {
            out = value;
            return true;
        }
    return false;
}

ServicesOptions ServicesOptions::demo() {
    ServicesOptions o;
    o.orders = {{u"VND1000003"_s, 119307, OrderCode::State::Valid},
                {u"VND1000004"_s, 119307, OrderCode::State::Valid},
                {u"VND1000009"_s, 119307, OrderCode::State::Used},
                {u"VND2000003"_s, 120111, OrderCode::State::Valid},
                {u"VND3000001"_s, 119307, OrderCode::State::Cancelled}};
    o.participants = {{u"5321234567"_s, u"AB12CD34"_s, -1},
                      {u"5329876543"_s, u"ZX98YU76"_s, -1},
                      {u"5320000011"_s, u"KAMPANYA"_s, 11}};
    o.promotions = {{u"TK1234567"_s, u"Promosyon kodunuz: MS-4821-PARK"_s}};
    return o;
}

const QStringList& ServicesSim::secretFields() {
    static const QStringList names{u"servPass"_s, u"password"_s, u"authKey"_s, u"SecurityCode"_s};
    return names;
}

ServicesSim::ServicesSim(ServicesOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_orders(m_options.orders) {}

ServicesSim::~ServicesSim() = default;

bool ServicesSim::start() {
    if (!m_options.journalPath.isEmpty()) {
        m_journalFile.setFileName(m_options.journalPath);
        if (!m_journalFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_error = u"Günlük dosyası açılamadı: "_s + m_journalFile.errorString();
            return false;
        }
    }
    auto handler = [this](const HttpServerRequest& r) { return handle(r); };
    m_http = std::make_unique<MiniHttpServer>(handler);
    if (!m_http->listen(m_options.httpPort)) {
        m_error = m_http->errorString();
        return false;
    }
    if (m_options.https) {
        m_certs = TestCertificates::make();
        if (!m_certs.ok()) {
            m_error = m_certs.error;
            return false;
        }
        m_https = std::make_unique<MiniHttpServer>(handler);
        m_https->setTls(m_certs.server.certificate, m_certs.server.privateKey);
        if (!m_https->listen(m_options.httpsPort)) {
            m_error = m_https->errorString();
            return false;
        }
    }
    return true;
}

quint16 ServicesSim::httpPort() const { return m_http ? m_http->port() : 0; }
quint16 ServicesSim::httpsPort() const { return m_https ? m_https->port() : 0; }

void ServicesSim::setFault(Endpoint endpoint, Fault fault) {
    QMutexLocker lock(&m_mutex);
    m_faults.insert(endpoint, fault);
}

QList<QJsonObject> ServicesSim::journal() const {
    QMutexLocker lock(&m_mutex);
    return m_journal;
}

QString ServicesSim::orderState(const QString& code, int dealId) const {
    QMutexLocker lock(&m_mutex);
    for (const OrderCode& o : m_orders)
        if (o.code == code && o.dealId == dealId)
            return o.state == OrderCode::State::Valid  ? u"valid"_s
                   : o.state == OrderCode::State::Used ? u"used"_s
                                                       : u"cancelled"_s;
    return {};
}

void ServicesSim::record(QJsonObject entry) {
    QMutexLocker lock(&m_mutex);
    entry.insert(u"n"_s, m_journal.size() + 1);
    m_journal.append(entry);
    if (m_journalFile.isOpen()) {
        m_journalFile.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        m_journalFile.flush();
    }
}

HttpServerResponse ServicesSim::handle(const HttpServerRequest& req) {
    Endpoint ep;
    const QByteArray path = req.path.toUtf8();
    if (path == paths::kLogin)
        ep = Endpoint::VoucherLogin;
    else if (path == paths::kCheck)
        ep = Endpoint::VoucherCheck;
    else if (path == paths::kRedeem)
        ep = Endpoint::VoucherRedeem;
    else if (path == paths::kOperatorProd || path == paths::kOperatorTest)
        ep = Endpoint::Operator;
    else if (path == paths::kPromotion)
        ep = Endpoint::Promotion;
    else if (path == paths::kSms)
        ep = Endpoint::Sms;
    else
        return HttpServerResponse::text("Bulunamadı", 404);

    QJsonObject entry{{u"endpoint"_s, endpointName(ep)},
                      {u"method"_s, QString::fromLatin1(req.method)},
                      {u"path"_s, req.path},
                      {u"tls"_s, req.tls}};
    const QByteArray contentType = req.header("content-type");
    if (!contentType.isEmpty()) entry.insert(u"contentType"_s, QString::fromLatin1(contentType));

    Fault fault;
    if (!req.rawQuery.contains(kRedirected)) {
        QMutexLocker lock(&m_mutex);
        fault = m_faults.value(ep);
    }
    if (fault.kind != Fault::Kind::None) entry.insert(u"fault"_s, faultName(fault.kind));

    const QByteArray notANumber =
        ep == Endpoint::Operator ? parts::soapResult(m_options.operatorNamespace, u"bilinmiyor"_s)
                                 : parts::wcfString(u"Hata oluştu"_s);
    if (auto early = faultAnswer(fault, req, notANumber)) {
        entry.insert(u"fields"_s, parts::journalFields(ep, req, m_options.operatorNamespace));
        record(entry);
        return *early;
    }

    // The operator's description is read, not called.
    if (ep == Endpoint::Operator && req.method == "GET") {
        entry.insert(u"wsdl"_s, true);
        record(entry);
        return parts::wsdlResponse(m_options.operatorNamespace, req);
    }

    HttpServerResponse r;
    switch (ep) {
        case Endpoint::VoucherLogin:
        case Endpoint::VoucherCheck:
        case Endpoint::VoucherRedeem:
            r = voucher(ep, req, entry);
            break;
        case Endpoint::Operator:
            r = avantaj(req, entry);
            break;
        case Endpoint::Promotion:
            r = promotion(req, entry);
            break;
        case Endpoint::Sms:
            r = sms(req, entry);
            break;
    }
    if (fault.kind == Fault::Kind::Slow) r.delayMs = fault.delayMs;
    if (fault.kind == Fault::Kind::Truncated) r.truncateTo = std::min<qint64>(8, r.body.size() / 2);
    record(entry);
    return r;
}

std::optional<HttpServerResponse> ServicesSim::faultAnswer(const Fault& fault,
                                                           const HttpServerRequest& req,
                                                           const QByteArray& notANumber) {
    const QByteArray host = req.header("host");
    const QByteArray query =
        req.rawQuery.isEmpty() ? QByteArray(kRedirected) : req.rawQuery + '&' + kRedirected;
    const QByteArray scheme = req.tls ? "https://" : "http://";
    switch (fault.kind) {
        case Fault::Kind::None:
        case Fault::Kind::Slow:
        case Fault::Kind::Truncated:
            return std::nullopt;
        case Fault::Kind::NotXml:
            return HttpServerResponse::xml("<html><body>Servis bak\xc4\xb1mda<br></body>");
        case Fault::Kind::Empty:
            return HttpServerResponse::xml("");
        case Fault::Kind::Huge: {
            QByteArray body = "<string>";
            body += QByteArray(10 * 1024 * 1024, 'A');
            return HttpServerResponse::xml(body + "</string>");
        }
        case Fault::Kind::RedirectOther: {
            const QByteArray port = host.contains(':') ? host.mid(host.lastIndexOf(':')) : "";
            return HttpServerResponse::redirect(scheme + "127.0.0.2" + port + req.path.toUtf8() +
                                                '?' + query);
        }
        case Fault::Kind::RedirectSame:
            return HttpServerResponse::redirect(scheme + host + req.path.toUtf8() + '?' + query,
                                                307);
        case Fault::Kind::NotANumber:
            return HttpServerResponse::xml(notANumber);
        case Fault::Kind::ServerError:
            return HttpServerResponse::text("Sunucu hatası", 500);
        case Fault::Kind::Drop: {
            HttpServerResponse r;
            r.dropConnection = true;
            return r;
        }
    }
    return std::nullopt;
}

// ---- in-process --------------------------------------------------------------------------------

class InProcessServices::Thread : public QThread {
  public:
    Thread(ServicesOptions options, std::promise<QString> ready)
        : m_options(std::move(options)), m_ready(std::move(ready)) {}
    ServicesSim* sim = nullptr;

  protected:
    void run() override {
        ServicesSim s(m_options);
        if (!s.start()) {
            m_ready.set_value(s.errorString().isEmpty() ? u"?"_s : s.errorString());
            return;
        }
        sim = &s;
        m_ready.set_value(QString());
        exec();
        sim = nullptr;
    }

  private:
    ServicesOptions m_options;
    std::promise<QString> m_ready;
};

InProcessServices::InProcessServices(ServicesOptions options) : m_options(std::move(options)) {}

InProcessServices::~InProcessServices() { stop(); }

bool InProcessServices::start() {
    stop();
    std::promise<QString> ready;
    auto result = ready.get_future();
    m_thread = std::make_unique<Thread>(m_options, std::move(ready));
    m_thread->start();
    m_error = result.get();
    if (!m_error.isEmpty()) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    m_httpPort = m_thread->sim->httpPort();
    m_httpsPort = m_thread->sim->httpsPort();
    if (m_options.https) {
        static QTemporaryDir dir;  // the authority files of every simulator of the process
        m_caFile = dir.filePath(u"ca-%1.pem"_s.arg(m_httpsPort));
        writePem(m_caFile, m_thread->sim->authorityPem());
    }
    return true;
}

void InProcessServices::stop() {
    if (!m_thread) return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

QString InProcessServices::baseUrl(bool tls) const {
    return (tls ? u"https://127.0.0.1:%1"_s : u"http://127.0.0.1:%1"_s)
        .arg(tls ? m_httpsPort : m_httpPort);
}

void InProcessServices::setFault(Endpoint endpoint, Fault fault) {
    if (m_thread && m_thread->sim) m_thread->sim->setFault(endpoint, fault);
}

QList<QJsonObject> InProcessServices::journal() const {
    return m_thread && m_thread->sim ? m_thread->sim->journal() : QList<QJsonObject>();
}

QString InProcessServices::orderState(const QString& code, int dealId) const {
    return m_thread && m_thread->sim ? m_thread->sim->orderState(code, dealId) : QString();
}

}  // namespace tavro::sim
