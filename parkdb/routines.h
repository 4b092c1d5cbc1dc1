#pragma once
// C++ implementations of the platform's stored procedures and functions on SQLite.
#include "kit/sql/routines.h"

namespace tavro::parkdb {

// Adds every platform routine (SP_READSTDCONFIG, SP_PORTAL_LOGIN, FN_PORTAL_TOURPRICE, ...).
void registerRoutines(sql::RoutineRegistry& registry);

}  // namespace tavro::parkdb
