// Collations and functions of the park's databases; see sqlext.h. Compiled twice: into the booth
// (SQLITE_CORE, direct calls) and into the loadable extension (calls through sqlite3_api).
#include "kit/sql/ext/sqlext.h"

#include <sqlite3ext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/sql/ext/textfold.h"

SQLITE_EXTENSION_INIT3

namespace tavro::sql::ext {

namespace {

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// GUID texts without their braces.
void guidSpan(const char*& p, int& n) {
    if (n > 0 && p[0] == '{') ++p, --n;
    if (n > 0 && p[n - 1] == '}') --n;
}

// A text of the stored date-time form, completed to its full length: "2026-12-20" and
// "2026-12-20T10:00" become "2026-12-20 00:00:00.000" and "2026-12-20 10:00:00.000". Any other
// text is left as it is. Returns the length written to `out` (capacity 64), or -1.
int dateTimeKey(const char* p, int n, char* out) {
    static const char kPad[] = "0000-00-00 00:00:00.000";
    constexpr int kFull = sizeof(kPad) - 1;
    const bool dateLike = n >= 10 && n <= 64 && isDigit(p[0]) && isDigit(p[3]) && p[4] == '-' &&
                          isDigit(p[5]) && isDigit(p[6]) && p[7] == '-' && isDigit(p[8]) &&
                          isDigit(p[9]);
    if (!dateLike) return -1;
    std::memcpy(out, p, size_t(n));
    if (n > 10 && out[10] == 'T') out[10] = ' ';
    if (n >= kFull) return n;
    std::memcpy(out + n, kPad + n, size_t(kFull - n));
    return kFull;
}

int guidCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareGuid(a, na, b, nb);
}
int dateTimeCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareDateTime(a, na, b, nb);
}
int turkishCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareTurkish(a, na, b, nb);
}

// upper(x) / lower(x): the text with every character mapped; NULL stays NULL.
template <char32_t (*Map)(char32_t)>
void mapCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* p = sqlite3_value_text(argv[0]);
    if (!p) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_bytes(argv[0]);
    const unsigned char* end = p + n;
    std::string out;
    out.reserve(size_t(n) + 8);
    while (p < end) {
        if (*p < 0x80 && *p != 'i' && *p != 'I') {
            const char c = char(*p++);
            out += char(Map(char32_t(c)));
            continue;
        }
        appendUtf8(out, Map(nextCodePoint(p, end)));
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// like(pattern, text[, escape]): "text LIKE pattern [ESCAPE escape]".
void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* pattern = sqlite3_value_text(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text) {
        sqlite3_result_null(ctx);
        return;
    }
    const int np = sqlite3_value_bytes(argv[0]);
    const int nt = sqlite3_value_bytes(argv[1]);
    if (np > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        if (!e) {
            sqlite3_result_null(ctx);
            return;
        }
        const unsigned char* ee = e + sqlite3_value_bytes(argv[2]);
        const unsigned char* q = e;
        if (q < ee) escape = nextCodePoint(q, ee);
        if (q != ee || escape == 0) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    sqlite3_result_int(ctx, likeTurkish(pattern, np, text, nt, escape) ? 1 : 0);
}

}  // namespace

int compareGuid(const void* a, int na, const void* b, int nb) {
    auto pa = static_cast<const char*>(a);
    auto pb = static_cast<const char*>(b);
    guidSpan(pa, na);
    guidSpan(pb, nb);
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const char ca = lowerAscii(pa[i]), cb = lowerAscii(pb[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int compareDateTime(const void* a, int na, const void* b, int nb) {
    char ka[64], kb[64];
    auto pa = static_cast<const char*>(a);
    auto pb = static_cast<const char*>(b);
    const int la = dateTimeKey(pa, na, ka);
    const int lb = dateTimeKey(pb, nb, kb);
    if (la >= 0) pa = ka, na = la;
    if (lb >= 0) pb = kb, nb = lb;
    const int c = std::memcmp(pa, pb, size_t(std::min(na, nb)));
    if (c != 0) return c < 0 ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int registerAll(sqlite3* db) {
    struct Coll {
        const char* name;
        int (*fn)(void*, int, const void*, int, const void*);
    };
    const Coll collations[] = {{"GUID", guidCollation},
                               {"DATETIME", dateTimeCollation},
                               {kTextCollation, turkishCollation}};
    for (const Coll& c : collations) {
        const int rc = sqlite3_create_collation_v2(db, c.name, SQLITE_UTF8, nullptr, c.fn, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Fn functions[] = {{"upper", 1, mapCase<upperTurkish>},
                            {"lower", 1, mapCase<lowerTurkish>},
                            {"like", 2, likeFn},
                            {"like", 3, likeFn}};
    for (const Fn& f : functions) {
        const int rc = sqlite3_create_function_v2(
            db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
            f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace tavro::sql::ext
