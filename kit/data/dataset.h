#pragma once
// DataSet: the record-set model the windows are written against.
//
// A dataset holds its rows in memory (the results of this client are small) and shows them
// through a cursor: open/close, first/next/prior/last with bof/eof, recordCount/recNo, the edit
// cycle insert/append/edit/post/cancel/deleteRecord, locate, bookmarks, a filter, master-detail
// through a DataSource, and the classic Before/After hooks.
//
// Subclasses are the stores: MemTable keeps rows only in memory, SqlDataSet reads a statement
// and writes posts back to the database. A store implements internalOpen (create fields, load
// rows) and, when it writes somewhere, internalPost/internalDelete; when these throw, the dataset
// stays in its edit or insert state with the user's values and the error passes on.
//
// Hooks. The windows assign handlers by name (`q.BeforePost = [this](DataSet&) {...};`). Each
// hook is fired by a virtual Do-operation that a subclass may override (calling the base to keep
// the handler). Order of one operation, as the windows rely on it:
//   open:    BeforeOpen, (rows read), AfterOpen, AfterScroll (when there are rows)
//   close:   BeforeClose, AfterClose (pending edits are discarded)
//   insert:  BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   edit:    BeforeEdit, AfterEdit
//   post:    BeforePost, (required fields checked, row written), AfterPost
//   cancel:  BeforeCancel, AfterCancel
//   delete:  BeforeDelete, BeforeScroll, (row removed), AfterDelete, AfterScroll
//   moving:  BeforeScroll, AfterScroll (AfterScroll only when the cursor moved)
// Throwing Abort (or any error) from a Before-hook stops the operation with nothing changed.
// Moving, inserting or closing while in edit/insert first posts the row when it was modified and
// cancels it otherwise (checkBrowseMode).
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "kit/data/field.h"

namespace tavro::data {

class ColumnValues;
class DataSource;
class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
enum class FilterOption { CaseInsensitive = 0x1, NoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)

// What changed, as a dataset tells its data sources.
enum class DataEvent {
    DataSetChange,  // rows, order or fields changed: controls re-read everything
    RecordChange,   // values of the current record changed (field given, or all)
    RowChange,      // one posted row changed in place (row index given)
    Scroll,         // the cursor moved
    StateChange     // state or active flag changed
};

// A stable identity of a row: stays valid while other rows are inserted, deleted, filtered or
// re-sorted around it; invalid once its row is deleted. Opening numbers the rows afresh in read
// order, so a bookmark taken before a close and open finds the row at the same place (what a
// refresh that keeps the position relies on).
struct Bookmark {
    quint64 id = 0;
    bool isValid() const { return id != 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

enum class RowStatus { Unchanged, Modified, Inserted, Deleted };

// One row as a store holds it.
struct RecordBuffer {
    quint64 id = 0;
    QVariantList values;    // one slot per field, calculated and lookup fields included
    QVariantList original;  // values as the store last wrote/read them; empty: same as `values`
    RowStatus status = RowStatus::Unchanged;
    bool calcValid = false;

    const QVariant& originalValue(int i) const {
        return original.isEmpty() ? values[i] : original[i];
    }
};

class DataSet {
  public:
    using Hook = std::function<void(DataSet&)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // Component name ("qL", "TSepet"), used in messages and by groups that find members by name.
    const QString& name() const { return m_name; }
    void setName(const QString& n) { m_name = n; }
    // How messages name the dataset: "'qL' veri kümesi", or "Veri kümesi" when unnamed.
    QString displayName() const;

    // ---- Fields
    // Declared fields: created at open. Stores add the fields of their result to these.
    QList<FieldDef>& fieldDefs() { return m_fieldDefs; }
    const QList<FieldDef>& fieldDefs() const { return m_fieldDefs; }
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int i) const { return m_fields.at(size_t(i)).get(); }
    // nullptr when absent; names compare without regard to letter case.
    Field* findField(QStringView name) const;
    // Throws AppError "'<name>' alanı bulunamadı." when absent.
    Field* fieldByName(QStringView name) const;
    int fieldIndex(QStringView name) const;
    QStringList fieldNames() const;

    // ---- State
    DataSetState state() const { return m_state; }
    bool active() const { return m_state != DataSetState::Inactive; }
    bool isEditing() const {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }
    // True after a field was written in the current edit or insert.
    bool modified() const { return m_modified; }
    // For code that filled the edit buffer itself (a group re-reading written rows).
    void setModified(bool on) { m_modified = on && isEditing(); }
    bool isEmpty() const;
    // Whether insert, edit and delete are allowed at all (read-only stores say no).
    virtual bool canModify() const { return true; }

    // ---- Open and close
    void open();
    void close();
    void setActive(bool on) { on ? open() : close(); }
    // Re-reads the rows from the store, keeping the cursor on the same record number.
    void refresh();

    // ---- Navigation
    void first();
    void last();
    void next();
    void prior();
    // Moves by `distance` records; returns how far it moved.
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recordCount() const;
    // 1-based number of the current record; 0 when there is none (empty, inactive, or a new row
    // that is not posted yet).
    int recNo() const;
    // The number of the record OnCalcFields is calculating (1-based, 0 for a row not posted
    // yet); recNo() when no record is being calculated.
    int calcRecNo() const;
    void setRecNo(int n);

    // ---- Editing
    // Inserts a new row before the current one (at its sorted place once posted when the store
    // keeps an order); append adds it at the end.
    void insert();
    void append();
    // Edit on an empty dataset inserts, as controls expect.
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Leaves edit/insert: posts when modified, cancels otherwise.
    void checkBrowseMode();
    // Appends a row with `values` given in field order and posts it.
    void appendRecord(const QVariantList& values);

    // ---- Finding
    // Moves to the first visible row whose `fields` (names separated by ';') equal `values` (one
    // value, or a QVariantList for several fields). Returns false, not moving, when none.
    bool locate(const QString& fields, const QVariant& values, LocateOptions options = {});
    // The same without moving: the 0-based row number, or -1.
    int findRow(const QString& fields, const QVariant& values, LocateOptions options = {}) const;
    // The value(s) of `resultFields` in the row that `locate` would find, without moving; NULL
    // when none. Several result fields give a QVariantList.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues,
                    const QString& resultFields) const;

