#pragma once
// Routines of an embedded (SQLite) database: stored procedures, table-valued functions and scalar
// functions written in C++. SQL Server runs its own routines; on SQLite a Connection looks them up
// here. Whoever provides the embedded database fills the global registry once at start-up.
//
// Names are matched without brackets, schema or database prefix, letter case ignored
// ("[dbo].[FN_X]" finds "FN_X"). Parameter names keep their '@' ("@PORTALID").
#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "kit/sql/resultset.h"

namespace tavro::sql {

// What a stored procedure sees of one call.
class ProcedureCall {
  public:
    sqlite3* db = nullptr;  // the calling connection's handle: same transaction
    QString databaseName;   // base name of the database file ("Qelda", "Qelda_LOGS", ...)

    // Argument by name ("@EMAIL"), letter case ignored; a null QVariant when not passed.
    QVariant arg(const QString& name) const;
    bool has(const QString& name) const;
    void setArg(const QString& name, const QVariant& v);
    // Output parameters and the return value, read back by the caller.
    void setOutput(const QString& name, const QVariant& v);
    QVariant output(const QString& name) const;
    const QHash<QString, QVariant>& outputs() const { return m_outputs; }
    int returnValue = 0;
    QVariant prepared;  // what ProcedureDef::prepare found

  private:
    QHash<QString, QVariant> m_args;  // keys upper-cased
    QHash<QString, QVariant> m_outputs;
};

struct ProcedureDef {
    QString name;
    QStringList params;  // declared order, with '@': positional EXEC arguments map onto these
    // Returns the result set the procedure selects (empty ResultSet when it selects nothing).
    // Throws SqlError to refuse; the caller's savepoint undoes what it wrote.
    std::function<ResultSet(ProcedureCall&)> fn;
    // Runs without taking the write lock first (called outside a transaction). For routines that
    // only read, or whose writes may be lost to another booth's (they must not depend on what
    // they read: under WAL such a write fails when another booth committed meanwhile).
    bool readsOnly = false;
    // Optional; runs before `fn` and before the routine's own transaction: slow work that only
    // reads (a password check), so that the write lock is not held meanwhile. It leaves what
    // it found in call.prepared.
    std::function<void(ProcedureCall&)> prepare = {};
};

struct TableFunctionDef {
    QString name;
    QStringList params;     // declared order
    QList<Column> columns;  // result columns (name and type)
    std::function<ResultSet(sqlite3* db, const QVariantList& args)> fn;
};

struct ScalarFunctionDef {
    QString name;
    int argCount = -1;  // -1: any
    std::function<QVariant(const QVariantList& args)> fn;
};

class RoutineRegistry {
  public:
    static RoutineRegistry& global();

    void addProcedure(ProcedureDef def);
    void addTableFunction(TableFunctionDef def);
    void addScalarFunction(ScalarFunctionDef def);
    // Runs on every SQLite handle a Connection opens (collations, pragmas, temp views).
    void addOpenHook(std::function<void(sqlite3*, const QString& databaseName)> hook);

    // Declared type of a computed result column that SQLite cannot report (a view's expression
    // column), by column name: "VALIDEND" -> "DATETIME". Applied only to columns without a
    // declared type of their own.
    void addResultTypeHint(const QString& column, const QString& declType);
    QString resultTypeHint(const QString& column) const;

    const ProcedureDef* procedure(const QString& name) const;
    const TableFunctionDef* tableFunction(const QString& name) const;
    QList<const TableFunctionDef*> tableFunctions() const;
    QList<const ScalarFunctionDef*> scalarFunctions() const;
    const QList<std::function<void(sqlite3*, const QString&)>>& openHooks() const {
        return m_hooks;
    }

    // Bare routine name: "[Qelda].[dbo].[SP_X]" -> "SP_X".
    static QString bareName(const QString& name);

  private:
    QHash<QString, ProcedureDef> m_procs;  // keys upper-cased bare names
    QHash<QString, TableFunctionDef> m_tvfs;
    QHash<QString, ScalarFunctionDef> m_scalars;
    QList<std::function<void(sqlite3*, const QString&)>> m_hooks;
    QHash<QString, QString> m_typeHints;  // upper-cased column name -> declared type
};

// Installs the registry's routines on an open handle: scalar functions, table-valued functions
// (as eponymous virtual tables taking their arguments as hidden columns) and the open hooks.
void installRoutines(sqlite3* db, const QString& databaseName, const RoutineRegistry& registry);

}  // namespace tavro::sql
