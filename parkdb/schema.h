#pragma once
// DDL of the three embedded databases and the hooks every handle needs (collations).
//
// Tables of our own design (the booth never names them; the routines read and write them):
//
//   PORTAL_USER      login accounts of the portal
//     ID INTEGER PK AUTOINCREMENT, PORTALID INT, EMAIL NVARCHAR(100) (unique per portal, letter
//     case ignored), PASSWORDHASH NVARCHAR(200) (parkdb::hashPassword form, never clear text),
//     NAME NVARCHAR(101) (shown as the user name), STDUSERID INT (-> STDUSER.ID; a missing
//     STDUSER row means level 0), ISCORP BIT, ISDISABLED BIT, ISDELETED BIT,
//     CREATEDATE DATETIME, LASTLOGIN DATETIME.
//   STDCONFIG        program-wide settings read by SP_READSTDCONFIG
//     ID INTEGER PK AUTOINCREMENT, PROGNAME NVARCHAR(50), SECTIONSTR NVARCHAR(250),
//     KEYSTR NVARCHAR(250), VALUESTR NVARCHAR(4000); unique (PROGNAME, SECTIONSTR, KEYSTR),
//     letter case ignored.
//   PORTAL_CONFIG    portal-wide settings read by SP_READPORTALCONFIG
//     ID INTEGER PK AUTOINCREMENT, PORTALID INT, KEYSTR NVARCHAR(250), VALUESTR NVARCHAR(4000);
//     unique (PORTALID, KEYSTR), letter case ignored.
//
// Columns added to platform tables where the booth leaves the detail to the platform:
//
//   PACKAGETOUR_EXCURSIONRATES  one price row per price template, product and validity range
//     ID INTEGER PK AUTOINCREMENT, PORTALID INT, PORTALSELLERID INT (the price template, a
//     PORTAL_SELLER row; NULL = the park's own booth prices, used when no agency is chosen),
//     PACKAGETOURID INT, MARKETID INT (HOTEL_MARKET.ID; NULL = every market),
//     TICKETTYPEID INT (NULL = every ticket type), CAMPAIGNID INT (NULL = no campaign; a row
//     with the campaign wins over the plain row), VALIDFROM DATE, VALIDTO DATE (visit date
//     range, NULL = open), CURRENCY NVARCHAR(3) ("TRY"), ADULTPRICE, CHILDPRICE, BABYPRICE,
//     SP1PRICE (disabled/elderly), SP2PRICE (guide) FLOAT (price of one person; NULL = that
//     person type is not sold), BOOTHENABLED BIT, ISDELETED BIT.
//     The most specific matching row wins (campaign, ticket type, market set beat NULL).
//   PORTAL_SELLER: COMMISSIONRATE FLOAT (agency commission in percent of the price,
//     AGENCY_COMMISSION = PRICE * COMMISSIONRATE / 100), ISPRICETEMPLATE BIT.
//   PORTAL_SELLER_GROUP: ID INTEGER PK, NAME.
//   PACKAGETOUR: TICKETTYPEID INT (ticket type the product sells, e.g. 4925 -> 89),
//     DEFAULTINCOMETYPE SMALLINT, ISDELETED BIT.
//   PACKAGETOUR_CAMPAIGN: MAXPAX, MINPAX INT (person limits; MAXPAX lives here only, so the
//     unqualified MAXPAX of the booth's campaign lookup is not ambiguous), DISCOUNTPERCENT FLOAT.
//   PACKAGETOUR_CAMPAIGN_CODE: USEDDATE DATETIME, USEDRESID BIGINT.
//   PORTAL_SESSION: ID UNIQUEIDENTIFIER (stored "{...}"), PORTALID, PORTALUSERID, USERID
//     (STDUSER.ID), PORTALSELLERID, CREATEDATE, LASTACCESS.
//   STDUSER: ID INTEGER PK, ADMINLEVEL INT, FULLNAME NVARCHAR(101), FIRSTNAME, LASTNAME
//     NVARCHAR(50), EMAIL NVARCHAR(100), ISDISABLED BIT.
//   HOTEL_MARKET: ID INTEGER PK, MARKET NVARCHAR(50), ISDOMESTIC BIT.
//   PACKAGETOUR_RESERVATION: SALETOTAL FLOAT (@SALETOTAL; TOTAL is generated from it),
//     CHARGED_AMOUNT FLOAT, CAMPAIGNID, MARKETID, TCCITIZEN BIT, SESSIONID UNIQUEIDENTIFIER,
//     CAMPAIGNCODE NVARCHAR(50), FORDATE DATETIME, BABY, SP1, SP2 INT, HTID INT, KKARTNO
//     NVARCHAR(25). CREATIONDATE is the sale's calendar day ("yyyy-MM-dd", DATE), CREATION_DATE
//     the sale's time; the completion writes both.
//   PACKAGETOUR_RESERVATION_GUEST: AUTHOR NVARCHAR(100), PERSON_TOTAL_AMOUNT FLOAT,
//     PERSON_AMOUNT FLOAT, CREATION_DATE DATETIME.
//
// Value forms: date-times "yyyy-MM-dd HH:mm:ss.zzz", dates "yyyy-MM-dd" (also
// STDEXCHANGERATES.DATE), GUIDs "{XXXXXXXX-...}". The database fills CREATION_DATE and
// CREATEDATE by default with SQLite's local time; routines that must follow the program clock
// (tests set it) write these stamps themselves.
//
// Comparisons behave as on the platform's SQL Server:
//   - UNIQUEIDENTIFIER columns collate GUID: braces and letter case are ignored.
//   - text columns collate TURKISH_CI_AS (the platform's Turkish case-insensitive collation:
//     i/İ and ı/I, Ç after C, ...); login e-mails and setting keys, which are ASCII names typed
//     in any case, collate NOCASE.
//   - DATETIME and DATE columns collate DATETIME: a missing time part counts as 00:00:00.000,
//     so "VALIDEND = 'yyyy-mm-dd'" finds midnight values and BETWEEN takes whole days.
//   - integer, bit and computed integer view columns compare equal to quoted literals ('5').
#include <sqlite3.h>

