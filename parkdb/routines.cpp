#include "parkdb/routines.h"

#include "parkdb/routines_util.h"

namespace tavro::parkdb {

void registerRoutines(sql::RoutineRegistry& registry) {
    detail::addConfigRoutines(registry);
    detail::addLoginRoutines(registry);
    detail::addPriceRoutines(registry);
    detail::addCampaignRoutines(registry);
    detail::addCompletionRoutines(registry);
    detail::addReceiptRoutines(registry);
    detail::addCounterRoutines(registry);
}

}  // namespace tavro::parkdb
