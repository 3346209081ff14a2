/*
 * Reads and writes the catalogue's name escape and the UTF-8 it stands for. parseEscape accepts
 * only the exact forms that the two append functions write. takeEscape turns an accepted escape
 * into bytes through appendUtf8. decodeUtf8 lets writers find the bytes that need the raw-byte
 * form.
 */
#include "text/name_escape.h"

namespace verolith::text {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Collects hex digits lowest first into buf, then writes them back reversed. The loop runs at
// least twice, so 0x5 gives "<05>" and 0x200E gives "<200E>".
void appendCodePointEscape(std::string& out, char32_t cp)
{
    char buf[8];
    int n = 0;
    do {
        buf[n++] = kHex[cp & 0xF];
        cp >>= 4;
    } while (cp != 0 || n < 2);
    out.push_back('<');
    while (n > 0)
        out.push_back(buf[--n]);
    out.push_back('>');
}

void appendByteEscape(std::string& out, unsigned char b)
{
    out += "<%";
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
    out.push_back('>');
}

// Expects i < s.size(). Overlong forms fail the minimum check (C0 80 would give 0, below 0x80).
// Surrogates, values above 0x10FFFF, stray continuation bytes and a sequence cut off by the end
// also fail.
std::optional<std::pair<char32_t, size_t>> decodeUtf8(std::string_view s, size_t i)
{
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return std::pair{char32_t(b0), size_t(1)};
    size_t len;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return std::nullopt;
    if (i + len > s.size())
        return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair{cp, len};
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads at most six upper-case hex digits, so a seventh digit leaves s[j] off ">" and the escape
// fails. "<3C>" gives value 0x3C and length 4, "<%FF>" gives a raw byte of length 5, and "<03C>"
// fails the leading-zero rule.
std::optional<Escape> parseEscape(std::string_view s, size_t i)
{
    size_t j = i + 1;
    bool raw = j < s.size() && s[j] == '%';
    if (raw)
        ++j;
    size_t start = j;
    char32_t v = 0;
    while (j < s.size() && hexValue(s[j]) >= 0 && j - start < 6) {
        v = (v << 4) | static_cast<char32_t>(hexValue(s[j]));
        ++j;
    }
    size_t digits = j - start;
    if (j >= s.size() || s[j] != '>')
        return std::nullopt;
    if (raw ? digits != 2 : (digits < 2 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)))
        return std::nullopt;
    // The encoder writes the shortest form: reject leading zeros beyond two digits.
    if (!raw && digits > 2 && s[start] == '0')
        return std::nullopt;
    return Escape{raw, v, j + 1 - i};
}

// Expects i < s.size(); out and i change only when a whole escape was read.
bool takeEscape(std::string_view s, size_t& i, std::string& out)
{
    if (s[i] != '<')
        return false;
    auto e = parseEscape(s, i);
    if (!e)
        return false;
    if (e->rawByte)
        out.push_back(static_cast<char>(e->value));
    else
        appendUtf8(out, e->value);
    i += e->length;
    return true;
}

} // namespace verolith::text
