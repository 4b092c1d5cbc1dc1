#include "sim/services/minihttpserver.h"

#include <QEventLoop>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <future>

namespace tavro::sim {

namespace {

QString decodePart(QByteArray part) {
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

QList<std::pair<QString, QString>> decodeFields(const QByteArray& text) {
    QList<std::pair<QString, QString>> out;
    if (text.isEmpty()) return out;
    for (const QByteArray& part : text.split('&')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            out.append({decodePart(part), QString()});
        else
            out.append({decodePart(part.left(eq)), decodePart(part.mid(eq + 1))});
    }
    return out;
}

QList<std::pair<QString, QString>> HttpServerRequest::form() const { return decodeFields(body); }

QString HttpServerRequest::queryValue(const QString& name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v.isNull() ? QStringLiteral("") : v;
    return {};
}

HttpServerResponse HttpServerResponse::xml(QByteArray body, int status) {
    HttpServerResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpServerResponse HttpServerResponse::text(QByteArray body, int status) {
    HttpServerResponse r = xml(std::move(body), status);
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

HttpServerResponse HttpServerResponse::redirect(const QByteArray& location, int status) {
    HttpServerResponse r = text("", status);
    r.headers.append({"Location", location});
    return r;
}

// Hands each accepted descriptor to the server, which wraps it in a plain or TLS socket.
class MiniHttpServer::Listener : public QTcpServer {
  public:
    explicit Listener(MiniHttpServer* owner) : QTcpServer(owner), m_owner(owner) {}

  protected:
    void incomingConnection(qintptr descriptor) override { m_owner->accept(descriptor); }

  private:
    MiniHttpServer* m_owner;
};

MiniHttpServer::MiniHttpServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

MiniHttpServer::~MiniHttpServer() = default;

void MiniHttpServer::setTls(const QByteArray& certificatePem, const QByteArray& keyPem) {
    m_certificate = certificatePem;
    m_key = keyPem;
}

bool MiniHttpServer::listen(quint16 port) {
    if (!m_certificate.isEmpty() && !QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Bu sistemde TLS desteği yok.");
        return false;
    }
    m_listener = new Listener(this);
    if (!m_listener->listen(QHostAddress::LocalHost, port)) {
        m_error =
            QStringLiteral("Port %1 dinlenemedi: %2").arg(port).arg(m_listener->errorString());
        return false;
    }
    return true;
}

quint16 MiniHttpServer::port() const { return m_listener ? m_listener->serverPort() : 0; }

void MiniHttpServer::accept(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (m_certificate.isEmpty()) {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    } else {
        auto* ssl = new QSslSocket(this);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(m_certificate, QSsl::Pem));
        conf.setPrivateKey(QSslKey(m_key, QSsl::Ec, QSsl::Pem));
        conf.setProtocol(QSsl::TlsV1_2OrLater);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(conf);
        ssl->setSocketDescriptor(descriptor);
        // A client that refuses the certificate just goes away.
        connect(ssl, &QSslSocket::sslErrors, ssl, [] {});
        ssl->startServerEncryption();
        socket = ssl;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_buffers.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

void MiniHttpServer::readFrom(QTcpSocket* socket) {
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) return;
    it.value() += socket->readAll();
    while (m_buffers.contains(socket) && serveOne(socket)) {
    }
}

bool MiniHttpServer::serveOne(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHead) {
            send(socket, HttpServerResponse::text("head too large", 400), false);
            m_buffers.remove(socket);
        }
        return false;
    }
    HttpServerRequest req;
    req.tls = qobject_cast<QSslSocket*>(socket) != nullptr;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
        send(socket, HttpServerResponse::text("bad request line", 400), false);
        m_buffers.remove(socket);
        return false;
    }
    req.method = first[0];
    const QByteArray target = first[1];
    const qsizetype q = target.indexOf('?');
    req.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
    req.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    req.query = decodeFields(req.rawQuery);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool lengthOk = true;
    const qint64 length = req.headers.contains("content-length")
                              ? req.headers.value("content-length").toLongLong(&lengthOk)
                              : 0;
    if (!lengthOk || length < 0 || length > kMaxBody) {
        send(socket, HttpServerResponse::text("bad body length", 413), false);
        m_buffers.remove(socket);
        return false;
    }
    if (buffer.size() < headEnd + 4 + length) return false;
    req.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);

    const bool keepAlive = first[2] == "HTTP/1.1" && req.header("connection").toLower() != "close";
    send(socket, m_handler(req), keepAlive);
    return true;
}

void MiniHttpServer::send(QTcpSocket* socket, const HttpServerResponse& r, bool keepAlive) {
    QPointer<QTcpSocket> guard(socket);
    auto write = [guard, r, keepAlive] {
        if (!guard) return;
        if (r.dropConnection) {
            guard->abort();
            return;
        }
        const bool cut = r.truncateTo >= 0 && r.truncateTo < r.body.size();
        const bool close = !keepAlive || cut;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' +
                          reasonPhrase(r.status) +
                          "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!r.contentType.isEmpty()) head += "Content-Type: " + r.contentType + "\r\n";
        for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
        if (close) head += "Connection: close\r\n";
        head += "\r\n";
        guard->write(head);
        guard->write(cut ? r.body.left(r.truncateTo) : r.body);
        if (close) {
            guard->flush();
            guard->disconnectFromHost();
        }
    };
    if (r.delayMs > 0) {
        // A late answer ends its connection (the client has usually given up by then).
        m_buffers.remove(socket);
        QTimer::singleShot(r.delayMs, this, [guard, write] {
            write();
            if (guard) guard->disconnectFromHost();
        });
    } else {
        write();
    }
}

ThreadedHttpServer::ThreadedHttpServer(MiniHttpServer::Handler handler, QByteArray certificatePem,
                                       QByteArray keyPem)
    : m_handler(std::move(handler)),
      m_certificate(std::move(certificatePem)),
      m_key(std::move(keyPem)) {}

ThreadedHttpServer::~ThreadedHttpServer() { stop(); }

bool ThreadedHttpServer::start() {
    stop();
    std::promise<std::pair<quint16, QString>> ready;
    auto result = ready.get_future();
    m_thread.reset(QThread::create([this, &ready] {
        MiniHttpServer server(m_handler);
        if (!m_certificate.isEmpty()) server.setTls(m_certificate, m_key);
        if (!server.listen(0)) {
            ready.set_value({0, server.errorString()});
            return;
        }
        ready.set_value({server.port(), QString()});
        // QThread::quit() ends this loop too.
        QEventLoop loop;
        loop.exec();
    }));
    m_thread->start();
    std::tie(m_port, m_error) = result.get();
    if (m_port == 0) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    return true;
}

void ThreadedHttpServer::stop() {
    if (!m_thread) return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

QString ThreadedHttpServer::baseUrl() const {
    return (m_certificate.isEmpty() ? QStringLiteral("http://127.0.0.1:%1")
                                    : QStringLiteral("https://127.0.0.1:%1"))
        .arg(m_port);
}

}  // namespace tavro::sim
