#include "kit/report/reportdata.h"

namespace tavro::report {

void ReportData::bindDataSet(const QString& name, data::DataSet* ds, RowFilter filter) {
    if (!ds) {
        unbindDataSet(name);
        return;
    }
    // Binding again keeps the link given for that name.
    const auto old = m_sets.constFind(name.toLower());
    Binding b{name, ds, std::move(filter), {}, {}};
    if (old != m_sets.constEnd()) {
        b.master = old->master;
        b.masterFields = old->masterFields;
    }
    m_sets.insert(name.toLower(), std::move(b));
}

void ReportData::setMasterLink(const QString& detail, const QString& master,
                               const QString& fields) {
    const auto it = m_sets.find(detail.toLower());
    if (it == m_sets.end()) return;
    it->master = master;
    it->masterFields = master.isEmpty() ? QString() : fields;
}

std::pair<QString, QString> ReportData::masterLink(const QString& detail) const {
    const auto it = m_sets.constFind(detail.toLower());
    if (it == m_sets.constEnd()) return {};
    return {it->master, it->masterFields};
}

void ReportData::unbindDataSet(const QString& name) { m_sets.remove(name.toLower()); }

data::DataSet* ReportData::dataSet(const QString& name) const {
    const auto it = m_sets.constFind(name.toLower());
    return it == m_sets.constEnd() ? nullptr : it->ds;
}

ReportData::RowFilter ReportData::rowFilter(const QString& name) const {
    const auto it = m_sets.constFind(name.toLower());
    return it == m_sets.constEnd() ? RowFilter() : it->filter;
}

QStringList ReportData::dataSetNames() const {
    QStringList out;
    for (const auto& b : m_sets) out.append(b.name);
    out.sort(Qt::CaseInsensitive);
    return out;
}

void ReportData::setConnection(const QString& name, sql::Connection* c) {
    if (c)
        m_connections.insert(name, c);
    else
        m_connections.remove(name);
}

sql::Connection* ReportData::connection(const QString& name) const {
    return m_connections.value(name, nullptr);
}

}  // namespace tavro::report
