#pragma once
// A TCP peer on loopback that answers each request line as a test says: for the replies no
// register of ours gives (garbage, silence).
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace tavro::testing {

class ScriptedPeer {
  public:
    // `answer` gets each request line without its LF; nullopt sends nothing back.
    using Answer = std::function<std::optional<QByteArray>(const QByteArray&)>;

    explicit ScriptedPeer(Answer answer) {
        std::promise<quint16> ready;
        auto port = ready.get_future();
        m_thread = std::thread([this, answer = std::move(answer), &ready] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            ready.set_value(server.serverPort());
            while (!m_stop) {
                if (!server.waitForNewConnection(20)) continue;
                std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
                while (!m_stop && s->state() == QAbstractSocket::ConnectedState) {
                    if (!s->canReadLine() && !s->waitForReadyRead(20)) continue;
                    while (s->canReadLine()) {
                        const QByteArray line = s->readLine().chopped(1);
                        if (const auto reply = answer(line)) {
                            s->write(*reply);
                            s->waitForBytesWritten(1000);
                        }
                    }
                }
            }
        });
        m_port = port.get();
    }
    ~ScriptedPeer() {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    quint16 m_port = 0;
};

}  // namespace tavro::testing
