#pragma once
// FontWarmup: reads the system's font configuration on a helper thread from the start of the
// process, while the application object is made and the booth reads its settings and opens the
// platform. The first text the booth lays out needs it, and reading it (the font library's
// configuration files, then Qt's list of the fonts) costs more than anything else before the
// login window. Until the application object exists the thread calls the font library only,
// which is thread-safe and needs none; Qt's font database, which it fills afterwards, is
// thread-safe too. Where Qt uses no such library (Windows, macOS) only Qt's list is read ahead.
#include <future>
#include <thread>

namespace tavro::booth {

class FontWarmup {
  public:
    FontWarmup();
    // Waits for the thread.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // The QGuiApplication exists (and outlives wait()): the thread may go on with Qt's list.
    void applicationReady();
    // Waits until the fonts are read: called before the first text is laid out, so that the
    // user-interface thread does not read them a second time meanwhile.
    void wait();

  private:
    std::promise<bool> m_ready;
    bool m_readySet = false;
    std::thread m_thread;
};

}  // namespace tavro::booth
