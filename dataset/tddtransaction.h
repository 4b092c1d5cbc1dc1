#pragma once
// TDDTransaction: a group of table datasets whose changes are collected locally and written
// together, in one database transaction, by DELETE/INSERT/UPDATE statements the group writes
// from the tracked changes. Members are posted, cancelled, opened and closed as a unit, masters
// before details, in joining order. The group does not own its members.
#include <QList>
#include <QString>

namespace tavro::dataset {

class TDDSet;

class TDDTransaction {
  public:
    TDDTransaction() = default;
    ~TDDTransaction();
    TDDTransaction(const TDDTransaction&) = delete;
    TDDTransaction& operator=(const TDDTransaction&) = delete;

    // Members collect changes (batch-optimistic locking) and write them only at Post.
    bool CachedUpdates() const { return FCachedUpdates; }
    void setCachedUpdates(bool on);
    // No member may be inserted into, edited or deleted from; Post, Cancel and the change
    // questions do nothing.
    bool ReadOnly() const { return FReadOnly; }
    void setReadOnly(bool on) { FReadOnly = on; }

    int DatasetCount() const { return int(FDataSets.size()); }
    TDDSet* dataSet(int i) const { return FDataSets.at(i); }

    // Appends a dataset unless it is a member already (datasets join through seteTransaction).
    void AddDataSet(TDDSet* dataSet);
    // Removes a member; nothing when it is none.
    void RemoveDataSet(TDDSet* dataSet);
    // First member whose name equals `name` exactly (letter case counts); nullptr when none.
    TDDSet* FindDataSet(const QString& name) const;

    // Opens the members, masters first; members without a table or command are skipped, and a
    // member that cannot be opened is left closed.
    void Open();
    void Close();
    // Posts every member; with cached updates writes every change in one transaction on the
    // first member's connection. On failure everything is rolled back, every member keeps its
    // local changes (a second Post repeats the whole write) and the error passes on. True when
    // the post completed; false for a read-only group.
    bool Post();
    // Discards every change of every member. Always false.
    bool Cancel();
    bool HasChanges() const;
    bool HasUncommittedChanges() const;

  private:
    void openMember(TDDSet* ds, QList<TDDSet*>& seen);
    void writeMember(TDDSet* ds, QList<TDDSet*>& written);

    bool FCachedUpdates = false;
    bool FReadOnly = false;
    QList<TDDSet*> FDataSets;
};

}  // namespace tavro::dataset