    // ---- Bookmarks
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    // Throws AppError "Kayıt bulunamadı." when the row no longer exists or is filtered out.
    void gotoBookmark(const Bookmark& b);
    // Bookmark of visible row `row` (0-based), for grids that keep selected rows; invalid when
    // out of range. rowOfBookmark is the way back: the row's 0-based number, or -1.
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(const Bookmark& b) const;

    // ---- Filter
    const QString& filter() const { return m_filterText; }
    bool filtered() const { return m_filtered; }
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions o);

    // Works out calculated and lookup fields of every row again (their handlers read values
    // from outside the row that changed) and tells the controls.
    void recalculate();

    // ---- Controls
    // Nested: controls follow again when every disable has been matched by an enable; they are
    // then told that everything changed.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- Master-detail
    // The detail follows the current row of the master source: rows whose `detailFields` equal
    // the master's `masterFields` (lists separated by ';') are shown; stores with parameters may
    // re-open instead (SqlDataSet). New detail rows get the master values.
    void setMasterSource(DataSource* source);
    DataSource* masterSource() const { return m_masterSource; }
    DataSet* master() const;
    void setMasterFields(const QString& f);
    const QString& masterFields() const { return m_masterFields; }
    void setDetailFields(const QString& f);
    const QString& detailFields() const { return m_detailFields; }

    // ---- Reading rows without moving the cursor (grids)
    // Value of `f` in visible row `row` (0-based). The row being edited reads its edit values.
    QVariant valueAt(int row, const Field* f) const;
    QString displayTextAt(int row, const Field* f) const;
    // The values of `f` in every visible row, read in place (no copy of each value): for loops
    // over all rows, such as totals.
    ColumnValues column(const Field* f) const;

    // ---- Hooks
    Hook BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Hook BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Hook BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Hook BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Hook OnNewRecord;
    // Fills calculated fields of the record being calculated (its fields read and write it).
    Hook OnCalcFields;
    // Return false to hide the record being filtered.
    std::function<bool(DataSet&)> OnFilterRecord;

