#include "kit/net/httpclient.h"

#include <curl/curl.h>

#include <QUrl>
#include <mutex>

namespace tavro::net {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString durationText(int ms) {
    if (ms % 1000 == 0) return QStringLiteral("%1 saniye").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

// Loopback never goes through a proxy; the environment's exceptions are kept.
QByteArray noProxyList() {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty()) list = qgetenv("NO_PROXY");
    if (!list.isEmpty()) list += ',';
    return list + "localhost,127.0.0.1,::1";
}

bool isWebUrl(const QUrl& u) {
    const QString s = u.scheme().toLower();
    return u.isValid() && (s == u"http" || s == u"https") && !u.host().isEmpty();
}

int defaultPort(const QUrl& u) {
    return u.scheme().compare(u"https", Qt::CaseInsensitive) ? 80 : 443;
}

// A redirect stays on the host it came from: same scheme, host and port, or the upgrade of a
// plain address to https on the default ports.
bool sameHost(const QUrl& from, const QUrl& to) {
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0) return false;
    const int fromPort = from.port(defaultPort(from));
    const int toPort = to.port(defaultPort(to));
    const QString fs = from.scheme().toLower(), ts = to.scheme().toLower();
    if (fs == ts) return fromPort == toPort;
    return fs == u"http" && ts == u"https" && fromPort == 80 && toPort == 443;
}

struct Sink {
    QByteArray* body;
    qint64 limit;
    bool overflow = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + qint64(n) > sink->limit) {
        sink->overflow = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

struct Headers {
    curl_slist* list = nullptr;
    ~Headers() { curl_slist_free_all(list); }
    void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

void fail(HttpReply& r, HttpReply::Error e, QString text) {
    r.error = e;
    r.errorText = std::move(text);
}

// The Turkish text of a transfer that ended with `code`.
void mapCurlError(HttpReply& r, CURLcode code, const QUrl& url, const HttpRequest& req,
                  const QString& caBundle, bool overflow) {
    using E = HttpReply::Error;
    const QString host = url.host();
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return fail(r, E::Timeout,
                        QStringLiteral("Sunucu %1 içinde yanıt vermedi (zaman aşımı).")
                            .arg(durationText(req.timeoutMs)));
        case CURLE_COULDNT_RESOLVE_HOST:
            return fail(r, E::Connect, QStringLiteral("Sunucu adı bulunamadı: %1").arg(host));
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return fail(r, E::Connect, QStringLiteral("Sunucuya bağlanılamadı: %1").arg(host));
        case CURLE_PEER_FAILED_VERIFICATION:
            return fail(r, E::Tls,
                        QStringLiteral("Sunucunun sertifikası doğrulanamadı (%1); bağlantı "
                                       "güvenli olmadığı için kesildi.")
                            .arg(host));
        case CURLE_SSL_CACERT_BADFILE:
            return fail(r, E::Tls,
                        QStringLiteral("Sertifika yetkilisi dosyası okunamadı: %1").arg(caBundle));
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_USE_SSL_FAILED:
            return fail(r, E::Tls,
                        QStringLiteral("Sunucuyla güvenli bağlantı kurulamadı (%1; TLS 1.2 veya "
                                       "üstü gerekir).")
                            .arg(host));
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            if (overflow || code == CURLE_FILESIZE_EXCEEDED)
                return fail(r, E::TooLarge,
                            QStringLiteral("Sunucunun yanıtı çok büyük (en fazla %1 bayt kabul "
                                           "edilir).")
                                .arg(req.maxReplyBytes));
            break;
        case CURLE_PARTIAL_FILE:
            return fail(r, E::Truncated,
                        QStringLiteral("Sunucunun yanıtı eksik geldi; bağlantı yanıt bitmeden "
                                       "kesildi."));
        case CURLE_GOT_NOTHING:
            return fail(r, E::Truncated,
                        QStringLiteral("Sunucu yanıt vermeden bağlantıyı kapattı."));
        case CURLE_RECV_ERROR:
            return fail(r, E::Truncated, QStringLiteral("Sunucudan yanıt okunamadı."));
        case CURLE_SEND_ERROR:
            return fail(r, E::Other, QStringLiteral("Sunucuya istek gönderilemedi."));
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return fail(r, E::BadUrl, QStringLiteral("Servis adresi geçersiz."));
        default:
            break;
    }
    fail(r, E::Other,
         QStringLiteral("Bağlantı hatası: %1").arg(QString::fromUtf8(curl_easy_strerror(code))));
}

}  // namespace

