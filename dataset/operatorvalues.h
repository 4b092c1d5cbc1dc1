#pragma once
// Operator values a connection can carry: who works on it, in which language and branch.
//
// The table dataset reads them from the connection it uses; an empty set (the default) keeps
// branch and audit stamping, the change log and message translation switched off. Values are
// attached to a connection by its address: whoever attaches them detaches them before the
// connection goes (OperatorScope does both).
#include <QString>

namespace tavro::sql {
class Connection;
}

namespace tavro::dataset {

struct OperatorValues {
    QString OperatorName;      // not empty: change log on
    QString OperatorLangCode;  // not empty and not "TR": message translation on
    QString OperatorSubeID;    // branch id stamped into SUBEID
    int OperatorUserID = 0;    // 0: no audit stamps
};

// The values attached to `c` (an empty set when none or when `c` is null).
OperatorValues operatorValues(const tavro::sql::Connection* c);
void setOperatorValues(const tavro::sql::Connection* c, const OperatorValues& v);
void clearOperatorValues(const tavro::sql::Connection* c);

// Attaches values for its lifetime.
class OperatorScope {
  public:
    OperatorScope(const tavro::sql::Connection* c, const OperatorValues& v) : m_c(c) {
        setOperatorValues(c, v);
    }
    ~OperatorScope() { clearOperatorValues(m_c); }
    OperatorScope(const OperatorScope&) = delete;
    OperatorScope& operator=(const OperatorScope&) = delete;

  private:
    const tavro::sql::Connection* m_c;
};

}  // namespace tavro::dataset
