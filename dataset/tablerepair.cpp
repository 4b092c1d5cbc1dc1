// TDDSet: table repair. Widens columns that are narrower than the dataset's fields and adds the
// fields the table lacks, on SQL Server by ALTER TABLE and on SQLite by its own means.
#include "dataset/sqlitewiden.h"
#include "dataset/tddset.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"

namespace tavro::dataset {

using namespace tavro::data;

namespace {

// The fields a repair works from: the open fields, else the declared ones.
QList<FieldDef> declaredFields(const TDDSet& ds) {
    QList<FieldDef> out;
    if (ds.active()) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i)->isData()) out << ds.field(i)->def();
    } else {
        for (const FieldDef& d : ds.fieldDefs())
            if (d.kind == FieldKind::Data) out << d;
    }
    return out;
}

// Statements the connection prepared before a table changed shape may still describe the old
// columns; closing drops them (the connection opens again on its next use). Inside a
// transaction the connection must stay open.
void forgetPreparedStatements(tavro::sql::Connection& c) {
    if (!c.inTransaction()) c.close();
}

}  // namespace

bool TDDSet::OpenFix() {
    if (active()) return false;
    try {
        open();
    } catch (const std::exception&) {
        AlterTable();
        return false;
    }
    ModifyTable();
    return true;
}

bool TDDSet::ModifyTable() {
    const QList<FieldDef> fields = declaredFields(*this);
    const tavro::sql::ResultSet probe = exec(repairProbeStatement(eTableName), {});
    tavro::sql::Connection& c = conn();
    bool changed = false;
    for (const FieldDef& f : fields) {
        const int col = probe.indexOf(f.name);
        if (col < 0 || f.size <= probe.columns[col].size || probe.columns[col].size <= 0) continue;
        const QString column = probe.columns[col].name;
        const bool sqlite = c.dialect() == tavro::sql::Dialect::SQLite;
        // SQLite declares the type in the table's own text; the catalogue is SQL Server's.
        const QString dataType =
            sqlite ? sqliteColumnType(c.sqliteHandle(), eTableName, column)
                   : exec(repairDataTypeStatement(), {{QStringLiteral("TABLE_NAME"), eTableName},
                                                      {QStringLiteral("COLUMN_NAME"), column}})
                         .scalar()
                         .toString();
        if (dataType.isEmpty())
            throw AppError(
                QStringLiteral("'%1.%2' alanının veri tipi okunamadı.").arg(eTableName, column));
        if (sqlite) {
            widenSqliteColumn(c.sqliteHandle(), eTableName, column,
                              QStringLiteral("%1(%2)").arg(dataType).arg(f.size));
        } else {
            exec(alterColumnStatement(eTableName, column, dataType, f.size), {});
        }
        changed = true;
    }
    // An open dataset reads again so that its fields describe the widened columns.
    if (changed) {
        close();
        forgetPreparedStatements(c);
    }
    open();
    return true;
}

bool TDDSet::AlterTable() {
    const QList<FieldDef> fields = declaredFields(*this);
    const tavro::sql::ResultSet probe = exec(repairProbeStatement(eTableName), {});
    const bool sqlServer = conn().dialect() == tavro::sql::Dialect::SqlServer;
    bool added = false;
    for (const FieldDef& f : fields) {
        if (probe.indexOf(f.name) >= 0) continue;
        QString definition;
        if (f.tag == kComputedFieldTag) {
            definition = computedColumnDefinition(f.name, f.defaultExpression);
        } else {
            const QString type = addColumnType(f.type, f.size, sqlServer);
            if (type.isEmpty()) {
                tavro::widgets::Dialogs::instance().message(
                    QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + f.name,
                    tavro::widgets::MessageKind::Error);
                continue;
            }
            definition = addColumnDefinition(f.name, type);
        }
        exec(addColumnStatement(eTableName, definition), {});
        added = true;
    }
    if (added) forgetPreparedStatements(conn());
    open();
    return true;
}

}  // namespace tavro::dataset
