#pragma once
// Text rules of a Turkish case-insensitive, accent-sensitive server collation, on UTF-8 bytes.
// Plain C++ (no Qt), so that the same code serves the booth and the SQLite loadable extension.
//
// Case: i/İ and ı/I are the two Turkish pairs; other letters follow their simple Unicode case
// mapping (Latin, Greek and Cyrillic). Order: the Turkish alphabet, so Ç follows C, Ğ G, I comes
// before İ, Ö follows O, Ş S and Ü U; a letter with another accent (É, Â) sorts with its base
// letter and after it when the strings are otherwise equal. Digits and ASCII punctuation come
// before letters, other scripts after them.
#include <cstdint>
#include <string>

namespace tavro::sql::ext {

// Next code point of UTF-8 text at `p` (before `end`); advances `p`. Malformed bytes are taken
// one at a time as their own value, so every byte string has a defined order.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end);
void appendUtf8(std::string& out, char32_t c);

// Turkish upper and lower case of one character.
char32_t upperTurkish(char32_t c);
char32_t lowerTurkish(char32_t c);

// The comparison of the collation: negative, zero or positive.
int compareTurkish(const void* a, int na, const void* b, int nb);

// Case-insensitive LIKE: '%' any run, '_' one character, `escape` (0 for none) quotes the next
// pattern character. Letters match when their Turkish upper case is the same.
bool likeTurkish(const unsigned char* pattern, int np, const unsigned char* text, int nt,
                 char32_t escape);

}  // namespace tavro::sql::ext
