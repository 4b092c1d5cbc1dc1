#include "kit/sql/tsql.h"

#include <array>

#include "kit/sql/tsqlbatch.h"
#include "kit/sql/tsqltokenizer.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql {

using namespace detail;

namespace {

// The plans last handed out on this thread. A caller's reference stays valid while it carries
// out the plan, even when the cache is cleared meanwhile or the steps translate statements of
// their own (a routine running SQL): it is overwritten only 16 calls later. Copies share the
// step lists with the cache.
struct Handed {
    std::array<Plan, 16> plans;
    unsigned next = 0;
    const Plan& keep(const Plan& p) {
        Plan& slot = plans[next++ % plans.size()];
        slot = p;
        return slot;
    }
};
thread_local Handed t_handed;

}  // namespace

Plan translate(const QString& text) {
    Tokens tokens = tokenize(text);
    return buildPlan(tokens, text);
}

const Plan& Translator::translate(const QString& text) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_cache.constFind(text);
        if (it != m_cache.constEnd()) return t_handed.keep(it.value());
    }
    const Plan plan = tsql::translate(text);
    std::lock_guard lock(m_mutex);
    if (m_cache.size() >= m_capacity)
        m_cache.clear();  // texts are few and repeat; a full cache means ad-hoc literals
    m_cache.insert(text, plan);
    return t_handed.keep(plan);
}

void Translator::clear() {
    std::lock_guard lock(m_mutex);
    m_cache.clear();
}

}  // namespace tavro::sql::tsql
