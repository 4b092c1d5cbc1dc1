#pragma once
// Statement texts of the table dataset, as pure functions of its settings.
//
// Everything the dataset, its transaction group, the change log and the table repair send to
// the database is written here, so that the texts can be checked exactly and reused by tests
// and benchmarks. Nothing here touches a connection.
#include <QFlags>
#include <QString>
#include <QStringList>

#include "kit/data/fieldtype.h"

namespace tavro::dataset {

// Members of eFilterOptions: each switches off one filter part.
enum class TDDFilterOption {
    foNotUseFilter = 0x1,
    foNotUseUserFilter = 0x2,
    foNotUseSubeFilter = 0x4
};
Q_DECLARE_FLAGS(TDDFilterOptions, TDDFilterOption)

// Members of eAllowedUpdateKinds.
enum class TDDUpdateKind { ukModify = 0x1, ukInsert = 0x2, ukDelete = 0x4 };
Q_DECLARE_FLAGS(TDDUpdateKinds, TDDUpdateKind)

// The settings the SELECT is written from.
struct SelectSettings {
    QString tableName;
    TDDFilterOptions filterOptions;
    QString masterDetayFilter;
    QString filter;
    QString filterUser;
    QString filterSube;
    QString order;
    QString top;
    QString columns;
    bool distinct = false;
    bool notUseWithNoLock = false;
    QString forceIndexName;
};

// Table part with its hints: "[NAME] WITH(NOLOCK ) ". Names of at most 30 characters are
// bracketed; longer ones (qualified names, derived tables) are used as given.
QString selectTablePart(const SelectSettings& s);
// The whole generated SELECT, blanks exactly as the windows' texts rely on.
QString generateSelect(const SelectSettings& s);

// Table name of a dataset: `tableName` when set, else the word behind the first "FROM " of the
// command text (letter case ignored, brackets kept); empty when there is none.
QString tableNameFind(const QString& tableName, const QString& commandText);

// "[X]" -> "X"; other names unchanged.
QString unbracketed(QString name);

// Master-detail condition "RESID = :ID" -> {"RESID", "ID"}; empty names when it has no "=".
struct MasterDetailNames {
    QString detailField;
    QString masterField;
};
MasterDetailNames masterDetailNames(const QString& condition);

// Default expression of a field from the catalogue's COLUMN_DEFAULT text.
QString defaultExpressionFromCatalog(tavro::data::FieldType type, QString columnDefault,
                                     const QString& decimalSeparator);
// The catalogue read for column defaults; parameter :TABLENAME.
QString catalogDefaultsStatement();

// The key counter batch; parameters :TABLENAME and :FIELDNAME. Its one row holds the key.
QString counterStatement();

// Whether `name` can be written as a ":name" parameter as it is.
bool isPlainParamName(const QString& name);

// Writes of the transaction group. Columns are bracketed; parameters carry the column names
// (see groupParamName). The key's parameter of UPDATE and SELECT is keyParamName(columns).
QString groupParamName(const QString& column, int index);
QString keyParamName(const QStringList& columns);
QString groupDeleteStatement(const QString& table, const QString& key);
QString groupInsertStatement(const QString& table, const QStringList& columns);
QString groupUpdateStatement(const QString& table, const QString& key, const QStringList& columns);
// Re-read of a written row: `columns` as eColumns (empty: all).
QString groupRefreshStatement(const QString& table, const QString& key, const QString& columns);

// Change-log row; parameters :TARIH :SAAT :KULLANICI :ISLEM :TABLO :KAYITNO :DEGISIKLIK :ICERIK1.
QString changeLogInsertStatement();

// Table repair.
QString repairProbeStatement(const QString& tableName);  // SELECT TOP 1 * FROM [T]
QString repairDataTypeStatement();                       // :TABLE_NAME, :COLUMN_NAME
QString alterColumnStatement(const QString& table, const QString& column, const QString& dataType,
                             int size);
// Column type of a missing field; empty when the field type has none.
QString addColumnType(tavro::data::FieldType type, int size, bool sqlServer);
// " [NAME] TYPE", or " [NAME] AS expression" for a computed field (tag 67).
QString addColumnDefinition(const QString& name, const QString& type);
QString computedColumnDefinition(const QString& name, const QString& expression);
QString addColumnStatement(const QString& tableName, const QString& definition);
inline constexpr int kComputedFieldTag = 67;

}  // namespace tavro::dataset

Q_DECLARE_OPERATORS_FOR_FLAGS(tavro::dataset::TDDFilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(tavro::dataset::TDDUpdateKinds)