#include <QString>

#include "kit/sql/routines.h"

namespace tavro::parkdb {

// Collations (kit/sql/ext) and other per-handle set-up that the schema relies on.
void registerSchemaHooks(sql::RoutineRegistry& registry);

// Creates the three database files in `dir` with every table, view and index (no data).
// Existing files are replaced.
void createSchema(const QString& dir);

// What every handle on a park file needs: the collations and Turkish text functions, WAL with
// synchronous NORMAL and rare checkpoints (file databases), busy time-out 5000 ms, foreign keys
// off (the platform's tables carry none the client relies on), temp_store MEMORY and the
// temporary view INFORMATION_SCHEMA_COLUMNS (a later change of temp_store would drop it).
// The registry's open hook runs this on every Connection, which then waits for locks as long as
// each statement's command time-out and leaves checkpoints to its background thread.
void applyHandleSetup(sqlite3* db);

// A raw handle on one park file with applyHandleSetup done; closes on destruction.
// Throws AppError when the file is missing (Open) and SqlError when SQLite refuses it.
class ParkHandle {
  public:
    enum Mode { Open, Create };
    explicit ParkHandle(const QString& path, Mode mode = Open);
    ~ParkHandle();
    ParkHandle(const ParkHandle&) = delete;
    ParkHandle& operator=(const ParkHandle&) = delete;

    sqlite3* get() const { return m_db; }
    // Copies the write-ahead log into the file and empties it.
    void checkpoint();

  private:
    sqlite3* m_db = nullptr;
};

// Checkpoints the three files of a park (the tools call it when they finish writing).
void checkpointPark(const QString& dir);

}  // namespace tavro::parkdb
