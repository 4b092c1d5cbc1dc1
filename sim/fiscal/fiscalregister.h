#pragma once
// The state of one simulated fiscal register and the rules a real one enforces.
//
// The register is a single device: its receipt state (cashier, open receipt, lines, payments,
// day totals, receipt and Z numbers) survives connections, while "connected" belongs to one
// connection (Session). Amounts are kept in kuruş, rounded as the register prints them.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavro::sim {

// One connection's view of the register.
struct Session {
    bool connected = false;  // Baglan succeeded on this connection
    QString terminal;
};

struct ReceiptLine {
    int plu = 0;
    double quantity = 0;
    qint64 amountKurus = 0;
};

struct ReceiptPayment {
    int type = 0;  // 0 cash, 1 credit card, 2 open account
    qint64 amountKurus = 0;
};

// A receipt as it was closed, for the journal.
struct ClosedReceipt {
    int number = 0;
    int cashier = 0;
    QString terminal;
    QList<ReceiptLine> lines;
    QList<ReceiptPayment> payments;
    qint64 totalKurus = 0;
    qint64 paidKurus = 0;
    qint64 changeKurus = 0;  // cash handed back
};

struct Reply {
    bool ok = false;
    QString message;
    std::optional<ClosedReceipt> closed;  // set by a successful FisiKapat
    bool endSession = false;              // BaglantiyiKes: close after replying
    bool quit = false;                    // "quit": stop the simulator after replying
};

class FiscalRegister {
  public:
    // `cashierPassword`: when set, KasiyerGiris must give exactly this password.
    explicit FiscalRegister(std::optional<QString> cashierPassword = std::nullopt);

    // Runs one request of `session`: `op` and its arguments as they came off the line.
    // Never throws; every refusal is a reply with ok = false and a Turkish message.
    Reply handle(Session& session, const QString& op, const QStringList& args);

    // Read-only state, for tests and the status report.
    std::optional<int> cashier() const { return m_cashier; }
    bool receiptOpen() const { return m_open.has_value(); }
    int lastReceiptNumber() const { return m_receiptNo; }
    int lastZNumber() const { return m_zNo; }
    qint64 openTotalKurus() const;
    qint64 openPaidKurus() const;
    int receiptsToday() const { return m_dayReceipts; }
    qint64 dayTotalKurus() const;

    // "1.234,56" style amount as the register prints it.
    static QString money(qint64 kurus);

  private:
    struct OpenReceipt {
        int number = 0;
        QList<ReceiptLine> lines;
        QList<ReceiptPayment> payments;
    };

    Reply baglan(Session& s, const QStringList& a);
    Reply kasiyerGiris(const QStringList& a);
    Reply fisBaslat();
    Reply satisYap(const QStringList& a);
    Reply odeme(const QStringList& a);
    Reply fisiKapat(const Session& s);
    Reply fisiIptalEt();
    Reply rapor(bool z);
    Reply durumKontrol() const;
    Reply eBelge(const QStringList& a);
    QString dayTotals() const;

    std::optional<QString> m_password;
    std::optional<int> m_cashier;
    std::optional<OpenReceipt> m_open;
    int m_receiptNo = 0;
    int m_zNo = 0;
    int m_dayReceipts = 0;
    qint64 m_dayByType[3] = {0, 0, 0};
};

}  // namespace tavro::sim
