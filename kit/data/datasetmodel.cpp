/*
 * Presents a dataset to Qt views while holding only the column fields and the number of rows
 * handed out, no cell values. Signals from the source drive it: a dataset change resets columns
 * and row count, a row or field change repaints one row. Edits go the other way, through the
 * dataset's cursor and edit state. Model row r is view index r, which is recNo() r + 1.
 */
#include "kit/data/datasetmodel.h"

#include "kit/os/apperror.h"

namespace tavro::data {

DataSetModel::DataSetModel(DataSource* source, QObject* parent)
    : QAbstractTableModel(parent), m_source(source) {
    if (source) {
        connect(source, &DataSource::dataChanged, this, &DataSetModel::reset);
        connect(source, &DataSource::rowChanged, this, &DataSetModel::onRowChanged);
        connect(source, &DataSource::recordChanged, this, &DataSetModel::onRecordChanged);
        // QPointer is already null when destroyed is emitted, so this reset finds no dataset and
        // empties the model before a view can use the old fields.
        connect(source, &QObject::destroyed, this, &DataSetModel::reset);
    }
    reset();
}

void DataSetModel::reset() {
    beginResetModel();
    m_columns.clear();
    m_fetched = 0;
    if (DataSet* ds = dataSet(); ds && ds->active()) {
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i)->visible()) m_columns.push_back(ds->field(i));
        // Starts again with one page: 1000 rows at a page size of 256 give 256.
        m_fetched = qMin(m_pageSize, ds->recordCount());
    }
    endResetModel();
}

void DataSetModel::onRowChanged(int row) {
    // Rows not yet handed out are unknown to the view and must not be announced. Without columns
    // the right-hand index would be invalid.
    if (row >= 0 && row < m_fetched && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::onRecordChanged(Field*) {
    // Repaints the whole current row, not just the changed field. During an insert there is no row
    // number to repaint.
    if (DataSet* ds = dataSet(); ds && ds->state() == DataSetState::Edit)
        onRowChanged(ds->recNo() - 1);
}

Field* DataSetModel::fieldAt(int column) const {
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
}

QModelIndex DataSetModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= m_fetched || column < 0 ||
        column >= int(m_columns.size()))
        return {};
    return createIndex(row, column);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_fetched;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    const DataSet* ds = dataSet();
    return !parent.isValid() && ds && m_fetched < ds->recordCount();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    const DataSet* ds = dataSet();
    if (parent.isValid() || !ds) return;
    const int n = qMin(m_pageSize, ds->recordCount() - m_fetched);
    if (n <= 0) return;
    // Qt wants the inclusive range announced before rowCount() changes. With 512 of 600 rows
    // handed out, n is 88 and the range is 512 to 599.
    beginInsertRows({}, m_fetched, m_fetched + n - 1);
    m_fetched += n;
    endInsertRows();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const int r = index.row(), c = index.column();
    if (r < 0 || r >= m_fetched || c < 0 || c >= int(m_columns.size())) return {};
    const Field* f = m_columns[size_t(c)];
    const DataSet* ds = f->dataSet();
    if (role == Qt::EditRole) return ds->valueAt(r, f);  // the grid's hottest call
    switch (role) {
        case Qt::DisplayRole:
            return ds->displayTextAt(r, f);
        case Qt::EditRole:
            return ds->valueAt(r, f);
        case Qt::TextAlignmentRole:
            // Only numbers are right-aligned; an empty value leaves the view's default.
            if (isNumericType(f->dataType())) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const Field* f = fieldAt(section)) return f->displayLabel();
        return {};
    }
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const Field* f = fieldAt(index.column());
    const DataSet* ds = dataSet();
    // Calculated and read-only fields stay uneditable, as does everything while the dataset
    // refuses changes.
    if (f && ds && f->isData() && !f->readOnly() && ds->canModify()) fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    DataSet* ds = dataSet();
    Field* f = fieldAt(index.column());
    if (role != Qt::EditRole || !ds || !f || index.row() >= m_fetched) return false;
    m_lastError.clear();
    try {
        // Moving settles the row under edit, so the cursor moves only when the row differs. Typing
        // into several cells of one row thus stays a single edit.
        if (ds->recNo() != index.row() + 1 || ds->state() == DataSetState::Insert) {
            ds->setRecNo(index.row() + 1);
        }
        ds->edit();
        f->setValue(value);
    } catch (const AppError& e) {
        // Covers a refused post of the previous row as well as a refused value. Abort fails
        // silently and leaves m_lastError empty.
        m_lastError = e.text();
        return false;
    } catch (const Abort&) {
        return false;
    }
    return true;
}

}  // namespace tavro::data
