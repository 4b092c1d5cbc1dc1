#pragma once
// The card search the sale screen's renewal asks for: the card list by identity number, the
// found card's guest record, and the new card of a renewal.
#include <functional>

#include "dataset/tddset.h"
#include "shell/ticketingports.h"

namespace tavro::shell {
class Context;
}

namespace tavro::tickets {

class CardSearchService : public shell::CardSearch {
  public:
    // `showSearch` shows the search window modally (the renewal shows it before the new card).
    CardSearchService(shell::Context& context, std::function<void()> showSearch = {});

    std::optional<shell::BulunanKart> kartBulTCKNo(const QString& tcNo) override;
    void kartYenile() override;

    // The card list the searches run on.
    dataset::TDDSet tKart2;

  private:
    shell::Context& m_ctx;
    std::function<void()> m_showSearch;
};

}  // namespace tavro::tickets
