#include "kit/sql/sqlserverbatch.h"

#include "kit/sql/tsqlbatch.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::detail {

QString withScopeIdentity(const QString& sql) {
    tsql::Tokens tokens = tsql::tokenize(sql);
    const tsql::detail::View batch(tokens, 0, int(tokens.size()));
    const std::vector<tsql::detail::Range> statements = tsql::detail::split(batch);
    if (statements.size() != 1 || statements[0].kind != tsql::detail::Kind::Insert) return {};
    // OUTPUT INSERTED... returns the identity itself; a second result would hide its rows.
    for (int k = statements[0].kb; k < statements[0].ke; ++k)
        if (batch[k].is("OUTPUT")) return {};
    QString text = sql.trimmed();
    while (text.endsWith(u';')) text.chop(1);
    return text + QStringLiteral(";\nSELECT SCOPE_IDENTITY() AS TAVRO_IDENTITY");
}

}  // namespace tavro::sql::detail
