#pragma once
// DataSource: what controls and detail datasets attach to, to follow a dataset.
//
// The dataset tells its sources what changed; a source passes it on as Qt signals (while it is
// enabled and the dataset's controls are not disabled) and to the detail datasets linked to it.
#include <QObject>
#include <vector>

#include "kit/data/dataset.h"

namespace tavro::data {

class DataSource : public QObject {
    Q_OBJECT
  public:
    explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* ds);
    // A disabled source tells nobody (its details included).
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    DataSetState state() const { return m_dataSet ? m_dataSet->state() : DataSetState::Inactive; }

  signals:
    // Rows, order or fields changed: re-read everything.
    void dataChanged();
    // The current record's values changed; `field` is nullptr when all may have.
    void recordChanged(tavro::data::Field* field);
    // A posted row changed in place (0-based visible row).
    void rowChanged(int row);
    // The cursor moved to another record.
    void scrolled();
    // The dataset's state (or active flag) changed.
    void stateChanged();

  private:
    friend class DataSet;
    void notify(DataEvent e, Field* f, int row);
    void detachDataSet();

    DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    std::vector<DataSet*> m_details;
};

}  // namespace tavro::data
