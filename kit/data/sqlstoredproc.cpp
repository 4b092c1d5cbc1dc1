#include "kit/data/sqldataset.h"
#include "kit/os/apperror.h"

namespace tavro::data {

using sql::ResultSet;

// ---- Stored procedures

void SqlStoredProc::setProcedureName(const QString& n) {
    if (n == m_procedure) return;
    close();
    m_procedure = n;
}

void SqlStoredProc::setProcParam(const QString& n, const QVariant& value, bool output) {
    QString key = n.startsWith(u'@') ? n : u'@' + n;
    for (sql::ProcParam& p : m_procParams) {
        if (p.name.compare(key, Qt::CaseInsensitive) == 0) {
            p.value = value;
            p.output = output;
            return;
        }
    }
    m_procParams.append({key, value, output});
}

QVariant SqlStoredProc::procParam(const QString& n) const {
    const QString key = n.startsWith(u'@') ? n : u'@' + n;
    for (const sql::ProcParam& p : m_procParams)
        if (p.name.compare(key, Qt::CaseInsensitive) == 0) return p.value;
    return {};
}

ResultSet SqlStoredProc::runCommand() {
    if (m_procedure.trimmed().isEmpty())
        throw AppError(QStringLiteral("%1nin yordam adı boş.").arg(displayName()));
    sql::Connection& c = conn();
    const int saved = c.commandTimeout();
    c.setCommandTimeout(commandTimeout());
    try {
        ResultSet rs = c.callProcedure(m_procedure, m_procParams, &m_returnValue);
        c.setCommandTimeout(saved);
        return rs;
    } catch (...) {
        c.setCommandTimeout(saved);
        throw;
    }
}

void SqlStoredProc::execProc() {
    close();
    runCommand();
}

}  // namespace tavro::data
