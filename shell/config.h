#pragma once
// Configuration readers of the booth: the two INI files and the platform's configuration
// procedures, plus the workstation's identity.
//
// Config.ini (workstation settings) lives in the folder named by TAVRO_CONFIG_DIR, else
// "C:\NorxTavro" on Windows, else <user configuration folder>/NorxTavro. Database.ini (portal,
// connection strings, markets, card printing) lives in the program folder AppDizin.
//
// Every INI read of a missing key writes the default back, so that after a first run the files
// list every key the program reads, with its default. A key that is present is never rewritten
// by a read, whatever it holds.
#include <QString>

namespace tavro::sql {
class Connection;
}

namespace tavro::shell {

// The program folder with a trailing '/'. Defaults to the executable's folder.
QString appDir();
// Tests and tools: use `dir` as the program folder (a trailing '/' is added).
void setAppDir(const QString& dir);

// Folder and full path of Config.ini; the folder is not created here.
QString configDir();
QString configIniPath();
// Full path of Database.ini in the program folder.
QString databaseIniPath();

// Config.ini readers (section, key, default). The folder is created first. Never raise: a file or
// key that cannot be read gives the default, a default that cannot be written back is skipped.
QString ConfigReadString(const QString& section, const QString& key, const QString& def);
// Decimal text with an optional sign ("$1F" and "0x1F" as hex, too); anything else, including
// an empty value, reads as the default. Written back as decimal text.
int ConfigReadInteger(const QString& section, const QString& key, int def);
// An integer as above; not 0 is true. Written back as "1" or "0".
bool ConfigReadBool(const QString& section, const QString& key, bool def);

// Database.ini reader, with the same write-back rule.
QString DatabaseIniRead(const QString& section, const QString& key, const QString& def);
// Stores `value`. Throws AppError with a Turkish text when it cannot be stored.
void DatabaseIniWrite(const QString& section, const QString& key, const QString& value);

// Every 16-bit unit complemented (XOR 0xFFFF); its own inverse. Stored connection strings.
QString InvertText(const QString& text);

// [SP_READSTDCONFIG] with @PROGNAME "Tavro": the first column of the first row as text, empty
// for NULL or no row. Database errors raise (SqlError) to the caller.
QString ReadStdConfig(sql::Connection& db, const QString& section, const QString& key,
                      const QString& def);
// [SP_READPORTALCONFIG] of portal `portalId` (FPortalId), the same way.
QString ReadPortalConfig(sql::Connection& db, const QString& portalId, const QString& key,
                         const QString& def);

// The computer name, at most 256 characters.
QString ReadComputerName();
// The network card address, "00-00-00-00-00-00" form; start-up asks for "\\localhost".
QString MacAdresiBul(const QString& machineName);
// "major.minor.release.build" of the program.
QString GetVersionString();

// Form of `userName` that is safe as one folder name: path separators, drive colons, the
// characters Windows forbids in names and control characters become '_', and a name made only of
// dots ("..") has every dot replaced, so the folder can never leave Users/.
QString safeUserFolderName(const QString& userName);

// Creates AppDizin + "Users" and AppDizin + "Users/" + safe user name when missing, sets
// appGlobals().UserFolder to the latter with a trailing '/', and returns it. On failure returns
// an empty text, leaves UserFolder as it was and puts a Turkish text into `error`.
QString PrepareUserFolder(const QString& userName, QString* error = nullptr);

}  // namespace tavro::shell
