#pragma once
// Catalogue text printed for a terminal or a script (the command line), and names
// typed back there. The printed form is UTF-8 with the catalogue's own escape
// (catalogue_name.h) for what must not reach a terminal or would make a line or a
// path ambiguous:
//   - control characters (C0, DEL, C1), the bidirectional controls and the line and
//     paragraph separators, as "<" hex ">";
//   - bytes of a name that are not valid UTF-8, as "<%" hex ">";
//   - "<" itself, as "<3C>", so that every escape reads back as what it stands for;
//   - a name's own "\" and "|", as "<5C>" and "<7C>": in a printed path a "\" only
//     separates and a "|" only marks an archive.
// Reading the printed form back gives the same name, byte for byte.

#include <string>
#include <string_view>

namespace verolith::text {

// Stored catalogue text -> printed form, appended.
void appendPrintedText(std::string& out, std::string_view stored);
std::string printedText(std::string_view stored);

// Plain Windows-1251 text (a description, not a name: "<" and "\" are its own) ->
// UTF-8 with control characters in the escape form; line ends and tabs stay, a
// CR LF pair becomes LF.
void appendPrintedPlainText(std::string& out, std::string_view cp1251);

// Text typed in the printed form (or plain UTF-8) -> file-system bytes: every complete
// escape is decoded, everything else taken as it is.
std::string fromPrintedText(std::string_view typed);

} // namespace verolith::text
