#include "tickets/cardsearchservice.h"

#include "shell/context.h"
#include "tickets/cardlist.h"

namespace tavro::tickets {

CardSearchService::CardSearchService(shell::Context& context, std::function<void()> showSearch)
    : m_ctx(context), m_showSearch(std::move(showSearch)) {
    kartListesiniKur(tKart2, m_ctx);
}

std::optional<shell::BulunanKart> CardSearchService::kartBulTCKNo(const QString& tcNo) {
    GridFilterTCKNo(tKart2, tcNo);
    if (tKart2.recordCount() == 0) return std::nullopt;
    tKart2.first();
    return kartDetayiYukle(m_ctx, tKart2.fieldByName(u"ID")->asLargeInt(),
                           tKart2.fieldByName(u"UID")->asString());
}

void CardSearchService::kartYenile() {
    if (m_showSearch) m_showSearch();
    if (!tKart2.active() || tKart2.isEmpty()) return;
    if (yeniKartTanimla(m_ctx, tKart2.fieldByName(u"UID")->asString(),
                        tKart2.fieldByName(u"CARDNO")->asString()))
        tKart2.CloseOpen();
}

}  // namespace tavro::tickets
