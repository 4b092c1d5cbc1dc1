#pragma once
// One small HTTP client over libcurl for every outside call of the program: GET with a query,
// form POST and SOAP POST.
//
// Every call has its own time-out; TLS is 1.2 or later and the server certificate is always
// validated (against the system's store, or against a CA bundle the installation names); a
// proxy comes from the environment (http_proxy, https_proxy, no_proxy), loopback never goes
// through one. Redirects are followed only when the request allows them, and only to the same
// host, so a value in the query or the form never travels to a server it was not meant for.
//
// Error texts are Turkish and never contain the request's address or its query: callers put
// secrets into the query where a peer requires it, and show the error texts to the cashier.
//
// One HttpClient serves one thread at a time; it keeps its connections open between calls.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>

namespace tavro::net {

// Name-value pairs of a query or a form, in the order they are sent.
using HttpFields = QList<std::pair<QString, QString>>;

// "name=value&…" with both sides UTF-8 and percent-encoded (only RFC 3986's unreserved
// characters stay as they are, so '+', '&', '=' and blanks are always escaped).
QByteArray encodeFields(const HttpFields& fields);

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    QString url;             // absolute http:// or https:// address; `query` is appended
    HttpFields query;        // sent in this order
    QByteArray body;         // POST body
    QByteArray contentType;  // Content-Type header; none when empty
    QList<std::pair<QByteArray, QByteArray>> headers;  // further headers
    int timeoutMs = 60000;                             // whole call: connect, send, wait and read
    int maxRedirects = 0;                // redirects followed, each to the same host only
    qint64 maxReplyBytes = 1024 * 1024;  // a longer reply is refused

    // The address with its query, as sent.
    QByteArray fullUrl() const;
    static HttpRequest get(QString url, HttpFields query = {});
    // A form post (application/x-www-form-urlencoded).
    static HttpRequest postForm(QString url, const HttpFields& form);
};

struct HttpReply {
    enum class Error {
        None,
        BadUrl,     // not an http(s) address
        Connect,    // the host could not be reached
        Tls,        // no secure connection, or the certificate was not accepted
        Timeout,    // no complete answer within the time-out
        Cancelled,  // the cancel flag was raised
        TooLarge,   // the reply is longer than maxReplyBytes
        Truncated,  // the connection ended before the reply did
        Redirect,   // a redirect that is not followed
        Status,     // HTTP status 400 or above (the body is kept)
        Other,
    };

    Error error = Error::None;
    int status = 0;  // HTTP status of the last response, 0 without one
    QByteArray body;
    QByteArray contentType;
    QString errorText;  // Turkish, empty without an error

    bool ok() const { return error == Error::None; }
};

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A PEM file of the certificate authorities to trust instead of the system's store; empty
    // for the system's store.
    void setCaBundle(const QString& path) { m_caBundle = path; }
    const QString& caBundle() const { return m_caBundle; }

    // Sends `request` and waits for its reply. While `cancel` (optional) turns true the call
    // ends within a few milliseconds with Error::Cancelled. Never throws.
    HttpReply send(const HttpRequest& request, const std::atomic_bool* cancel = nullptr);

    struct Impl;

  private:
    QString m_caBundle;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tavro::net
