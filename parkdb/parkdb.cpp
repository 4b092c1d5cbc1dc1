#include "parkdb/parkdb.h"

#include <QDir>
#include <mutex>

#include "kit/sql/routines.h"
#include "parkdb/routines.h"
#include "parkdb/schema.h"

namespace tavro::parkdb {

void installEmbeddedPlatform() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reg = sql::RoutineRegistry::global();
        registerSchemaHooks(reg);
        registerRoutines(reg);
    });
}

QString connectionStringFor(const QString& dir, const QString& file) {
    return QStringLiteral("Provider=SQLite;Data Source=") +
           QDir::cleanPath(QDir(dir).absoluteFilePath(file));
}

}  // namespace tavro::parkdb
