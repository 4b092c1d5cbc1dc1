#pragma once
// A small HTTP/1.1 server for the fake services: loopback only, plain or TLS, keep-alive, bodies
// by Content-Length. Besides ordinary answers it can misbehave on purpose — answer late, cut a
// reply short, close without answering — so that clients can be tested against bad peers.
//
// It lives on the thread that makes it; its handler runs there too.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace tavro::sim {

struct HttpServerRequest {
    QByteArray method;
    QString path;                              // decoded, without the query
    QByteArray rawQuery;                       // as sent, without '?'
    QList<std::pair<QString, QString>> query;  // decoded, in order
    QHash<QByteArray, QByteArray> headers;     // names in lower case
    QByteArray body;
    bool tls = false;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // The decoded form fields of an application/x-www-form-urlencoded body, in order.
    QList<std::pair<QString, QString>> form() const;
    // The value of query field `name` (exact spelling); null when absent.
    QString queryValue(const QString& name) const;
};

struct HttpServerResponse {
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    int delayMs = 0;              // answer this much later
    qint64 truncateTo = -1;       // >= 0: announce the whole body, send this many bytes, close
    bool dropConnection = false;  // close without any answer

    static HttpServerResponse xml(QByteArray body, int status = 200);
    static HttpServerResponse text(QByteArray body, int status = 200);
    static HttpServerResponse redirect(const QByteArray& location, int status = 302);
};

// Splits "a=1&b=%20x" into decoded pairs ('+' read as a blank, as forms write it).
QList<std::pair<QString, QString>> decodeFields(const QByteArray& text);

class MiniHttpServer : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<HttpServerResponse(const HttpServerRequest&)>;

    explicit MiniHttpServer(Handler handler, QObject* parent = nullptr);
    ~MiniHttpServer() override;

    // TLS for every connection, with this certificate and key (PEM); call before listen().
    void setTls(const QByteArray& certificatePem, const QByteArray& keyPem);

    // Listens on 127.0.0.1:`port` (0: any free port). False with errorString() on failure.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString errorString() const { return m_error; }

    static constexpr qsizetype kMaxHead = 64 * 1024;
    static constexpr qsizetype kMaxBody = 4 * 1024 * 1024;

  private:
    class Listener;
    void accept(qintptr descriptor);
    void readFrom(QTcpSocket* socket);
    // Answers the request at the head of the socket's buffer; false when incomplete.
    bool serveOne(QTcpSocket* socket);
    void send(QTcpSocket* socket, const HttpServerResponse& response, bool keepAlive);

    Handler m_handler;
    Listener* m_listener = nullptr;
    QByteArray m_certificate, m_key;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QString m_error;
};

// A MiniHttpServer on a thread of its own, for tests and benchmarks that call it synchronously.
// The handler runs on that thread.
class ThreadedHttpServer {
  public:
    explicit ThreadedHttpServer(MiniHttpServer::Handler handler, QByteArray certificatePem = {},
                                QByteArray keyPem = {});
    ~ThreadedHttpServer();
    ThreadedHttpServer(const ThreadedHttpServer&) = delete;
    ThreadedHttpServer& operator=(const ThreadedHttpServer&) = delete;

    // Listens on a free loopback port; false with errorString() on failure.
    bool start();
    void stop();
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // "http://127.0.0.1:<port>" (https with a certificate).
    QString baseUrl() const;

  private:
    MiniHttpServer::Handler m_handler;
    QByteArray m_certificate, m_key;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    QString m_error;
};

}  // namespace tavro::sim
