#pragma once
// Internal to the T-SQL adaptation: a command text's tokens to a Plan of steps.
#include <vector>

#include "kit/sql/tsql.h"
#include "kit/sql/tsqltokenizer.h"

namespace tavro::sql::tsql::detail {

class View;

// What a statement is, by its first word.
enum class Kind {
    Select,
    Insert,
    Update,
    Delete,
    With,
    Declare,
    Set,
    Exec,
    Tran,
    Ddl,
    Truncate,
    Print,
    If,
    Control,
    Merge,
    Other
};

// One statement of a batch: positions [kb, ke) of the batch's view.
struct Range {
    int kb, ke;
    Kind kind;
};

// Splits a batch at ';' and where a statement keyword cannot continue the statement before it
// (T-SQL needs no ';'): "UPDATE ... SELECT 1" is two statements, while a SELECT in parentheses,
// after UNION or feeding an INSERT is not a statement of its own. DDL ends only at ';'.
std::vector<Range> split(const View& v);

// Splits the batch into statements (at ';' and where a statement keyword cannot continue the
// statement before it) and turns each into its steps. `text` is the command text the tokens
// view; it is passed through unchanged when the batch holds control flow (IF, WHILE, ...).
Plan buildPlan(Tokens& tokens, const QString& text);

// EXEC/EXECUTE (or a bare procedure name) of the statement [begin, end) as an Exec step.
// Returns false when the call has a form that cannot be carried out as a step (dynamic SQL,
// expressions as arguments).
bool parseExec(Tokens& tokens, int begin, int end, bool keyword, Step& step);

}  // namespace tavro::sql::tsql::detail
