#pragma once
// FontWarmup: reads the system's font list on a helper thread while the start-up reads its
// settings and opens the database. The first text the booth lays out needs that list, and
// building it (the font configuration's files and caches) costs more than the rest of what comes
// before the login window. Qt's font database is thread-safe: a widget that needs a font before
// the list is complete waits for it, and nothing else runs on the thread.
#include <thread>

namespace tavro::booth {

class FontWarmup {
  public:
    // Expects a QGuiApplication, which must outlive this object.
    FontWarmup();
    // Waits for the thread.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

  private:
    std::thread m_thread;
};

}  // namespace tavro::booth
