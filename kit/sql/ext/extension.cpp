// Entry point of the SQLite loadable extension: ".load libtavropark" in the sqlite3 shell (the
// entry name sqlite3_tavropark_init follows from the file name). The collations and functions are
// the booth's own sources, compiled here to call sqlite3 through the loader's API table.
#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

#include "kit/sql/ext/sqlext.cpp"
#include "kit/sql/ext/textfold.cpp"

extern "C" {

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int sqlite3_tavropark_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = tavro::sql::ext::registerAll(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("tavropark: %s", sqlite3_errstr(rc));
    return rc;
}
}
