#pragma once
// Adapts the T-SQL that the client sends to SQL Server so that SQLite runs it.
//
// The translator tokenizes the text (it never matches raw substrings, so literals, comments and
// bracketed names are left alone) and turns one command text, which may hold several statements,
// into a Plan: an ordered list of steps that the SQLite connection carries out. A statement that
// cannot be adapted is passed through unchanged, so SQLite reports its own error.
//
// Parameters: ":NAME" (client parameters) stay ":NAME" in the SQLite text; "@NAME" stays "@NAME"
// and is bound from the batch's declared variables first, then from the client's parameters.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <mutex>

namespace tavro::sql::tsql {

// One argument of an EXEC step.
struct ExecArg {
    enum class Kind { Literal, Parameter, Variable, Default };
    QString name;  // "@PARAM" for "@PARAM = value"; empty for positional arguments
    Kind kind = Kind::Literal;
    QVariant value;       // Literal: the value (null QVariant for NULL); Parameter/Variable: unused
    QString ref;          // Parameter: ":NAME" or "@NAME" as written; Variable: "@VAR"
    bool output = false;  // "... OUTPUT": the procedure's output goes back into `ref`
};

struct Step {
    enum class Kind {
        Sql,          // `sql` is SQLite text to prepare and run (may return rows)
        Exec,         // call `procedure` with `args`; its result set is the step's result
        Declare,      // declare `variables` (initialised to NULL, or to `initial` when given)
        Assign,       // run `sql` (a SELECT of one row) and store its columns into `variables`
        AlterColumn,  // give `table`.`column` the declared type `sql` (SQLite has no ALTER COLUMN)
    };
    Kind kind = Kind::Sql;
    QString sql;
    QString procedure;  // bare name, brackets and schema removed
    QList<ExecArg> args;
    QString returnVariable;   // "EXEC @rc = proc ...": where the return value goes
    QStringList variables;    // Declare/Assign: "@VAR" names, in order
    QList<QVariant> initial;  // Declare: initial values (same length as variables, or empty)
    // Sql steps of a SELECT with TOP and ORDER BY whose filter an index can serve (a LIKE prefix):
    // the same statement for reading in order instead. The connection tries it first for a
    // moment; a filter that many rows pass finds its first rows at once that way, while the
    // index is the quick way to few rows.
    QString orderedSql;
    // AlterColumn: `table`.`column` gets the declared type `sql`.
    QString table, column;
    // What the T-SQL says of result columns that SQLite reports without a declared type:
    // the type a CONVERT/CAST names, by alias (upper case) and, in the outermost select list
    // before any '*', by position; and the column an alias stands for (upper case).
    QHash<QString, QString> columnTypes;
    QHash<int, QString> columnTypesAt;
    QHash<QString, QString> columnSources;
};

struct Plan {
    QList<Step> steps;
    bool translated = true;  // false: passed through unchanged (could not adapt)
};

// Translates one command text. Pure function of the text; thread-safe.
Plan translate(const QString& tsql);

// The same with a per-text cache, bounded in size. Thread-safe.
class Translator {
  public:
    explicit Translator(int capacity = 2048) : m_capacity(capacity) {}
    const Plan& translate(const QString& tsql);
    void clear();

  private:
    int m_capacity;
    std::mutex m_mutex;
    QHash<QString, Plan> m_cache;
};

// Scalar functions that translated SQL may call; the SQLite connection registers them on every
// handle. Names begin with "tsql_".
//   tsql_getdate()              current time (os::Clock) as "yyyy-MM-dd HH:mm:ss.zzz"
//   tsql_newid()                a new GUID text, upper case, without braces
//   tsql_convert(type, value[, style])  CONVERT/CAST to DATE, TIME, DATETIME, INT, FLOAT, BIT,
//                               NVARCHAR(n)/VARCHAR(n), DECIMAL, BIGINT, SMALLINT, UNIQUEIDENTIFIER
//   tsql_dateadd(part, n, date) tsql_datediff(part, a, b)  tsql_datepart(part, date)
//   tsql_charindex(needle, haystack[, start])
QStringList helperFunctionNames();

// Registers the tsql_ functions on a SQLite handle (the connection calls this on every open).
void registerHelperFunctions(struct sqlite3* db);

}  // namespace tavro::sql::tsql