    // Do-operations, in the classic order of the virtual table. Each fires its hook.
    virtual void DoAfterCancel();
    virtual void DoAfterClose();
    virtual void DoAfterDelete();
    virtual void DoAfterEdit();
    virtual void DoAfterInsert();
    virtual void DoAfterOpen();
    virtual void DoAfterPost();
    virtual void DoAfterScroll();
    virtual void DoBeforeCancel();
    virtual void DoBeforeDelete();
    virtual void DoBeforeEdit();
    virtual void DoBeforeInsert();
    virtual void DoBeforeOpen();
    virtual void DoBeforePost();
    virtual void DoBeforeScroll();
    virtual void DoOnNewRecord();
    // Switches filtering (the text and OnFilterRecord) on or off.
    virtual void SetFiltered(bool on);
    // Sets the filter text: "FIELD op literal" terms (=, <>, <, <=, >, >=, LIKE, IS [NOT] NULL)
    // joined by AND / OR, with NOT and parentheses; literals 'text', numbers, TRUE/FALSE. Throws
    // AppError for a text it cannot read, keeping the previous filter.
    virtual void SetFilter(const QString& text);
    // Not in the classic list, fired the same way.
    virtual void DoBeforeClose();
    virtual void DoOnCalcFields();

  protected:
    // ---- What a store implements
    // Creates the fields (createFields / addField) and loads the rows (appendRow).
    virtual void internalOpen() = 0;
    virtual void internalClose() {}
    // Writes a posted row. May complete `buffer` (keys the store assigned). Throws to refuse.
    virtual void internalPost(RecordBuffer& buffer, bool inserting) {}
    // Removes a row from the store. Throws to refuse.
    virtual void internalDelete(RecordBuffer& row) {}
    // Reloads the rows (refresh). The default closes and opens the store again.
    virtual void internalRefresh();
    // True while posted changes wait in memory for a batch write: rows keep their original
    // values and status, deleted rows stay (hidden) so the batch can write or undo them.
    virtual bool holdsPendingChanges() const { return false; }
    // Orders the visible rows (MemTable's index). The default keeps the store order.
    virtual void orderRows(std::vector<RecordBuffer*>& rows) const {}
    // True when orderRows sorts (posts then re-place the row).
    virtual bool ordersRows() const { return false; }
    // The master moved or changed. The default re-applies the detail condition.
    virtual void masterChanged();
    // Finds the first visible row matching; stores with an index may search faster.
    virtual int seekRow(const QList<int>& fields, const QVariantList& values,
                        LocateOptions options) const;

    // ---- Helpers for stores
    Field* addField(const FieldDef& def);
    Field* addField(FieldDef&& def);
    // Creates a field for every declaration in fieldDefs() of the given kinds.
    void createFields(bool dataFields = true, bool otherFields = true);
    void destroyFields();
    // Opening again: fields added by name reuse the Field objects of the last open, so pointers
    // the windows keep stay valid. Call around the store's field creation.
    void beginFieldRebuild();
    void endFieldRebuild();
    // Adds a loaded row; `values` holds the data fields in field order (calculated slots are
    // added). Only while opening or refreshing.
    RecordBuffer& appendRow(QVariantList values);
    // A loaded value in the field's own type where it converts (values the store gave in
    // another type stay as they are rather than being lost).
    static QVariant loadValue(const Field& f, const QVariant& v);
    void clearRows();
    std::vector<std::unique_ptr<RecordBuffer>>& storage() { return m_rows; }
    const std::vector<RecordBuffer*>& view() const { return m_view; }
    // Rebuilds the visible rows (filter, detail condition, order) and tells the controls. The
    // cursor stays on its row while it is visible (or goes to the first row with `toFirst`);
    // BeforeScroll/AfterScroll fire around it when browsing.
    void viewChanged(bool toFirst = false);
    // Rebuilds the visible rows only (no cursor change, no notification).
    void rebuildView();
    // The record field access reads: the one being calculated or filtered, the edit buffer, or
    // the current row. nullptr when there is none.
    RecordBuffer* activeBuffer() const;
    RecordBuffer* currentRow() const;
    void dataEvent(DataEvent e, Field* f = nullptr, int row = -1);
    bool hasCalcFields() const { return m_hasCalc; }
    // Ensures the calculated slots of `buf` are filled.
    void calculate(RecordBuffer& buf) const;
    // Puts the cursor on `row` when visible, else on visible row `fallback` (clamped).
    void placeCursorOn(const RecordBuffer* row, int fallback);
    // Throw AppError when closed / when the store refuses changes.
    void checkActive() const;
    void checkCanModify() const;
    // Whether a row passes filter and detail condition.
    bool rowVisible(RecordBuffer& buf) const;

