#pragma once
// A sale's completion done with the park's own routine, for tests of what comes after it (the
// receipts, the invoice, the reprint) before the booth's completion is composed: the basket's
// groups become reservations in one transaction, the payment goes on the first, and every
// reservation carries the first one's id as its operation. People are plain ticket guests, one
// per person of a line, at the line's unit price.
#include <QList>
#include <QStringList>

#include "shell/salecompletion.h"

namespace tavro::shell {
class Context;
}

namespace tavro::testing {

class ParkCompletion : public shell::SaleCompletion {
  public:
    explicit ParkCompletion(shell::Context& ctx);
    ~ParkCompletion() override;

    bool RezervasyonTamamla(Kind kind) override;

    // What each call asked for, in order.
    QList<Kind> kinds;
    // The next call is refused with this text, as the routine would refuse it (nothing written).
    QString refuseNext;
    // Guest keys of the last completion, one per person, in basket order.
    QStringList guestUids;

  private:
    shell::Context& m_ctx;
};

}  // namespace tavro::testing
