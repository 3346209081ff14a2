#pragma once
// Single-byte code pages of the catalogue. Stored text stays Windows-1251 bytes in
// std::string; these functions convert only at the edges (display, file system).

#include <QString>
#include <string>
#include <string_view>

namespace verolith::text {

char16_t cp1251ToUnicode(unsigned char byte);
// The byte for a code point, or -1 when Windows-1251 cannot hold it.
int unicodeToCp1251(char32_t codePoint);

QString fromCp1251(std::string_view bytes);
// The same as UTF-8, appended: for writers of many lines.
void appendCp1251AsUtf8(std::string& out, std::string_view bytes);
std::string toCp1251(QStringView text, char replacement = '?');
QString fromCp866(std::string_view bytes);
std::string toCp866(QStringView text, char replacement = '?');

// Archive member names are stored in the OEM code page; the catalogue keeps ANSI.
std::string cp866ToCp1251(std::string_view bytes, char replacement = '?');

// The display conversion of descriptions written in the DOS code page: bytes of 128
// and more go through the fixed DOS-to-Windows table, the rest stay.
std::string dosToAnsiDisplay(std::string_view bytes);

unsigned char lowerCp1251(unsigned char byte);
unsigned char upperCp1251(unsigned char byte);
std::string toLowerCp1251(std::string_view bytes);
// The same into a buffer of bytes.size() bytes: no allocation on hot paths.
void lowerCp1251Into(std::string_view bytes, char* out);
std::string toUpperCp1251(std::string_view bytes);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, letters folded through Windows-1251 (Cyrillic folds as Latin).
int compareIgnoreCase(std::string_view a, std::string_view b);
// Only the letters A to Z are folded: the comparison of plain and slot container names.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

} // namespace verolith::text
