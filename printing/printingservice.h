#pragma once
// What the ticketing page asks of printing: the ticket export and the card binding.
#include "shell/ticketingports.h"

namespace tavro::shell {
class Context;
}

namespace tavro::printing {

class PrintingService : public shell::TicketPrinting {
  public:
    explicit PrintingService(shell::Context& context) : m_ctx(context) {}
    void biletleriDisariAktar() override;
    bool kartNumarasiYaz(const QString& number) override;

  private:
    shell::Context& m_ctx;
};

}  // namespace tavro::printing
