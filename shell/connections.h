#pragma once
// The four connections of the main window and how their strings are applied.
//
//   DB     the platform database ("Qelda"), read-uncommitted
//   dbLog  the log database: DB's string with every "Qelda" replaced by "Qelda_LOGS"
//   dbEnt  the ERP database
//   uniDb  the report engine's own connection to the platform
// Strings are stored inverted in Database.ini (section "Sql Server Params" etc., key "Param1").
#include <QString>

#include "kit/sql/connection.h"

namespace tavro::shell {

// DB's string with every "Qelda" replaced by "Qelda_LOGS" (letter case counts).
QString logConnectionString(const QString& mainString);

class Connections {
  public:
    sql::Connection DB{QStringLiteral("DB")};
    sql::Connection dbLog{QStringLiteral("dbLog")};
    sql::Connection dbEnt{QStringLiteral("dbEnt")};
    sql::Connection uniDb{QStringLiteral("uniDb")};

    // Test builds read DB's string from "Test Sql Server Params" (after saying so).
    bool testBuild = false;

    // (Re)builds the strings of all four connections from Database.ini; closes what was open.
    // Nothing is opened here: a connection opens with its first statement.
    void ApplyConnectionStrings();
};

}  // namespace tavro::shell
