#pragma once
// Internal to Connection: the batch that sends a single INSERT to SQL Server together with the
// identity it assigned. SCOPE_IDENTITY() answers only within the insert's own batch, and
// @@IDENTITY, asked afterwards, gives whatever a trigger of the table inserted last.
#include <QString>

namespace tavro::sql::detail {

// `sql` followed by "SELECT SCOPE_IDENTITY()" when it is one INSERT statement without an
// OUTPUT clause of its own; a null QString otherwise (send the text as it is).
QString withScopeIdentity(const QString& sql);

}  // namespace tavro::sql::detail
