#pragma once
// Internal to the T-SQL adaptation: literal values of EXEC arguments and DECLARE initialisers.
#include <QString>
#include <QVariant>

#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

// Text of a '...' or N'...' literal with its doubled quotes undone.
QString unquote(QStringView literal);

// The value of a literal written at positions [kb, ke): 'text', N'text', 12, -1.5, 0x1F, NULL.
// Returns false when the positions hold anything else.
bool literalValue(const View& v, int kb, int ke, QVariant* out);

}  // namespace tavro::sql::tsql::detail
