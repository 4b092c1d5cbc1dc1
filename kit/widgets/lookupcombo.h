#pragma once
// LookupCombo: a choice from the rows of a dataset. It holds a key value (of the key field), shows
// the first list field of the chosen row and drops down a table of every list field under its
// caption. The key may stay empty: with allowEmpty the list starts with an empty row, and Delete
// or Backspace clears the choice. A key that is not in the list is kept (and shown empty), as the
// caller set it. The list follows the dataset through a data source: re-opened or changed rows
// are read again, and an empty or closed dataset gives an empty list.
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;
class QTreeView;

namespace tavro::data {
class DataSet;
class DataSource;
}  // namespace tavro::data

namespace tavro::widgets {

class LookupCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;

    // The rows of `dataSet` (not owned); `captions` head the list fields in the drop-down
    // (the field names when empty).
    void setListSource(data::DataSet* dataSet, const QString& keyField,
                       const QStringList& listFields, const QStringList& captions = {});
    void setAllowEmpty(bool on);
    // Reads the rows again (done by itself when the dataset tells it changed).
    void reload();

    // The chosen key; a null QVariant when nothing is chosen.
    QVariant keyValue() const { return m_key; }
    bool hasKey() const { return !m_key.isNull(); }
    // Chooses the row of `key` (a null QVariant clears); emits keyValueChanged when it changed.
    void setKeyValue(const QVariant& key);
    void clearKey() { setKeyValue({}); }
    // Value of `field` in the chosen row; null when none is chosen or the key is not listed.
    QVariant listValue(const QString& field) const;

    // Width of the drop-down button (pixels).
    void setButtonWidth(int px);

    void showPopup() override;

  signals:
    void keyValueChanged(const QVariant& key);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onActivated(int index);
    int rowOfKey(const QVariant& key) const;
    void showKey();

    QStandardItemModel* m_model;
    QTreeView* m_view;
    data::DataSet* m_dataSet = nullptr;
    QPointer<data::DataSource> m_source;
    QString m_keyField;
    QStringList m_listFields;
    QStringList m_captions;
    QVariant m_key;
    bool m_allowEmpty = false;
};

}  // namespace tavro::widgets
