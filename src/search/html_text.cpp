/*
 * Escapes text for a Windows-1251 HTML report: each code point becomes a markup entity, a single
 * code-page byte, or a numeric character reference when the code page has no byte for it. The
 * three public functions all feed escape; the catalogue and anchor ones first pass the stored text
 * through text::displayText.
 */
#include "search/html_text.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <QList>

#include <algorithm>

namespace verolith::search {

namespace {

std::string escape(const QString& text, bool attribute)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (char32_t cp : text.toUcs4()) {
        switch (cp) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\'': out += "&#39;"; continue;
        default: break;
        }
        // In attributes "=" and "`" are forced to -1, so they fall through to a numeric reference,
        // for example "=" becomes "&#61;".
        int byte = (attribute && (cp == '=' || cp == '`')) ? -1 : text::unicodeToCp1251(cp);
        if (byte >= 0)
            out += static_cast<char>(byte);
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
    }
    return out;
}

} // namespace

std::string htmlText(const QString& text) { return escape(text, false); }

std::string htmlCatalogueText(std::string_view stored) { return escape(text::displayText(stored), false); }

std::string htmlAnchor(std::string_view stored)
{
    std::string underscored(stored);
    // Blanks are replaced in the stored text, before displayText runs on it.
    std::replace(underscored.begin(), underscored.end(), ' ', '_');
    return escape(text::displayText(underscored), true);
}

} // namespace verolith::search