  private:
    friend class ColumnValues;
    friend class Field;
    friend class DataSource;

    void setFieldValue(Field& f, const QVariant& v);
    void beginInsertAppend(bool append);
    void setState(DataSetState s);
    // No filter, detail condition or order: the view is the store order, kept in step by posts
    // and deletes without a rebuild.
    bool plainView() const;
    int viewIndexOf(const RecordBuffer* row) const;
    int storageIndexOf(const RecordBuffer* row) const;
    void copyMasterValues();
    void onMasterEvent(DataEvent e, Field* f);
    bool matches(RecordBuffer& buf, const QList<int>& fields, const QVariantList& values,
                 LocateOptions options) const;
    QVariantList masterValues() const;

    QString m_name;
    QList<FieldDef> m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Field>> m_retiredFields;  // reused by name while re-opening
    size_t m_retiredNext = 0;                             // where the next search begins
    std::vector<std::unique_ptr<RecordBuffer>> m_rows;    // store order
    std::vector<RecordBuffer*> m_view;                    // visible rows, shown order
    std::unique_ptr<RecordBuffer> m_edit;                 // row under edit or insert
    RecordBuffer* m_editSource = nullptr;                 // the row being edited
    int m_insertBefore = -1;                              // storage index for insert, -1 appends
    mutable RecordBuffer* m_calcBuffer = nullptr;
    mutable RecordBuffer* m_filterBuffer = nullptr;
    quint64 m_nextId = 1;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_hasCalc = false;
    DataSetState m_state = DataSetState::Inactive;

    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    FilterOptions m_filterOptions;

    int m_disableCount = 0;
    bool m_eventPending = false;
    DataSetState m_stateAtDisable = DataSetState::Inactive;
    std::vector<DataSource*> m_sources;

    DataSource* m_masterSource = nullptr;
    QString m_masterFields;
    QString m_detailFields;
    mutable QVariantList m_masterKey;  // master values while the view is rebuilt
    mutable bool m_masterKeyValid = false;
};

// One field's values in the visible rows of a dataset, in shown order, read as valueAt reads
// them (the row under edit gives its edit values; calculated and lookup values are worked out)
// but by reference. It reads the dataset's rows as they are at each call, so it stays usable
// while the dataset changes; a reference it gave is good until the next change of that row or
// of the rows (write, post, cancel, delete, filter, close). The dataset and the field must
// outlive it.
class ColumnValues {
  public:
    ColumnValues(const DataSet* ds, const Field* f) : m_ds(ds), m_field(f) {}

    int size() const { return m_ds && m_field ? int(m_ds->m_view.size()) : 0; }
    // NULL (a null QVariant) for a row out of range.
    const QVariant& operator[](int row) const {
        if (row < 0 || row >= size()) return nullValue();
        RecordBuffer* b = m_ds->m_view[size_t(row)];
        if (b == m_ds->m_editSource && m_ds->m_edit) b = m_ds->m_edit.get();
        if (!m_field->isData()) m_ds->calculate(*b);
        return b->values.at(m_field->index());
    }
    // The field's typed reads of row `row` (NULL reads as 0; AppError as Field throws it).
    double asFloat(int row) const { return m_field->floatOf((*this)[row]); }
    qint64 asLargeInt(int row) const { return m_field->largeIntOf((*this)[row]); }
    int asInteger(int row) const { return m_field->integerOf((*this)[row]); }

  private:
    static const QVariant& nullValue();
    const DataSet* m_ds;
    const Field* m_field;
};

inline ColumnValues DataSet::column(const Field* f) const { return ColumnValues(this, f); }

// Every read of a field's value passes here.
inline RecordBuffer* DataSet::currentRow() const {
    if (m_cur < 0 || m_cur >= int(m_view.size())) return nullptr;
    return m_view[size_t(m_cur)];
}

inline RecordBuffer* DataSet::activeBuffer() const {
    if (m_calcBuffer) return m_calcBuffer;
    if (m_filterBuffer) return m_filterBuffer;
    if (m_edit) return m_edit.get();
    return currentRow();
}

}  // namespace tavro::data

Q_DECLARE_OPERATORS_FOR_FLAGS(tavro::data::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(tavro::data::FilterOptions)
