#include "dataset/operatorvalues.h"

#include <QHash>

namespace tavro::dataset {
namespace {
// User-interface thread only, like every dataset.
QHash<const tavro::sql::Connection*, OperatorValues>& registry() {
    static QHash<const tavro::sql::Connection*, OperatorValues> r;
    return r;
}
}  // namespace

OperatorValues operatorValues(const tavro::sql::Connection* c) {
    return c ? registry().value(c) : OperatorValues{};
}

void setOperatorValues(const tavro::sql::Connection* c, const OperatorValues& v) {
    if (c) registry().insert(c, v);
}

void clearOperatorValues(const tavro::sql::Connection* c) { registry().remove(c); }

}  // namespace tavro::dataset
