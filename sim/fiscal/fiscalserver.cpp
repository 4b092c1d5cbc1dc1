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
        s->setReadBufferSize(2 * kMaxLine);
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
            if (socket->bytesAvailable() > kMaxLine) refuseLine(socket);
            return;
        }
        // No limit here: readLine(limit) would allocate the whole limit for every request. The
        // line is bounded by the read buffer and the check above.
        const QByteArray text = socket->readLine();
        if (text.size() > kMaxLine + 1) {  // longer than the limit: refused whole, tail and all
            refuseLine(socket);
            return;
        }
        if (!process(socket, text)) return;
    }
}

void FiscalServer::refuseLine(QTcpSocket* socket) {
    writeJournal(QJsonDocument(QJsonObject{{u"reddedildi"_s, u"satır çok uzun"_s}})
                     .toJson(QJsonDocument::Compact));
    socket->readAll();
    socket->write(net::line::join({u"0"_s, u"ERR"_s, QStringLiteral("İstek satırı çok uzun.")}));
    closeSession(socket);
}

void FiscalServer::closeSession(QTcpSocket* socket) {
    // Nothing more is read from it: whatever else it sent is dropped with the connection.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->disconnectFromHost();
}

namespace {

// Operations whose arguments the journal writes as they came. KasiyerGiris writes its cashier
// code only; any other operation, including a misspelt log-in, writes none of its arguments.
bool argumentsArePublic(const QString& op) {
    static const QStringList ops{
        u"Protokol"_s, u"Baglan"_s,  u"BaglantiDurumu"_s, u"BaglantiyiKes"_s, u"FisBaslat"_s,
        u"SatisYap"_s, u"Odeme"_s,   u"FisiKapat"_s,      u"FisiIptalEt"_s,   u"DurumKontrol"_s,
        u"EBelge"_s,   u"XRaporu"_s, u"ZRaporu"_s,        u"quit"_s};
    return ops.contains(op);
}

QJsonArray journalArgs(const QString& op, const QStringList& args) {
    QJsonArray out;
    const bool open = argumentsArePublic(op);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool cashierCode = op == u"KasiyerGiris" && i == 0 && net::line::number(args[i]);
        out.append(open || cashierCode ? args[i] : u"***"_s);
    }
    return out;
}

}  // namespace

bool FiscalServer::process(QTcpSocket* socket, const QByteArray& text) {
    const QStringList fields = net::line::split(text);
    const std::optional<quint32> number =
        fields.isEmpty() ? std::nullopt : net::line::number(fields.first());
    if (!number || *number == 0 || fields.size() < 2) {
        // No request of this protocol (an unnumbered line of an older client, say): nothing
        // runs, and the client learns why.
        writeJournal(QJsonDocument(QJsonObject{{u"reddedildi"_s, u"numarasız istek"_s}})
                         .toJson(QJsonDocument::Compact));
        socket->write(net::line::join(
            {u"0"_s, u"ERR"_s,
             QStringLiteral("İstek okunamadı: her istek bir istek numarasıyla başlar "
                            "(protokol 2).")}));
        return true;
    }
    const QString n = fields.first();
    const QString op = fields.at(1);
    const QStringList args = fields.mid(2);

    QJsonObject entry{{u"op"_s, op}, {u"args"_s, journalArgs(op, args)}};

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

    socket->write(net::line::join({n, reply.ok ? u"OK"_s : u"ERR"_s, reply.message}));
    socket->flush();
    if (reply.endSession) {
        closeSession(socket);
        return false;
    }
    if (reply.quit) {
        for (QTcpSocket* s : m_sessions.keys()) closeSession(s);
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
