#pragma once
// The pieces of the catalogue's name escape (see catalogue_name.h), shared by the
// stored form and the printed form of names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace verolith::text {

// One UTF-8 sequence at s[i] as (code point, length); nothing when it is not a valid,
// shortest form.
std::optional<std::pair<char32_t, size_t>> decodeUtf8(std::string_view s, size_t i);
void appendUtf8(std::string& out, char32_t codePoint);

struct Escape {
    bool rawByte;   // "<%XX>": one byte that is not valid UTF-8
    char32_t value; // the code point, or the byte
    size_t length;  // bytes of the escape in the text
};

// A complete escape at s[i] (which is "<"), or nothing. Only the forms the encoder
// writes are accepted, so any other "<" stays literal text.
std::optional<Escape> parseEscape(std::string_view s, size_t i);

// Decodes the escape at s[i] into out (its UTF-8 bytes, or the raw byte) and steps
// over it; false, with nothing done, when s[i] starts no escape.
bool takeEscape(std::string_view s, size_t& i, std::string& out);

// "<" + upper-case hex of the code point (at least two digits) + ">".
void appendCodePointEscape(std::string& out, char32_t codePoint);
// "<%" + two hex digits + ">".
void appendByteEscape(std::string& out, unsigned char byte);

} // namespace verolith::text
