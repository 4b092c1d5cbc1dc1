#include "printing/printingservice.h"

#include "printing/cardbinding.h"
#include "printing/ticketexport.h"

namespace tavro::printing {

void PrintingService::biletleriDisariAktar() { printing::biletleriDisariAktar(m_ctx); }

bool PrintingService::kartNumarasiYaz(const QString& number) {
    return printing::kartNumarasiYaz(m_ctx, number);
}

}  // namespace tavro::printing
