#pragma once
// The simulated register on the network: a TCP server on 127.0.0.1 speaking the line protocol,
// with its journal and its fault switches. FiscalServer lives on the thread that makes it;
// InProcessSimulator runs one on a thread of its own for tests and benchmarks.
#include <QFile>
#include <QHash>
#include <QObject>
#include <QThread>
#include <optional>

#include "kit/net/lineprotocol.h"
#include "sim/fiscal/fiscalregister.h"

class QTcpServer;
class QTcpSocket;

namespace tavro::sim {

struct ServerOptions {
    quint16 port = 0;                        // 0: any free port
    QString journalPath;                     // empty: no journal
    std::optional<QString> cashierPassword;  // compared by KasiyerGiris, never written anywhere
    int failAfter = -1;                      // >= 0: every call after this many is refused
    int dropAfter = -1;  // >= 0: the call after this many is dropped without a reply (once)
};

class FiscalServer : public QObject {
    Q_OBJECT
  public:
    explicit FiscalServer(ServerOptions options, QObject* parent = nullptr);
    ~FiscalServer() override;

    // Listens on 127.0.0.1 only and opens the journal. False with errorString() on failure.
    bool start();
    quint16 port() const;
    QString errorString() const { return m_error; }
    const FiscalRegister& state() const { return m_register; }

    // Longest request line accepted; a longer one is refused whole and its connection closed.
    static constexpr qsizetype kMaxLine = net::line::kMaxLine;

  signals:
    // A "quit" request was answered.
    void quitRequested();

  private:
    void accept();
    void readFrom(QTcpSocket* socket);
    // Answers a line longer than kMaxLine and closes its connection; nothing of it runs.
    void refuseLine(QTcpSocket* socket);
    // Closes after the pending reply; reads nothing more from it.
    void closeSession(QTcpSocket* socket);
    // Runs one request line and answers it (or drops the connection). False when the
    // connection is gone afterwards.
    bool process(QTcpSocket* socket, const QByteArray& line);
    void writeJournal(const QByteArray& jsonLine);

    ServerOptions m_options;
    FiscalRegister m_register;
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, Session> m_sessions;
    QFile m_journal;
    QString m_error;
    int m_calls = 0;
    bool m_dropped = false;
};

// A FiscalServer on its own thread with its own event loop. start() returns once it listens.
class InProcessSimulator {
  public:
    explicit InProcessSimulator(ServerOptions options = {});
    ~InProcessSimulator();  // stops
    InProcessSimulator(const InProcessSimulator&) = delete;
    InProcessSimulator& operator=(const InProcessSimulator&) = delete;

    bool start();
    void stop();
    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

  private:
    ServerOptions m_options;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    QString m_error;
};

}  // namespace tavro::sim
