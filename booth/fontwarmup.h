#pragma once
// FontWarmup: reads the system's font configuration on a helper thread from the start of the
// process, while the application object is made and the booth reads its settings. The first
// text the booth lays out needs it, and reading it (the configuration files of the font library)
// costs more than anything else before the login window. The thread calls the font library only,
// which is thread-safe and needs no application object; Qt finds the configuration loaded.
// Where Qt uses no such library (Windows, macOS) this does nothing.
#include <thread>

namespace tavro::booth {

class FontWarmup {
  public:
    FontWarmup();
    // Waits for the thread.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is loaded: called before the first text is laid out, so that
    // Qt does not load it a second time meanwhile.
    void wait();

  private:
    std::thread m_thread;
};

}  // namespace tavro::booth
