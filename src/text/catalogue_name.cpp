#include "text/catalogue_name.h"

#include "text/codepage.h"

#include <optional>

namespace verolith::text {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool needsEscape(char32_t cp, bool first)
{
    switch (cp) {
    case U'*': case U'\\': case U'|': case U'[': case U'<':
        return true;
    case U' ':
        return first;
    default:
        return cp < 0x20 || cp == 0x7F || cp == 0x98 || unicodeToCp1251(cp) < 0;
    }
}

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

void appendCodePoint(std::string& out, char32_t cp, bool first)
{
    if (needsEscape(cp, first))
        appendCodePointEscape(out, cp);
    else
        out.push_back(static_cast<char>(unicodeToCp1251(cp)));
}

// One UTF-8 sequence at s[i]; nothing when it is not a valid, shortest form.
std::optional<std::pair<char32_t, size_t>> decodeUtf8(std::string_view s, size_t i)
{
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return std::pair{char32_t(b0), size_t(1)};
    size_t len;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return std::nullopt;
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

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Escape {
    bool rawByte;
    char32_t value;
    size_t length; // bytes of the escape in the catalogue text
};

// A complete escape at s[i] (which is "<"), or nothing. Only the forms the encoder
// writes are accepted, so any other "<" stays literal text.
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

} // namespace

std::string toCatalogueName(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (auto d = decodeUtf8(bytes, i)) {
            appendCodePoint(out, d->first, i == 0);
            i += d->second;
        } else {
            appendByteEscape(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        auto sequence = decodeUtf8(bytes, i);
        if (!sequence)
            return false;
        i += sequence->second;
    }
    return true;
}

std::string toFileSystemName(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (auto e = parseEscape(text, i)) {
                if (e->rawByte)
                    out.push_back(static_cast<char>(e->value));
                else
                    appendUtf8(out, e->value);
                i += e->length;
                continue;
            }
        }
        appendUtf8(out, cp1251ToUnicode(static_cast<unsigned char>(text[i])));
        ++i;
    }
    return out;
}

std::string toCatalogueText(QStringView text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    bool first = true;
    for (auto it = text.begin(); it != text.end(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.end() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        appendCodePoint(out, cp, first);
        first = false;
    }
    return out;
}

QString displayText(std::string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (auto e = parseEscape(text, i)) {
                if (e->rawByte)
                    out.append(QChar(QChar::ReplacementCharacter));
                else
                    out.append(QString::fromUcs4(&e->value, 1));
                i += e->length;
                continue;
            }
        }
        out.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(text[i]))));
        ++i;
    }
    return out;
}

void appendDisplayUtf8(std::string& out, std::string_view text)
{
    bool plainAscii = true;
    bool escaped = false;
    for (char c : text) {
        plainAscii &= static_cast<unsigned char>(c) < 0x80;
        escaped |= c == '<';
    }
    if (escaped)
        out += displayText(text).toStdString();
    else if (plainAscii)
        out += text; // the same bytes in UTF-8
    else
        appendCp1251AsUtf8(out, text);
}

} // namespace verolith::text
