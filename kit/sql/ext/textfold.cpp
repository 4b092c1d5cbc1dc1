#include "kit/sql/ext/textfold.h"

#include <array>
#include <vector>

namespace tavro::sql::ext {

namespace {

// ---- case mapping ---------------------------------------------------------------------------

// Latin Extended-A pairs: in these ranges the upper case letter has the even (or odd) code.
bool evenUpper(char32_t c) {
    return (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
}
bool oddUpper(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

char32_t upperOf(char32_t c) {
    if (c < 0x80) {
        if (c == U'i') return 0x130;  // i -> İ
        return c >= U'a' && c <= U'z' ? c - 32 : c;
    }
    if (c == 0x131) return U'I';  // ı -> I
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (evenUpper(c)) return (c & 1) ? c - 1 : c;
    if (oddUpper(c)) return (c & 1) ? c : c - 1;
    if (c == 0x17F) return U'S';
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 32;
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t lowerOf(char32_t c) {
    if (c < 0x80) {
        if (c == U'I') return 0x131;  // I -> ı
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    }
    if (c == 0x130) return U'i';  // İ -> i
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (evenUpper(c)) return (c & 1) ? c : c + 1;
    if (oddUpper(c)) return (c & 1) ? c + 1 : c;
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// ---- weights --------------------------------------------------------------------------------

// The alphabet in its order; each letter's primary weight is its place.
constexpr char32_t kAlphabet[] = {U'A',  U'B', U'C', 0xC7,  U'D', U'E', U'F', U'G',
                                  0x11E, U'H', U'I', 0x130, U'J', U'K', U'L', U'M',
                                  U'N',  U'O', 0xD6, U'P',  U'Q', U'R', U'S', 0x15E,
                                  U'T',  U'U', 0xDC, U'V',  U'W', U'X', U'Y', U'Z'};
constexpr std::uint32_t kLetterBase = 0x1000;
constexpr std::uint32_t kOtherBase = 0x2000;

// Base letter of an accented upper-case Latin letter U+00C0..U+017F that is not in the Turkish
// alphabet ('\0': none). Accented forms of i go with İ (they are dotted i's).
constexpr const char* kLatin1Base =  // U+00C0..U+00FF
    "AAAAAAACEEEEiiii"               // C0..CF (Ç at C7 is a letter of its own)
    "DNOOOOO\0OUUUUYT\0"             // D0..DF (Ö at D6, Ü at DC are letters; ß below)
    "AAAAAAACEEEEiiii"               // E0..EF (lower forms never reach here)
    "DNOOOOO\0OUUUUYTY";             // F0..FF
constexpr const char* kLatinABase =  // U+0100..U+017F
    "AAAAAACCCCCCCCDD"               // 100..10F
    "DDEEEEEEEEEEGGGG"               // 110..11F (Ğ at 11E is a letter)
    "GGGGHHHHiiiiiiii"               // 120..12F
    "\0\0IIJJKKKLLLLLLL"             // 130..13F (İ, ı handled before; Ĳ as I)
    "LLLNNNNNNNNNOOOO"               // 140..14F
    "OOOORRRRRRSSSS\0\0"             // 150..15F (Ş at 15E is a letter)
    "SSTTTTTTUUUUUUUU"               // 160..16F
    "UUUUWWYYYZZZZZZS";              // 170..17F

struct Weight {
    std::uint32_t primary = 0;
    std::uint32_t secondary = 0;
};

std::uint32_t letterWeight(char32_t upper) {
    for (std::size_t i = 0; i < std::size(kAlphabet); ++i)
        if (kAlphabet[i] == upper) return kLetterBase + std::uint32_t(2 * i);
    return 0;
}

Weight computeWeight(char32_t c) {
    const char32_t u = upperOf(c);
    if (const std::uint32_t w = letterWeight(u)) return {w, 0};
    if (u >= 0xC0 && u <= 0x17F) {
        const char base = u < 0x100 ? kLatin1Base[u - 0xC0] : kLatinABase[u - 0x100];
        if (base == 'i') return {letterWeight(0x130), std::uint32_t(u)};
        if (base) return {letterWeight(char32_t(base)), std::uint32_t(u)};
        if (u == 0xDF) return {letterWeight(U'S'), std::uint32_t(u)};  // ß
    }
    if (u < 0x80) return {std::uint32_t(u), 0};
    return {kOtherBase + std::uint32_t(u), 0};
}

// Weights of the first code points, where nearly all text of the park lies.
constexpr char32_t kTableSize = 0x480;
const std::vector<Weight>& weightTable() {
    static const std::vector<Weight> table = [] {
        std::vector<Weight> t(kTableSize);
        for (char32_t c = 0; c < kTableSize; ++c) t[c] = computeWeight(c);
        return t;
    }();
    return table;
}

inline Weight weightOf(char32_t c, const std::vector<Weight>& table) {
    return c < kTableSize ? table[c] : computeWeight(c);
}

}  // namespace

char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return 0x110000 + b;  // a stray byte: a value of its own, past every character
    }
    if (end - p < extra) return 0x110000 + b;
    for (int i = 0; i < extra; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0x110000 + b;
    for (int i = 0; i < extra; ++i) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(c - 0x110000);  // a stray byte goes back as it came
    }
}

char32_t upperTurkish(char32_t c) { return upperOf(c); }
char32_t lowerTurkish(char32_t c) { return lowerOf(c); }

int compareTurkish(const void* a, int na, const void* b, int nb) {
    const std::vector<Weight>& table = weightTable();
    auto pa = static_cast<const unsigned char*>(a);
    auto pb = static_cast<const unsigned char*>(b);
    const unsigned char* ea = pa + na;
    const unsigned char* eb = pb + nb;
    int secondary = 0;  // the first accent difference decides only between equal letters
    while (pa < ea && pb < eb) {
        // Equal ASCII bytes weigh the same: the common case costs one compare.
        if (*pa == *pb && *pa < 0x80) {
            ++pa, ++pb;
            continue;
        }
        const Weight wa = weightOf(nextCodePoint(pa, ea), table);
        const Weight wb = weightOf(nextCodePoint(pb, eb), table);
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.secondary != wb.secondary)
            secondary = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return secondary;
}

bool likeTurkish(const unsigned char* pattern, int np, const unsigned char* text, int nt,
                 char32_t escape) {
    // Iterative match with one back-track point (the last '%'), as usual for LIKE.
    const unsigned char* p = pattern;
    const unsigned char* pe = pattern + np;
    const unsigned char* t = text;
    const unsigned char* te = text + nt;
    const unsigned char* starP = nullptr;
    const unsigned char* starT = nullptr;
    while (t < te) {
        if (p < pe) {
            const unsigned char* pNext = p;
            char32_t pc = nextCodePoint(pNext, pe);
            if (pc == U'%' && pc != escape) {
                while (pNext < pe && *pNext == '%') ++pNext;
                if (pNext == pe) return true;
                starP = pNext;
                starT = t;
                p = pNext;
                continue;
            }
            bool literal = false;
            if (escape != 0 && pc == escape && pNext < pe) {
                pc = nextCodePoint(pNext, pe);
                literal = true;
            }
            const unsigned char* tNext = t;
            const char32_t tc = nextCodePoint(tNext, te);
            if ((!literal && pc == U'_') || upperOf(pc) == upperOf(tc)) {
                p = pNext;
                t = tNext;
                continue;
            }
        }
        if (!starP) return false;
        // Let the last '%' take one more character and try again from there.
        nextCodePoint(starT, te);
        t = starT;
        p = starP;
    }
    while (p < pe && *p == '%') ++p;
    return p == pe;
}

}  // namespace tavro::sql::ext
