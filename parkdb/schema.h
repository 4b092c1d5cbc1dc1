#pragma once
// DDL of the three embedded databases and the hooks every handle needs (collations).
#include <sqlite3.h>

#include <QString>

#include "kit/sql/routines.h"

namespace tavro::parkdb {

// Collations and other per-handle set-up that the schema relies on.
void registerSchemaHooks(sql::RoutineRegistry& registry);

// Creates the three database files in `dir` with every table, view and index (no data).
// Existing files are replaced.
void createSchema(const QString& dir);

}  // namespace tavro::parkdb
