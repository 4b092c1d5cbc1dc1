#pragma once
// A dynamic library loaded by path, with its exports looked up by name.
//
// Failures are values: load() and resolve() report a missing file or export through error()
// and never throw or crash. The library is looked for only where the path says (never in the
// system's search path); a Windows name such as "X.DLL" also finds the same file in other letter
// case and, on other systems, "X.so" or "libX.so" in that folder.
#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

namespace tavro::os {

class Library {
  public:
    Library();
    ~Library();  // unloads; pointers from resolve() die with it
    Library(Library&&) noexcept;
    Library& operator=(Library&&) noexcept;

    // Loads the library at `path` (made absolute against the current folder). Any library loaded
    // before is unloaded first. False with error() set when it cannot be loaded.
    bool load(const QString& path);
    void unload();
    bool isLoaded() const;
    // The file actually loaded.
    QString fileName() const;

    // Address of the export `symbol`, or nullptr with error() set.
    void* resolve(const char* symbol);
    template <typename Fn>
    Fn function(const char* symbol) {
        return reinterpret_cast<Fn>(resolve(symbol));
    }

    // Turkish text of the last failure; empty after a success.
    const QString& error() const { return m_error; }

    // The files load() tries for `path`, in order.
    static QStringList candidates(const QString& path);

  private:
    std::unique_ptr<QLibrary> m_lib;
    QString m_error;
};

}  // namespace tavro::os
