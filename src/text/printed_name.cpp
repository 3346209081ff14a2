#include "text/printed_name.h"

#include "text/codepage.h"
#include "text/name_escape.h"

namespace verolith::text {
namespace {

// What a terminal acts on or shows as something else.
bool unsafeToPrint(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029
           || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// A code point of a name; `escaped` tells that the stored text held it escaped, which
// for "\" and "|" means the name's own character rather than structure.
void appendPrintedCodePoint(std::string& out, char32_t cp, bool escaped)
{
    if (unsafeToPrint(cp) || cp == U'<' || (escaped && (cp == U'\\' || cp == U'|')))
        appendCodePointEscape(out, cp);
    else
        appendUtf8(out, cp);
}

enum class Plainness { Ascii, Cp1251, Escapes };

// Most names need no escape at all: printable ASCII is the same bytes in UTF-8, and
// Windows-1251 without controls and "<" goes through the code page table alone.
Plainness plainness(std::string_view s)
{
    Plainness found = Plainness::Ascii;
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0x98 || b == '<')
            return Plainness::Escapes;
        if (b > 0x7F)
            found = Plainness::Cp1251;
    }
    return found;
}

} // namespace

void appendPrintedText(std::string& out, std::string_view stored)
{
    switch (plainness(stored)) {
    case Plainness::Ascii: out += stored; return;
    case Plainness::Cp1251: appendCp1251AsUtf8(out, stored); return;
    case Plainness::Escapes: break;
    }
    for (size_t i = 0; i < stored.size();) {
        if (stored[i] == '<') {
            if (auto e = parseEscape(stored, i)) {
                if (e->rawByte)
                    appendByteEscape(out, static_cast<unsigned char>(e->value));
                else
                    appendPrintedCodePoint(out, e->value, true);
                i += e->length;
                continue;
            }
        }
        appendPrintedCodePoint(out, cp1251ToUnicode(static_cast<unsigned char>(stored[i])), false);
        ++i;
    }
}

std::string printedText(std::string_view stored)
{
    std::string out;
    appendPrintedText(out, stored);
    return out;
}

void appendPrintedPlainText(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = cp1251ToUnicode(static_cast<unsigned char>(text[i]));
        if (cp == U'\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (cp != U'\n' && cp != U'\t' && unsafeToPrint(cp))
            appendCodePointEscape(out, cp);
        else
            appendUtf8(out, cp);
    }
}

std::string fromPrintedText(std::string_view typed)
{
    std::string out;
    out.reserve(typed.size());
    for (size_t i = 0; i < typed.size();) {
        if (takeEscape(typed, i, out))
            continue;
        out.push_back(typed[i]);
        ++i;
    }
    return out;
}

} // namespace verolith::text
