#include "kit/widgets/lookupcombo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include "kit/data/datasource.h"
#include "kit/widgets/buttonwidthstyle.h"

namespace tavro::widgets {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_view(new QTreeView(this)) {
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->header()->setStretchLastSection(true);
    setModel(m_model);
    setView(m_view);
    setModelColumn(0);
    connect(this, qOverload<int>(&QComboBox::activated), this, &LookupCombo::onActivated);
}

LookupCombo::~LookupCombo() = default;

void LookupCombo::setListSource(data::DataSet* dataSet, const QString& keyField,
                                const QStringList& listFields, const QStringList& captions) {
    if (m_source) delete m_source.data();
    m_dataSet = dataSet;
    m_keyField = keyField;
    m_listFields = listFields;
    m_captions = captions;
    if (dataSet) {
        m_source = new data::DataSource(dataSet, this);
        connect(m_source, &data::DataSource::dataChanged, this, &LookupCombo::reload);
        connect(m_source, &data::DataSource::stateChanged, this, &LookupCombo::reload);
    }
    reload();
}

void LookupCombo::setAllowEmpty(bool on) {
    m_allowEmpty = on;
    reload();
}

void LookupCombo::reload() {
    // Not while the dataset is being edited: controls follow posted rows only.
    if (m_dataSet && m_dataSet->isEditing()) return;
    const QSignalBlocker block(this);
    m_model->clear();
    QStringList headers;
    for (int i = 0; i < m_listFields.size(); ++i)
        headers << (i < m_captions.size() ? m_captions[i] : m_listFields[i]);
    m_model->setColumnCount(std::max<qsizetype>(1, m_listFields.size()));
    m_model->setHorizontalHeaderLabels(headers);
    if (m_allowEmpty) {
        QList<QStandardItem*> row;
        for (int c = 0; c < m_model->columnCount(); ++c) row << new QStandardItem();
        row.first()->setData(QVariant(), kKeyRole);
        m_model->appendRow(row);
    }
    if (m_dataSet && m_dataSet->active()) {
        const data::Field* key = m_dataSet->findField(m_keyField);
        QList<const data::Field*> fields;
        for (const QString& f : m_listFields) fields << m_dataSet->findField(f);
        const int n = m_dataSet->recordCount();
        for (int r = 0; key && r < n; ++r) {
            QList<QStandardItem*> row;
            for (const data::Field* f : fields) {
                auto* item = new QStandardItem(f ? m_dataSet->displayTextAt(r, f) : QString());
                item->setEditable(false);
                row << item;
            }
            if (row.isEmpty()) row << new QStandardItem();
            row.first()->setData(m_dataSet->valueAt(r, key), kKeyRole);
            m_model->appendRow(row);
        }
    }
    m_view->header()->setVisible(m_listFields.size() > 1);
    for (int c = 0; c < m_model->columnCount(); ++c) m_view->resizeColumnToContents(c);
    showKey();
}

int LookupCombo::rowOfKey(const QVariant& key) const {
    if (key.isNull()) return m_allowEmpty ? 0 : -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QVariant v = m_model->item(r, 0)->data(kKeyRole);
        if (!v.isNull() && v == key) return r;
        // Keys read as different integer types still compare by value.
        if (!v.isNull() && v.canConvert<qlonglong>() && key.canConvert<qlonglong>() &&
            v.typeId() != QMetaType::QString && v.toLongLong() == key.toLongLong())
            return r;
    }
    return -1;
}

void LookupCombo::showKey() {
    const QSignalBlocker block(this);
    setCurrentIndex(rowOfKey(m_key));
}

void LookupCombo::setKeyValue(const QVariant& key) {
    const QVariant k = key.isValid() && !key.isNull() ? key : QVariant();
    const bool changed = k.isNull() != m_key.isNull() || (!k.isNull() && k != m_key);
    m_key = k;
    showKey();
    if (changed) emit keyValueChanged(m_key);
}

QVariant LookupCombo::listValue(const QString& field) const {
    if (!m_dataSet || !m_dataSet->active() || m_key.isNull()) return {};
    const data::Field* key = m_dataSet->findField(m_keyField);
    const data::Field* f = m_dataSet->findField(field);
    if (!key || !f) return {};
    const int n = m_dataSet->recordCount();
    for (int r = 0; r < n; ++r) {
        const QVariant v = m_dataSet->valueAt(r, key);
        if (v == m_key || (!v.isNull() && v.toLongLong() == m_key.toLongLong() &&
                           v.typeId() != QMetaType::QString))
            return m_dataSet->valueAt(r, f);
    }
    return {};
}

void LookupCombo::onActivated(int index) {
    const QVariant key = index >= 0 && index < m_model->rowCount()
                             ? m_model->item(index, 0)->data(kKeyRole)
                             : QVariant();
    setKeyValue(key);
}

void LookupCombo::setButtonWidth(int px) { setDropDownButtonWidth(this, px); }

void LookupCombo::showPopup() {
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) width += m_view->columnWidth(c) + 8;
    m_view->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}

void LookupCombo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        clearKey();
        return;
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace tavro::widgets