QByteArray encodeFields(const HttpFields& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QByteArray HttpRequest::fullUrl() const {
    QByteArray u = QUrl(url).toEncoded();
    if (query.isEmpty()) return u;
    return u + (u.contains('?') ? '&' : '?') + encodeFields(query);
}

HttpRequest HttpRequest::get(QString url, HttpFields query) {
    HttpRequest r;
    r.url = std::move(url);
    r.query = std::move(query);
    return r;
}

HttpRequest HttpRequest::postForm(QString url, const HttpFields& form) {
    HttpRequest r;
    r.method = Method::Post;
    r.url = std::move(url);
    r.body = encodeFields(form);
    r.contentType = "application/x-www-form-urlencoded";
    return r;
}

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Impl() {
        globalInit();
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    ~Impl() {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }

    // One transfer; the result code of the easy handle.
    CURLcode run(const std::atomic_bool* cancel, bool& cancelled) {
        curl_multi_add_handle(multi, easy);
        int running = 1;
        CURLcode result = CURLE_OK;
        while (true) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (!running) break;
            if (cancel && cancel->load()) {
                cancelled = true;
                break;
            }
            // Short waits, so that a raised cancel flag ends the call at once.
            curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        }
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy) result = m->data.result;
        curl_multi_remove_handle(multi, easy);
        return result;
    }
};

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpReply HttpClient::send(const HttpRequest& request, const std::atomic_bool* cancel) {
    HttpReply reply;
    using E = HttpReply::Error;
    QUrl url(QString::fromUtf8(request.fullUrl()), QUrl::StrictMode);
    if (!isWebUrl(url)) {
        fail(reply, E::BadUrl, QStringLiteral("Servis adresi geçersiz."));
        return reply;
    }
    CURL* h = m_impl->easy;
    if (!h || !m_impl->multi) {
        fail(reply, E::Other, QStringLiteral("Bağlantı kitaplığı başlatılamadı."));
        return reply;
    }
    const QByteArray noProxy = noProxyList();
    const QByteArray ca = m_caBundle.toLocal8Bit();
    const qint64 deadlineMs = request.timeoutMs;
    qint64 usedMs = 0;
    bool sendBody = request.method == HttpRequest::Method::Post;
    int redirectsLeft = request.maxRedirects;

    while (true) {
        reply = HttpReply{};
        curl_easy_reset(h);
        const QByteArray target = url.toEncoded();
        curl_easy_setopt(h, CURLOPT_URL, target.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.constData());
        const long remaining = long(std::max<qint64>(1, deadlineMs - usedMs));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, remaining);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, remaining);
        curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxReplyBytes));
        Sink sink{&reply.body, request.maxReplyBytes};
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

        Headers headers;
        headers.add("Expect:");  // no 100-continue round trip before a post
        if (!request.contentType.isEmpty()) headers.add("Content-Type: " + request.contentType);
        for (const auto& [name, value] : request.headers) headers.add(name + ": " + value);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
        if (sendBody) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }

        bool cancelled = false;
        const CURLcode code = m_impl->run(cancel, cancelled);
        curl_off_t spentUs = 0;
        curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &spentUs);
        usedMs += qint64(spentUs / 1000);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        reply.status = int(status);
        if (const char* ct = nullptr;
            curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct)
            reply.contentType = ct;
        if (cancelled) {
            reply.body.clear();
            fail(reply, E::Cancelled, QStringLiteral("İşlem iptal edildi."));
            return reply;
        }
        if (code != CURLE_OK) {
            reply.body.clear();
            mapCurlError(reply, code, url, request, m_caBundle, sink.overflow);
            return reply;
        }
        if (status >= 300 && status < 400) {
            const char* location = nullptr;
            curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
            const QUrl next =
                location ? QUrl(QString::fromUtf8(location), QUrl::StrictMode) : QUrl();
            reply.body.clear();
            if (!location || !isWebUrl(next)) {
                fail(reply, E::Redirect,
                     QStringLiteral("Sunucu geçersiz bir adrese yönlendirdi (HTTP %1).")
                         .arg(status));
                return reply;
            }
            if (!sameHost(url, next)) {
                fail(reply, E::Redirect,
                     QStringLiteral("Sunucu isteği başka bir sunucuya (%1) yönlendirdi; güvenlik "
                                    "için izlenmedi.")
                         .arg(next.host()));
                return reply;
            }
            if (redirectsLeft <= 0) {
                fail(reply, E::Redirect,
                     request.maxRedirects == 0
                         ? QStringLiteral("Sunucu isteği başka bir adrese yönlendirdi (HTTP %1); "
                                          "bu servis için yönlendirme izlenmez.")
                               .arg(status)
                         : QStringLiteral("Sunucu çok fazla yönlendirme yaptı."));
                return reply;
            }
            --redirectsLeft;
            // 307 and 308 repeat the request as it was; the others continue with a GET.
            if (status != 307 && status != 308) sendBody = false;
            url = next;
            if (usedMs >= deadlineMs) {
                fail(reply, E::Timeout,
                     QStringLiteral("Sunucu %1 içinde yanıt vermedi (zaman aşımı).")
                         .arg(durationText(request.timeoutMs)));
                return reply;
            }
            continue;
        }
        if (status >= 400) {
            fail(reply, E::Status,
                 QStringLiteral("Sunucu HTTP %1 durum koduyla yanıt verdi.").arg(status));
            return reply;
        }
        return reply;
    }
}

}  // namespace tavro::net
