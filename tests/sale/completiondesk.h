#pragma once
// The completion on a fresh demo park: the sale and ticketing pages with their records, a
// payment desk that hands over a fixed payment, and the completion over them. Helpers read what
// the platform holds afterwards.
#include <QDateTime>

#include "kit/sql/connection.h"
#include "sale/reservationcompletion.h"
#include "tests/sale/ticketdesk.h"

namespace tavro::testing {

// The payment page as the completion reads it.
class FixedPayment : public shell::PaymentDesk {
  public:
    shell::PaymentSummary summary;
    int completed = -1;  // what setSaleCompleted was told last
    shell::PaymentSummary paymentSummary() const override { return summary; }
    void CheckPaymentComplete() override {}
    void setSaleCompleted(bool on) override { completed = on; }
};

class CompletionDesk : public TicketDesk {
  public:
    explicit CompletionDesk(SaleDeskOptions options = {}) : TicketDesk(options) {
        ctx.FTavroNo = QStringLiteral("7");
        ctx.payment = &payment;
        completion = std::make_unique<sale::ReservationCompletion>(ctx, *page, &host.window);
        ctx.completion = completion.get();
    }
    ~CompletionDesk() {
        ctx.completion = nullptr;
        completion.reset();
        ctx.payment = nullptr;
    }

    // Completes the sale as `kind`; the records are built first, as entering the payment does.
    bool complete(shell::SaleCompletion::Kind kind = shell::SaleCompletion::Kind::Receipt) {
        if (ctx.FSepetDegisti) enter();
        return completion->RezervasyonTamamla(kind);
    }

    // One statement on the park, from outside the booth's connection.
    sql::ResultSet rows(const QString& sql, const QVariantList& args = {}) const {
        return RawDb(park.file()).query(sql, args);
    }
    qint64 count(const char* table) const {
        return RawDb(park.file())
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
            .toLongLong();
    }
    // The rows a completion writes, to show that a failed one wrote none.
    QList<qint64> written() const {
        return {count("PACKAGETOUR_RESERVATION"), count("PACKAGETOUR_RESERVATION_GUEST"),
                count("BASKET_PROFILE"), count("PACKAGETOUR_RESERVATION_TEMPDATA"),
                count("HOTEL_GUEST")};
    }

    FixedPayment payment;
    std::unique_ptr<sale::ReservationCompletion> completion;
};

}  // namespace tavro::testing
