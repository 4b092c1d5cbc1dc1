#pragma once
// DataSetModel: a Qt table model over a dataset, for grids.
//
// One column per visible field (header: its display label). Rows are handed to the view in
// pages as it scrolls (canFetchMore/fetchMore), and cells are read straight from the dataset's
// rows without moving its cursor, so a grid never fires the dataset's scroll hooks by painting.
// Editing a cell moves the cursor to its row and puts the dataset in edit state; the row is
// posted when the cursor leaves it, as with any control.
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "kit/data/datasource.h"

namespace tavro::data {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataSetModel(DataSource* source, QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    // Rows handed out per fetchMore (at least 1).
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    int pageSize() const { return m_pageSize; }
    // The field shown in a column, or nullptr.
    Field* fieldAt(int column) const;
    // Text of the last refused edit (empty when none).
    const QString& lastError() const { return m_lastError; }

    // Bounds checked against the rows handed out, without the generic virtual round trips.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

  private:
    void reset();
    void onRowChanged(int row);
    void onRecordChanged(Field* f);
    DataSet* dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

    QPointer<DataSource> m_source;
    std::vector<Field*> m_columns;
    int m_fetched = 0;
    int m_pageSize = 256;
    QString m_lastError;
};

}  // namespace tavro::data
