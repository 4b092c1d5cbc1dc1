#pragma once
// The register simulator in-process with its journal, for tests of the booth's receipts: what
// was called in which order, and every receipt the register closed.
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "sim/fiscal/fiscalserver.h"

namespace tavro::shell {
class Context;
}

namespace tavro::testing {

struct JournalCall {
    QString op;
    QStringList args;
    bool ok = false;
    bool dropped = false;   // not run, its connection closed without a reply
    bool injected = false;  // refused by the failure switch
};

struct JournalLine {
    int plu = 0;
    double adet = 0;
    double tutar = 0;
};

struct JournalPayment {
    int tip = 0;
    double tutar = 0;
};

// A receipt as the register closed it; amounts in lira.
struct JournalReceipt {
    QList<JournalLine> lines;
    QList<JournalPayment> payments;
    double toplam = 0;
    double paraUstu = 0;
    // "plu:amount" per line, joined by blanks ("1:17 3:23"), for compact comparisons.
    QString linesText() const;
    // "type:amount" per payment ("0:250 1:20").
    QString paymentsText() const;
};

class RegisterSim {
  public:
    // The simulator on a free port, journal in a folder of its own; `options.journalPath` and
    // `options.port` are set here.
    explicit RegisterSim(sim::ServerOptions options = {});

    // Points the booth's register settings at the simulator, with short time-outs and no pacing.
    void attach(shell::Context& ctx) const;

    quint16 port() const { return m_sim->port(); }
    void stop() { m_sim->stop(); }

    // The journal so far.
    QList<JournalCall> calls() const;
    // The operations called, in order; a refused call ends in "!", a dropped one in "~".
    QStringList ops() const;
    QList<JournalReceipt> receipts() const;

  private:
    QList<QJsonObject> entries() const;

    QTemporaryDir m_dir;
    QString m_journal;
    std::unique_ptr<sim::InProcessSimulator> m_sim;
};

}  // namespace tavro::testing
