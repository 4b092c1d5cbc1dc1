#include "sim/fiscal/fiscalserver.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

#include "kit/net/lineprotocol.h"

using namespace Qt::StringLiterals;

namespace tavro::sim {
namespace {

// Operations that are not register calls: they are not counted by the fault switches.
bool isHousekeeping(const QString& op) { return op == u"Protokol" || op == u"quit"; }

double lira(qint64 kurus) { return double(kurus) / 100.0; }

QJsonObject receiptJson(const ClosedReceipt& c) {
    QJsonArray lines, payments;
    for (const ReceiptLine& l : c.lines)
        lines.append(QJsonObject{
            {u"plu"_s, l.plu}, {u"adet"_s, l.quantity}, {u"tutar"_s, lira(l.amountKurus)}});
    for (const ReceiptPayment& p : c.payments)
        payments.append(QJsonObject{{u"tip"_s, p.type}, {u"tutar"_s, lira(p.amountKurus)}});
    return QJsonObject{{u"fis"_s, c.number},
                       {u"kasiyer"_s, c.cashier},
                       {u"terminal"_s, c.terminal},
                       {u"satirlar"_s, lines},
                       {u"odemeler"_s, payments},
                       {u"toplam"_s, lira(c.totalKurus)},
                       {u"odenen"_s, lira(c.paidKurus)},
                       {u"paraUstu"_s, lira(c.changeKurus)}};
}

}  // namespace

FiscalServer::FiscalServer(ServerOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_register(m_options.cashierPassword) {}

FiscalServer::~FiscalServer() = default;

bool FiscalServer::start() {
    if (!m_options.journalPath.isEmpty()) {
        m_journal.setFileName(m_options.journalPath);
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_error = QStringLiteral("Günlük dosyası açılamadı: %1").arg(m_journal.errorString());
            return false;
        }
    }
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, m_options.port)) {
        m_error = QStringLiteral("Port %1 dinlenemedi: %2")
                      .arg(m_options.port)
                      .arg(m_server->errorString());
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &FiscalServer::accept);
    return true;
}

quint16 FiscalServer::port() const { return m_server ? m_server->serverPort() : 0; }

void FiscalServer::accept() {
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        s->setParent(this);
        m_sessions.insert(s, Session{});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_sessions.remove(s);
            s->deleteLater();
        });
    }
}

void FiscalServer::readFrom(QTcpSocket* socket) {
    while (socket->state() == QAbstractSocket::ConnectedState) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine) {
                socket->write(
                    net::line::join({QStringLiteral("ERR"), QStringLiteral("İstek satırı çok uzun.")}));
                socket->disconnectFromHost();
            }
            return;
        }
        const QByteArray text = socket->readLine(kMaxLine + 2);
        if (!process(socket, text)) return;
    }
}

bool FiscalServer::process(QTcpSocket* socket, const QByteArray& text) {
    const QStringList fields = net::line::split(text);
    if (fields.isEmpty()) {
        socket->write(net::line::join({QStringLiteral("ERR"), QStringLiteral("Boş istek.")}));
        return true;
    }
    const QString op = fields.first();
    const QStringList args = fields.mid(1);

    QJsonArray shownArgs;
    for (qsizetype i = 0; i < args.size(); ++i)
        shownArgs.append(op == u"KasiyerGiris" && i == 1 ? u"***"_s : args[i]);
    QJsonObject entry{{u"op"_s, op}, {u"args"_s, shownArgs}};

    Reply reply;
    if (!isHousekeeping(op)) {
        ++m_calls;
        entry.insert(u"n"_s, m_calls);
        if (m_options.dropAfter >= 0 && !m_dropped && m_calls == m_options.dropAfter + 1) {
            m_dropped = true;
            entry.insert(u"dropped"_s, true);
            writeJournal(QJsonDocument(entry).toJson(QJsonDocument::Compact));
            m_sessions.remove(socket);
            socket->abort();
            socket->deleteLater();
            return false;
        }
        if (m_options.failAfter >= 0 && m_calls > m_options.failAfter) {
            reply.ok = false;
            reply.message = QStringLiteral("Yazarkasa arızalı; işlem yapılamadı.");
            entry.insert(u"injected"_s, true);
        }
    }
    if (!entry.contains(u"injected"_s)) reply = m_register.handle(m_sessions[socket], op, args);

    entry.insert(u"ok"_s, reply.ok);
    entry.insert(u"mesaj"_s, reply.message);
    writeJournal(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    if (reply.closed)
        writeJournal(QJsonDocument(QJsonObject{{u"kapanis"_s, receiptJson(*reply.closed)}})
                         .toJson(QJsonDocument::Compact));

    socket->write(net::line::join({reply.ok ? u"OK"_s : u"ERR"_s, reply.message}));
    socket->flush();
    if (reply.endSession) {
        socket->disconnectFromHost();
        return false;
    }
    if (reply.quit) {
        for (QTcpSocket* s : m_sessions.keys()) s->disconnectFromHost();
        QMetaObject::invokeMethod(this, &FiscalServer::quitRequested, Qt::QueuedConnection);
        return false;
    }
    return true;
}

void FiscalServer::writeJournal(const QByteArray& jsonLine) {
    if (!m_journal.isOpen()) return;
    m_journal.write(jsonLine + '\n');
    m_journal.flush();  // tests read the journal while the simulator runs
}

// ---- in-process -------------------------------------------------------------------------------

namespace {

class ServerThread : public QThread {
  public:
    ServerThread(ServerOptions options, std::promise<std::pair<quint16, QString>> ready)
        : m_options(std::move(options)), m_ready(std::move(ready)) {}

  protected:
    void run() override {
        FiscalServer server(m_options);
        if (!server.start()) {
            m_ready.set_value({0, server.errorString()});
            return;
        }
        QObject::connect(&server, &FiscalServer::quitRequested, [this] { quit(); });
        m_ready.set_value({server.port(), QString()});
        exec();
    }

  private:
    ServerOptions m_options;
    std::promise<std::pair<quint16, QString>> m_ready;
};

}  // namespace

InProcessSimulator::InProcessSimulator(ServerOptions options) : m_options(std::move(options)) {}

InProcessSimulator::~InProcessSimulator() { stop(); }

bool InProcessSimulator::start() {
    stop();
    std::promise<std::pair<quint16, QString>> ready;
    auto result = ready.get_future();
    m_thread = std::make_unique<ServerThread>(m_options, std::move(ready));
    m_thread->start();
    const auto [port, error] = result.get();
    m_port = port;
    m_error = error;
    if (port == 0) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    return true;
}

void InProcessSimulator::stop() {
    if (!m_thread) return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

bool InProcessSimulator::isRunning() const { return m_thread && m_thread->isRunning(); }

}  // namespace tavro::sim
