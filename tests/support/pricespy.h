#pragma once
// Records what the embedded platform's price function receives. While a PriceSpy lives, every
// connection opened afterwards calls the recording wrapper; the real function still answers.
#include <QVariantList>
#include <memory>
#include <vector>

#include "kit/sql/routines.h"
#include "kit/sql/sqlerror.h"
#include "parkdb/parkdb.h"

namespace tavro::testing {

class PriceSpy {
  public:
    PriceSpy() : m_calls(std::make_shared<std::vector<QVariantList>>()) {
        parkdb::installEmbeddedPlatform();
        auto& reg = sql::RoutineRegistry::global();
        const sql::TableFunctionDef* def = reg.tableFunction(QStringLiteral("FN_PORTAL_TOURPRICE"));
        m_original = *def;
        sql::TableFunctionDef spy = m_original;
        auto calls = m_calls;
        auto failure = m_failure;
        auto real = m_original.fn;
        spy.fn = [calls, failure, real](sqlite3* db, const QVariantList& args) {
            calls->push_back(args);
            if (!failure->isEmpty()) throw sql::SqlError(*failure);
            return real(db, args);
        };
        reg.addTableFunction(std::move(spy));
    }
    ~PriceSpy() { sql::RoutineRegistry::global().addTableFunction(m_original); }
    PriceSpy(const PriceSpy&) = delete;
    PriceSpy& operator=(const PriceSpy&) = delete;

    const std::vector<QVariantList>& calls() const { return *m_calls; }
    QVariantList last() const { return m_calls->empty() ? QVariantList() : m_calls->back(); }
    // Every later call fails with `text` (empty: answers again).
    void failWith(const QString& text) { *m_failure = text; }

  private:
    std::shared_ptr<std::vector<QVariantList>> m_calls;
    std::shared_ptr<QString> m_failure = std::make_shared<QString>();
    sql::TableFunctionDef m_original;
};

}  // namespace tavro::testing
