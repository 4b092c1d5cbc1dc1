#include "kit/sql/tsql.h"

#include "kit/sql/tsqlbatch.h"
#include "kit/sql/tsqltokenizer.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql {

using namespace detail;

namespace {

// Keeps the plan a caller was last given alive even when the cache is cleared meanwhile.
thread_local Plan t_lastPlan;

}  // namespace

Plan translate(const QString& text) {
    Tokens tokens = tokenize(text);
    return buildPlan(tokens, text);
}

const Plan& Translator::translate(const QString& text) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_cache.constFind(text);
        if (it != m_cache.constEnd()) {
            t_lastPlan = it.value();  // implicitly shared lists: no deep copy
            return t_lastPlan;
        }
    }
    Plan plan = tsql::translate(text);
    std::lock_guard lock(m_mutex);
    if (m_cache.size() >= m_capacity)
        m_cache.clear();  // texts are few and repeat; a full cache means ad-hoc literals
    m_cache.insert(text, plan);
    t_lastPlan = std::move(plan);
    return t_lastPlan;
}

void Translator::clear() {
    std::lock_guard lock(m_mutex);
    m_cache.clear();
}

}  // namespace tavro::sql::tsql
