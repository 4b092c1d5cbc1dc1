#pragma once
// The desk card reader, driven through its vendor's library in the program folder.
//
// On Windows the library is "USB14MLib.DLL"; elsewhere the same name is looked for as
// libUSB14MLib.so (or USB14MLib.so) in that folder, which is the name we ship it under.
// A reader set up as a keyboard needs no library: it types into the focused field.
#include <QString>

#include "kit/os/library.h"

namespace tavro::cardreader {

class CardReader {
  public:
    // The name the program folder is searched for.
    static QString libraryName() { return QStringLiteral("USB14MLib.DLL"); }

    // Start-up, once: unless `keyboardEmulation` is on, loads the library from `appDir` and opens
    // `port` on it when the library has USB14M_CommOpen and the port is not empty. A library that
    // cannot be loaded is reported once; the program goes on without a reader.
    void start(const QString& appDir, const QString& port, bool keyboardEmulation);

    // The number of the card on the reader. A reader that reports itself not connected is said
    // so, with the port; any other failure (no library, a missing export) gives the empty text
    // silently.
    QString ReadCard();

    // True while the reader library is loaded (it stays loaded until the object dies).
    bool isLoaded() const { return m_lib.isLoaded(); }
    const QString& port() const { return m_port; }

  private:
    os::Library m_lib;
    QString m_port;
};

}  // namespace tavro::cardreader
