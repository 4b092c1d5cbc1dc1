#pragma once
// Internal to the T-SQL adaptation: a command text's tokens to a Plan of steps.
#include "kit/sql/tsql.h"
#include "kit/sql/tsqltokenizer.h"

namespace tavro::sql::tsql::detail {

// Splits the batch into statements (at ';' and where a statement keyword cannot continue the
// statement before it) and turns each into its steps. `text` is the command text the tokens
// view; it is passed through unchanged when the batch holds control flow (IF, WHILE, ...).
Plan buildPlan(Tokens& tokens, const QString& text);

// EXEC/EXECUTE (or a bare procedure name) of the statement [begin, end) as an Exec step.
// Returns false when the call has a form that cannot be carried out as a step (dynamic SQL,
// expressions as arguments).
bool parseExec(Tokens& tokens, int begin, int end, bool keyword, Step& step);

}  // namespace tavro::sql::tsql::detail
