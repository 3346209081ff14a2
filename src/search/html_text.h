#pragma once
// Text placed into an HTML report written in Windows-1251: markup characters escaped,
// characters that the code page cannot hold written as numeric character references,
// so names show exactly as they are and can never become markup.

#include <QString>

#include <string>
#include <string_view>

namespace verolith::search {

std::string htmlText(const QString& text);

// Stored catalogue text (its name escapes resolved to the real characters).
std::string htmlCatalogueText(std::string_view stored);

// An anchor name or link target: blanks become "_", then as htmlText, "=" and "`"
// escaped as well, since anchors stand in unquoted attributes.
std::string htmlAnchor(std::string_view stored);

} // namespace verolith::search
