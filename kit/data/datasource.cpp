/*
 * Connects one dataset to its listeners: controls through Qt signals, detail datasets through
 * direct calls. The links are plain pointers kept on both sides, so whichever end goes away has to
 * remove itself from the other. Events pass through notify, which emits the signal first and then
 * calls the details.
 */
#include "kit/data/datasource.h"

#include <algorithm>

namespace tavro::data {

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) { setDataSet(dataSet); }

DataSource::~DataSource() {
    // Quietly: receivers may be going away with us.
    for (DataSet* d : std::vector<DataSet*>(m_details)) {
        // Cleared before masterChanged, so the detail rebuilds without a link condition and never
        // reaches back into this object.
        d->m_masterSource = nullptr;
        try {
            if (d->active()) d->masterChanged();
        } catch (...) {
            // A detail row that cannot be posted stays in edit; nothing may escape a destructor.
        }
    }
    m_details.clear();
    if (m_dataSet) {
        auto& s = m_dataSet->m_sources;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
}

void DataSource::setDataSet(DataSet* ds) {
    if (m_dataSet == ds) return;
    if (m_dataSet) {
        auto& s = m_dataSet->m_sources;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    m_dataSet = ds;
    if (ds) ds->m_sources.push_back(this);
    emit dataChanged();
    emit stateChanged();
    // Loops over a copy because a detail's hooks may link or unlink datasets and change m_details.
    for (DataSet* d : std::vector<DataSet*>(m_details))
        d->onMasterEvent(DataEvent::DataSetChange, nullptr);
}

// Does not remove this source from the dataset's m_sources; that is left to the caller.
void DataSource::detachDataSet() {
    m_dataSet = nullptr;
    emit dataChanged();
    emit stateChanged();
}

void DataSource::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    // Events are dropped while disabled, not queued, so one full change brings listeners up to
    // date.
    if (on) notify(DataEvent::DataSetChange, nullptr, -1);
}

void DataSource::notify(DataEvent e, Field* f, int row) {
    if (!m_enabled) return;
    switch (e) {
        case DataEvent::DataSetChange:
            emit dataChanged();
            break;
        case DataEvent::RecordChange:
            emit recordChanged(f);
            break;
        case DataEvent::RowChange:
            emit rowChanged(row);
            break;
        case DataEvent::Scroll:
            emit scrolled();
            break;
        case DataEvent::StateChange:
            emit stateChanged();
            break;
    }
    for (DataSet* d : std::vector<DataSet*>(m_details))
        if (std::find(m_details.begin(), m_details.end(), d) != m_details.end())
            d->onMasterEvent(e, f);
}

}  // namespace tavro::data
