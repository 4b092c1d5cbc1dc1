// A stand-in for the desk card reader's vendor library, with the same exports.
//
// The card on the reader is the content of the file named by TAVRO_CARD_FILE (trailing line
// breaks and spaces dropped). No variable or no such file: the reader is not connected. An
// empty file: connected, no card, so a read gives the empty text. The port must have been
// opened with USB14M_CommOpen first, as with the real reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#define READER_API extern "C" __declspec(dllexport)
#define READER_CALL __stdcall
#else
#define READER_API extern "C" __attribute__((visibility("default")))
#define READER_CALL
#endif

namespace {

bool g_portOpen = false;
char g_card[256];  // the text handed out by USB14M_SelectCardWithOutCheck stays valid here

// Reads the card file into g_card; false when there is no reader.
bool readCardFile() {
    g_card[0] = '\0';
    const char* path = std::getenv("TAVRO_CARD_FILE");
    if (!path || !*path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    const size_t n = std::fread(g_card, 1, sizeof g_card - 1, f);
    std::fclose(f);
    g_card[n] = '\0';
    size_t len = std::strlen(g_card);
    while (len > 0 && (g_card[len - 1] == '\n' || g_card[len - 1] == '\r' ||
                       g_card[len - 1] == ' ' || g_card[len - 1] == '\t'))
        g_card[--len] = '\0';
    return true;
}

}  // namespace

READER_API int READER_CALL USB14M_CommOpen(const char* port) {
    g_portOpen = port != nullptr && *port != '\0';
    return g_portOpen ? 1 : 0;
}

READER_API int READER_CALL USB14M_IsConnected() { return g_portOpen && readCardFile() ? 1 : 0; }

#ifndef TAVRO_READER_WITHOUT_SELECT
READER_API const char* READER_CALL USB14M_SelectCardWithOutCheck() {
    if (!g_portOpen || !readCardFile()) g_card[0] = '\0';
    return g_card;
}
#endif

READER_API int READER_CALL USB14M_ReadCardData() { return 0; }
