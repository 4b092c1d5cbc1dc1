#include "kit/os/library.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tavro::os {
namespace {

// `name` in `dir`, letter case ignored, as Windows finds files; empty when there is none.
QString findIgnoringCase(const QDir& dir, const QString& name) {
    if (dir.exists(name)) return dir.absoluteFilePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(e);
    return {};
}

}  // namespace

Library::Library() = default;
Library::~Library() { unload(); }
Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&& o) noexcept {
    if (this != &o) {
        unload();
        m_lib = std::move(o.m_lib);
        m_error = std::move(o.m_error);
    }
    return *this;
}

QStringList Library::candidates(const QString& path) {
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    const QDir dir = info.absoluteDir();
    QStringList names{info.fileName()};
#ifndef Q_OS_WIN
    if (info.suffix().compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0) {
        const QString base = info.completeBaseName();
        names << base + QLatin1String(".so") << QLatin1String("lib") + base + QLatin1String(".so");
    }
#endif
    QStringList out;
    for (const QString& n : names) {
        const QString found = findIgnoringCase(dir, n);
        if (!found.isEmpty() && !out.contains(found)) out << found;
    }
    if (out.isEmpty()) out << info.absoluteFilePath();  // reported as missing below
    return out;
}

bool Library::load(const QString& path) {
    unload();
    m_error.clear();
    const QString shown = QFileInfo(path).fileName();
    QString why;
    for (const QString& file : candidates(path)) {
        if (!QFileInfo(file).isFile()) {
            why = QStringLiteral("dosya bulunamadı");
            continue;
        }
        auto lib = std::make_unique<QLibrary>(file);
        if (lib->load()) {
            m_lib = std::move(lib);
            return true;
        }
        why = lib->errorString();
    }
    m_error = QStringLiteral("\"%1\" yüklenemedi: %2").arg(shown, why);
    return false;
}

void Library::unload() {
    if (m_lib && m_lib->isLoaded()) m_lib->unload();
    m_lib.reset();
}

bool Library::isLoaded() const { return m_lib && m_lib->isLoaded(); }

QString Library::fileName() const { return m_lib ? m_lib->fileName() : QString(); }

void* Library::resolve(const char* symbol) {
    if (!isLoaded()) {
        m_error = QStringLiteral("Kütüphane yüklü değil; \"%1\" işlevi aranamadı.")
                      .arg(QLatin1String(symbol));
        return nullptr;
    }
    void* p = reinterpret_cast<void*>(m_lib->resolve(symbol));
    if (!p) {
        m_error = QStringLiteral("\"%1\" içinde \"%2\" işlevi bulunamadı.")
                      .arg(QFileInfo(m_lib->fileName()).fileName(), QLatin1String(symbol));
        return nullptr;
    }
    m_error.clear();
    return p;
}

}  // namespace tavro::os
