#include "tests/support/temppark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

#include "kit/os/clock.h"
#include "kit/sql/routines.h"
#include "kit/sql/sqlite.h"
#include "parkdb/schema.h"

namespace tavro::testing {

namespace {

struct Template {
    QTemporaryDir dir;
    parkdb::DemoPark demo;
};

const Template& demoTemplate() {
    static std::unique_ptr<Template> t;
    static std::once_flag once;
    std::call_once(once, [] {
        parkdb::installEmbeddedPlatform();
        auto made = std::make_unique<Template>();
        if (!made->dir.isValid()) throw AppError(QStringLiteral("Geçici klasör oluşturulamadı."));
        made->demo = parkdb::createDemoPark(made->dir.path(), os::Clock::today());
        parkdb::checkpointPark(made->dir.path());
        t = std::move(made);
    });
    return *t;
}

void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw AppError(QStringLiteral("Park dosyası kopyalanamadı: ") + from);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

TempPark::TempPark() {
    const Template& t = demoTemplate();
    if (!m_dir.isValid()) throw AppError(QStringLiteral("Geçici klasör oluşturulamadı."));
    const QDir from(t.dir.path()), to(m_dir.path());
    for (const QString& f : {parkdb::kPlatformFile, parkdb::kLogFile, parkdb::kErpFile}) {
        copyFile(from.absoluteFilePath(f), to.absoluteFilePath(f));
        // The template is checkpointed, but a log left behind must travel with its file.
        const QString wal = from.absoluteFilePath(f + QStringLiteral("-wal"));
        if (QFileInfo::exists(wal)) copyFile(wal, to.absoluteFilePath(f + QStringLiteral("-wal")));
    }
    m_demo = t.demo;
    m_demo.dir = m_dir.path();
}

QString TempPark::platformConnectionString() const {
    return parkdb::connectionStringFor(dir(), parkdb::kPlatformFile);
}
QString TempPark::logConnectionString() const {
    return parkdb::connectionStringFor(dir(), parkdb::kLogFile);
}
QString TempPark::erpConnectionString() const {
    return parkdb::connectionStringFor(dir(), parkdb::kErpFile);
}
QString TempPark::file(const QString& name) const { return QDir(dir()).absoluteFilePath(name); }

RawDb::RawDb(const QString& path) {
    parkdb::installEmbeddedPlatform();
    if (!QFileInfo::exists(path)) throw AppError(QStringLiteral("Dosya bulunamadı: ") + path);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw sql::SqlError(text);
    }
    sql::installRoutines(m_db, QFileInfo(path).completeBaseName(), sql::RoutineRegistry::global());
}

RawDb::~RawDb() {
    if (!m_db) return;
    sql::lite::dropCached(m_db);
    sqlite3_close_v2(m_db);
}

QVariant RawDb::scalar(const QString& sql, const QVariantList& args) const {
    return sql::lite::scalar(m_db, sql, args);
}
sql::ResultSet RawDb::query(const QString& sql, const QVariantList& args) const {
    return sql::lite::query(m_db, sql, args);
}
int RawDb::exec(const QString& sql, const QVariantList& args) const {
    return sql::lite::exec(m_db, sql, args);
}

}  // namespace tavro::testing
