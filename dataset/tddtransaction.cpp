/*
 * Runs a group of datasets as one unit, keeping a list of members it does not own while each
 * member points back at its group. Opening and posting climb from a member to its masters first,
 * with guards against master-detail loops. With cached updates, Post first settles open edits
 * locally, then has each changed member write its tracked changes inside one database transaction.
 * Only after the commit are rows read again and the change state emptied; a failure rolls back and
 * restores the members' pending lists.
 */
#include "dataset/tddtransaction.h"

#include "dataset/tddset.h"

namespace tavro::dataset {

using namespace tavro::data;

TDDTransaction::~TDDTransaction() {
    // Members that are still here must not point at a group that is gone.
    const QList<TDDSet*> members = FDataSets;
    FDataSets.clear();
    // The pointer is set directly, so no member calls back into the group while it is being
    // destroyed.
    for (TDDSet* ds : members) ds->m_transaction = nullptr;
}

// Earlier lock types are not remembered: switching on and off again leaves the members at
// Optimistic.
void TDDTransaction::setCachedUpdates(bool on) {
    if (on == FCachedUpdates) return;
    FCachedUpdates = on;
    for (TDDSet* ds : std::as_const(FDataSets)) {
        if (on && ds->lockType() != LockType::BatchOptimistic)
            ds->setLockType(LockType::BatchOptimistic);
        else if (!on && ds->lockType() == LockType::BatchOptimistic)
            ds->setLockType(LockType::Optimistic);
    }
}

void TDDTransaction::AddDataSet(TDDSet* ds) {
    if (!ds || FDataSets.contains(ds)) return;
    FDataSets.append(ds);
    if (FCachedUpdates) ds->setLockType(LockType::BatchOptimistic);
    if (ds->m_transaction != this) ds->m_transaction = this;
}

// Only the list changes here; the dataset's own group pointer and lock type are the caller's to
// reset.
void TDDTransaction::RemoveDataSet(TDDSet* ds) { FDataSets.removeAll(ds); }

TDDSet* TDDTransaction::FindDataSet(const QString& name) const {
    for (TDDSet* ds : FDataSets)
        if (ds->name() == name) return ds;
    return nullptr;
}

void TDDTransaction::openMember(TDDSet* ds, QList<TDDSet*>& seen) {
    if (seen.contains(ds)) return;  // a master-detail loop opens nothing twice
    seen.append(ds);
    if (DataSet* m = ds->master(); m && !m->active()) {
        // A master that is a table dataset goes through the same checks, even when it is not a
        // member itself.
        if (auto* master = dynamic_cast<TDDSet*>(m)) {
            openMember(master, seen);
        } else {
            try {
                m->open();
            } catch (...) {
            }
        }
    }
    if (ds->active()) return;
    if (ds->eNotClrCT && ds->commandText().isEmpty()) return;
    if (ds->eTableName.trimmed().isEmpty()) return;
    try {
        ds->open();
    } catch (...) {
        // A member that cannot be opened stays closed; the others open.
    }
}

void TDDTransaction::Open() {
    QList<TDDSet*> seen;
    for (TDDSet* ds : std::as_const(FDataSets)) openMember(ds, seen);
}

void TDDTransaction::Close() {
    for (TDDSet* ds : std::as_const(FDataSets)) ds->close();
}

namespace {
// Posts the master chain first, each master before its detail.
void postChain(DataSet* ds, int depth = 0) {
    // The depth limit ends a master-detail loop. Posting happens on the way back, so the topmost
    // master goes first.
    if (!ds || depth > 32) return;
    postChain(ds->master(), depth + 1);
    if (ds->isEditing()) ds->post();
}
}  // namespace

void TDDTransaction::writeMember(TDDSet* ds, QList<TDDSet*>& written) {
    if (written.contains(ds)) return;
    // Marked before climbing to the master, so a loop ends and no member writes twice.
    written.append(ds);
    if (auto* master = dynamic_cast<TDDSet*>(ds->master());
        master && FDataSets.contains(master) && master->HasUncommittedChanges())
        writeMember(master, written);
    if (ds->HasUncommittedChanges()) ds->writeGroupChanges();
}

bool TDDTransaction::Post() {
    if (FReadOnly) return false;
    // These posts run before the try, so an error here leaves with no transaction begun by this
    // method.
    for (TDDSet* ds : std::as_const(FDataSets)) postChain(ds);
    if (!FCachedUpdates || FDataSets.isEmpty()) return true;

    tavro::sql::Connection* c = FDataSets.first()->connection();
    try {
        // A transaction already open on the connection is joined, and the commit or rollback below
        // ends it too.
        if (c && !c->inTransaction()) c->beginTransaction();
        QList<TDDSet*> written;
        for (TDDSet* ds : std::as_const(FDataSets)) writeMember(ds, written);
        if (c && c->inTransaction()) c->commit();
    } catch (...) {
        if (c && c->inTransaction()) {
            // A failing rollback is swallowed so that the error passed on is the one that stopped
            // the write.
            try {
                c->rollback();
            } catch (...) {
            }
        }
        for (TDDSet* ds : std::as_const(FDataSets)) ds->restorePendingLists();
        throw;
    }
    // Written and committed: rows show what the database holds, the change state empties.
    for (TDDSet* ds : std::as_const(FDataSets)) {
        ds->disableControls();
        try {
            ds->refreshWrittenRows();
        } catch (...) {
            // The write is committed; a row that cannot be read again keeps its posted values.
        }
        // Done even when the re-read failed: the changes are committed and must not be written
        // again by the next Post.
        ds->acceptWrittenChanges();
        ds->enableControls();
    }
    return true;
}

bool TDDTransaction::Cancel() {
    if (FReadOnly) return false;
    for (TDDSet* ds : std::as_const(FDataSets)) {
        if (!ds->active()) continue;
        ds->disableControls();
        // A member still in edit is closed and stays closed, so the second loop passes over it.
        if (ds->isEditing()) ds->close();
        ds->clearChangeLists();
        ds->enableControls();
    }
    for (TDDSet* ds : std::as_const(FDataSets)) {
        if (!ds->active()) continue;
        ds->disableControls();
        ds->cancelBatch();
        ds->enableControls();
    }
    return false;
}

bool TDDTransaction::HasChanges() const {
    if (FReadOnly) return false;
    for (const TDDSet* ds : FDataSets)
        if (ds->HasChanges()) return true;
    return false;
}

bool TDDTransaction::HasUncommittedChanges() const {
    if (FReadOnly) return false;
    for (const TDDSet* ds : FDataSets)
        if (ds->HasUncommittedChanges()) return true;
    return false;
}

}  // namespace tavro::dataset
