/*
 * Converts between file-system name bytes, Windows-1251 catalogue text with "<…>" escapes, and Qt
 * text. toCatalogueName decodes UTF-8 and escapes each code point that the code page or the format
 * cannot hold, and each invalid byte. toFileSystemName reverses this by taking escapes and
 * expanding every other byte to UTF-8. toCatalogueText and displayText do the same for user text
 * and display. The forward directions share needsEscape and appendCodePoint, so a name and a typed
 * text are escaped alike.
 */
#include "text/catalogue_name.h"

#include "text/codepage.h"
#include "text/name_escape.h"

namespace verolith::text {
namespace {

// Whether a character that Windows-1251 holds must still be escaped.
bool needsEscape(char32_t cp, bool first)
{
    switch (cp) {
    case U'*':
    case U'\\':
    case U'|':
    case U'<': return true;
    case U' ': return first;
    default: return cp < 0x20 || cp == 0x7F || cp == 0x98;
    }
}

void appendCodePoint(std::string& out, char32_t cp, bool first)
{
    // A code point is escaped when unicodeToCp1251 reports -1 or when it is a structural or
    // control character, even if the code page holds it.
    const int byte = unicodeToCp1251(cp);
    if (byte < 0 || needsEscape(cp, first))
        appendCodePointEscape(out, cp);
    else
        out.push_back(static_cast<char>(byte));
}

} // namespace

std::string toCatalogueName(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // Most of a name is plain ASCII, which stands for itself without decoding.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The shortcut still consults needsEscape, so "*", "|" or a leading blank falls through to
        // the decoding path and is escaped there.
        if (byte < 0x80 && !needsEscape(byte, i == 0)) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        // On invalid UTF-8, only the one offending byte is escaped and decoding resumes at the
        // next byte, so a bad byte never swallows the valid characters after it.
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
        // takeEscape consumes a complete escape and appends its bytes. Otherwise the byte is a
        // literal Windows-1251 character, including a "<" that starts no complete escape.
        if (takeEscape(text, i, out))
            continue;
        appendUtf8(out, cp1251ToUnicode(static_cast<unsigned char>(text[i])));
        ++i;
    }
    return out;
}

std::string currentStoredForm(std::string_view text)
{
    // A "<" of stored text always opens an escape (a literal one is "<3C>"), so the
    // four bytes cannot be part of anything else.
    constexpr std::string_view kOldBracket = "<5B>";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // from marks the end of the last replacement, so "a<5B>b<5B>" becomes "a[b[".
    for (size_t at = text.find(kOldBracket); at != std::string_view::npos; at = text.find(kOldBracket, from)) {
        out.append(text.substr(from, at - from));
        out.push_back('[');
        from = at + kOldBracket.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string toCatalogueText(QStringView text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    bool first = true;
    for (auto it = text.begin(); it != text.end(); ++it) {
        char32_t cp = it->unicode();
        // An unpaired surrogate is passed on as its own code unit and goes through appendCodePoint
        // like any other code point.
        if (it->isHighSurrogate() && it + 1 != text.end() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        appendCodePoint(out, cp, first);
        // Only the first code point counts as leading, so only a blank at the start is escaped.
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

} // namespace verolith::text
