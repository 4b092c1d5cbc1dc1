#include "parkdb/routines.h"

#include "parkdb/routines_util.h"

namespace tavro::parkdb {

void registerRoutines(sql::RoutineRegistry& registry) {
    // Every routine call runs inside a savepoint of the caller's transaction; its page copies stay
    // in memory instead of a temporary file created and deleted for every sale.
    registry.addOpenHook([](sqlite3* db, const QString&) {
        sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    });
    detail::addConfigRoutines(registry);
    detail::addLoginRoutines(registry);
    detail::addPriceRoutines(registry);
    detail::addCampaignRoutines(registry);
    detail::addCompletionRoutines(registry);
    detail::addReceiptRoutines(registry);
    detail::addCounterRoutines(registry);
}

}  // namespace tavro::parkdb
