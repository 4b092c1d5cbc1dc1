#include "kit/cardreader/cardreader.h"

#include <QDir>

#include "kit/widgets/dialogs.h"

namespace tavro::cardreader {
namespace {

// The vendor's exports use the standard Windows calling convention.
#if defined(Q_OS_WIN) && defined(Q_PROCESSOR_X86_32)
#define READER_CALL __stdcall
#else
#define READER_CALL
#endif

using CommOpenFn = int(READER_CALL*)(const char*);
using IsConnectedFn = int(READER_CALL*)();
using SelectCardFn = const char*(READER_CALL*)();
using ReadCardDataFn = int(READER_CALL*)();

}  // namespace

void CardReader::start(const QString& appDir, const QString& port, bool keyboardEmulation) {
    m_port = port;
    if (keyboardEmulation || m_lib.isLoaded()) return;
    if (!m_lib.load(QDir(appDir).filePath(libraryName()))) {
        widgets::Dialogs::instance().message(
            QStringLiteral("Okuyucu için \"USB14MLib.dll\" yüklenemedi!"),
            widgets::MessageKind::Warning);
        return;
    }
    auto commOpen = m_lib.function<CommOpenFn>("USB14M_CommOpen");
    if (commOpen && !port.isEmpty()) {
        const QByteArray ansi = port.toLocal8Bit();
        commOpen(ansi.constData());  // its result says nothing we could act on
    }
}

QString CardReader::ReadCard() {
    try {
        if (!m_lib.isLoaded()) return {};
        auto select = m_lib.function<SelectCardFn>("USB14M_SelectCardWithOutCheck");
        auto isConnected = m_lib.function<IsConnectedFn>("USB14M_IsConnected");
        // Looked up with the others as the reader's own programs do; never called.
        [[maybe_unused]] auto readData = m_lib.function<ReadCardDataFn>("USB14M_ReadCardData");
        if (!select || !isConnected) return {};
        if (isConnected() == 0) {
            widgets::Dialogs::instance().message(
                QStringLiteral("Kart okyucuya bağlanılamadı! Port:") + m_port,
                widgets::MessageKind::Warning);
            return {};
        }
        const char* card = select();
        return card ? QString::fromLocal8Bit(card) : QString();
    } catch (...) {
        // A failing read must never take the sale down with it.
        return {};
    }
}

}  // namespace tavro::cardreader
