#pragma once
// TDDSet: the table dataset. It writes its own SELECT from declarative settings (table, filter
// parts, order, row limit, columns, lock and index hints) and adds record rules around the
// open/insert/edit/post/delete cycle of SqlDataSet: key numbers from the server counter, column
// defaults from the catalogue, post-time normalisation of empty values, master-detail link
// values, branch and audit stamps, update-kind guards (silent aborts), scroll-event suppression,
// and the change tracking its transaction group (TDDTransaction) writes from.
//
// The settings are SQL fragments composed by the program's own code; values from outside input
// reach the statement only as named parameters the fragments refer to (setParam).
//
// Operator values of the connection (operatorvalues.h) switch on branch and audit stamps, the
// change log and message translation; the system's own connections carry none.
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

#include "dataset/operatorvalues.h"
#include "dataset/tddsql.h"
#include "kit/data/sqldataset.h"

namespace tavro::dataset {

class TDDTransaction;

class TDDSet : public tavro::data::SqlDataSet {
  public:
    explicit TDDSet(tavro::sql::Connection* connection = nullptr);
    ~TDDSet() override;

    // ---- Settings, in declaration order
    QString eTableName;
    TDDFilterOptions eFilterOptions;
    QString eMasterDetayFilter;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    bool eNotUseWithNoLock = false;
    QString eForceIndexName;
    TDDUpdateKinds eAllowedUpdateKinds =
        TDDUpdateKind::ukModify | TDDUpdateKind::ukInsert | TDDUpdateKind::ukDelete;
    TDDTransaction* eTransaction() const { return m_transaction; }
    // Leaves the previous group, joins `t` (nullptr: none).
    void seteTransaction(TDDTransaction* t);
    bool eInitDefaultValues = false;
    bool eEmptyStringsToNull = true;

    // The settings as the SELECT generator takes them.
    SelectSettings selectSettings() const;

    // ---- Operations
    // Closes; clears the command text when eFilter and eTableName are set and eNotClrCT is off;
    // opens. Whether the dataset is open afterwards (an error while opening passes on).
    bool CloseOpen();
    // Close and open with controls frozen, returning to the same row (by its first field's
    // value, else by record number).
    void RefreshWithoutBlink();
    // Re-reads the current row from the server.
    void RefreshRecord();
    // Inserts a copy of the current row, left in insert state for the caller to post.
    bool Clone();
    // Next key of the dataset's table and first field, from the server counter SPREADID2.
    int SayacBul();
    // Reads column defaults from the catalogue, once (only while eInitDefaultValues is on).
    void InitDefaultValues();
    bool HasChanges() const;
    bool HasUncommittedChanges() const;
    // Row key of the current row: the bookmark's own identity, unique for the dataset's life.
    qint64 GetBookmarkValue() const;
    void DisableScrollEvents() { ++FDisableScrollEvents; }
    void EnableScrollEvents() {
        if (FDisableScrollEvents > 0) --FDisableScrollEvents;
    }
    int scrollEventsDisabled() const { return FDisableScrollEvents; }
    QString TableNameFind() const;

    // ---- Table repair and diagnostics
    // Opens and widens columns; when opening fails, adds the missing columns and opens (false).
    bool OpenFix();
    // Widens database columns that are narrower than the fields declare, then opens.
    bool ModifyTable();
    // Adds the declared fields missing from the table, then opens.
    bool AlterTable();
    // Names the values that would not fit their columns; the lines also go to the diagnostics
    // sink when one is set.
    QStringList CheckForInvalidData();
    // Translates a message through LANGSENT/LANGSENTD when the operator's language is not "TR".
    QString DDSetExcStr(const QString& message);

    // ---- Application hooks
    // The default connection for datasets that name none (the application registers it).
    // Throwing AppError means the lookup failed.
    static void setDefaultConnectionLookup(std::function<tavro::sql::Connection*()> lookup);
    // Where CheckForInvalidData writes its lines (the main window's SQL text area).
    static void setDiagnosticsSink(std::function<void(const QString&)> sink);

    // ---- Change state, read by the transaction group and tests
    const QList<QVariant>& deletedRecords() const { return FDeletedRecords; }
    const QList<tavro::data::Bookmark>& insertedRecords() const { return FInsertedRecords; }
    const QList<tavro::data::Bookmark>& updatedRecords() const { return FUpdatedRecords; }
    // Changed field names of a row key, "" when none.
    QString modifiedFields(qint64 rowKey) const { return FModifiedFields.value(rowKey); }
    OperatorValues operatorValues() const;

    // Do-operations.
    void DoAfterCancel() override;
    void DoAfterClose() override;
    void DoAfterDelete() override;
    void DoAfterEdit() override;
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoAfterScroll() override;
    void DoBeforeCancel() override;
    void DoBeforeDelete() override;
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    void DoBeforeScroll() override;
    void DoOnNewRecord() override;
    void SetFiltered(bool on) override;
    void SetFilter(const QString& text) override;

  protected:
    void internalPost(tavro::data::RecordBuffer& buffer, bool inserting) override;
    void internalDelete(tavro::data::RecordBuffer& row) override;

  private:
    friend class TDDTransaction;

    bool groupReadOnly() const;
    bool tracksGroupChanges() const;
    void useDefaultConnection(bool raise);
    void applyDefaultsAtNewRecord();
    void linkMasterValue();
    void stampBranchAndAudit();
    void normaliseValues();
    void collectModifiedFields();
    bool keyFieldQualifies(const tavro::data::Field* f) const;
    void clearChangeLists();
    void applyCatalogDefaults();

    // Change log (tddsetlog.cpp).
    struct LogRow {
        QString islem, table, kayitNo, degisiklik, icerik;
    };
    std::optional<LogRow> editLogRow();
    std::optional<LogRow> deleteLogRow();
    void writeLogRow(const LogRow& row);

    // Group write (tddsetgroup.cpp), on the member's connection.
    void writeGroupChanges();
    void refreshWrittenRows();
    void acceptWrittenChanges();
    void restorePendingLists();

    TDDTransaction* m_transaction = nullptr;
    // Column defaults read from the catalogue (field name, default expression): read once, set
    // again after every open, as a reopen renews the fields' declarations.
    QList<std::pair<QString, QString>> m_catalogDefaults;

    QList<QVariant> FDeletedRecords;
    QList<tavro::data::Bookmark> FInsertedRecords;
    QList<tavro::data::Bookmark> FUpdatedRecords;
    QList<QVariant> FDelRecords;
    QList<tavro::data::Bookmark> FInsRecords;
    QList<tavro::data::Bookmark> FUpdRecords;
    tavro::data::Bookmark FLastPostBookmark;
    std::optional<QStringList> Fmdfields;
    QHash<qint64, QString> FModifiedFields;
    bool FIsNewRow = false;
    int FDisableScrollEvents = 0;
    std::optional<QVariant> FDeleteRecId;
    tavro::data::Bookmark FDeleteRecBM;
    std::optional<LogRow> m_pendingLog;  // written once the post or delete went through
};

}  // namespace tavro::dataset
