#include "kit/report/reportdata.h"

namespace tavro::report {

void ReportData::bindDataSet(const QString& name, data::DataSet* ds, RowFilter filter) {
    if (!ds) {
        unbindDataSet(name);
        return;
    }
    m_sets.insert(name.toLower(), Binding{name, ds, std::move(filter)});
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
