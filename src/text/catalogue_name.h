#pragma once
// File-system names are bytes (usually UTF-8); catalogue text is Windows-1251 with
// "*", "\" and "|" as structure. A name enters the catalogue through toCatalogueName
// and comes back byte for byte through toFileSystemName.
//
// The escape uses "<", which no Windows name can hold, so catalogues written on
// Windows read unchanged:
//   "<" hex ">"    one Unicode code point (2 to 6 upper-case hex digits) that the
//                  catalogue cannot hold as itself: "*", "\", "|", "<", control
//                  characters, a leading blank (lines are trimmed), and everything
//                  outside Windows-1251;
//   "<%" hex ">"   one byte of the name that is not valid UTF-8 (exactly 2 digits).
// A "<" that does not start a complete escape reads as itself.
//
// "[" is an ordinary character of a name: it means something only in the disk list
// (a group line), whose writer escapes it there. Catalogues written before held it as
// "<5B>" in listings too, which still reads as "[".

#include <QString>
#include <string>
#include <string_view>

namespace verolith::text {

// Name bytes from the file system -> stored catalogue text.
std::string toCatalogueName(std::string_view fileSystemBytes);
// Stored catalogue text -> the file system's name bytes.
std::string toFileSystemName(std::string_view catalogueText);
// True when the bytes are UTF-8 in shortest form throughout (plain ASCII is).
bool isValidUtf8(std::string_view bytes);
// Stored text in the form the writer gives it today ("<5B>" of older catalogues as
// "["), for comparing stored names of different ages.
std::string currentStoredForm(std::string_view catalogueText);

// A one-line text typed by the user (a disk or group name) -> stored catalogue text,
// with the same escape for what Windows-1251 or the file format cannot hold.
std::string toCatalogueText(QStringView text);
// Stored catalogue text -> text for display; a byte that was not valid UTF-8 shows
// as U+FFFD.
QString displayText(std::string_view catalogueText);

} // namespace verolith::text
