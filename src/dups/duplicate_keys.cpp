#include "dups/duplicate_keys.h"

#include "store/listing_format.h"
#include "text/codepage.h"
#include "text/fields.h"

// Inlined: the fingerprint of ten million short keys is worth the call it saves. The
// hashes are the library's own.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace verolith::dups {
namespace {

// The key starts with its kind and the size as 8 bytes.
void startKey(char kind, std::int64_t size, std::size_t rest, std::string& key)
{
    key.resize(1 + sizeof size + rest);
    key[0] = kind;
    std::memcpy(key.data() + 1, &size, sizeof size);
}

// The text up to the next "*", and what follows it.
std::string_view nextField(std::string_view& rest)
{
    const size_t star = rest.find('*');
    const std::string_view field = rest.substr(0, star);
    rest = star == std::string_view::npos ? std::string_view() : rest.substr(star + 1);
    return field;
}

} // namespace

FileFields fileFieldsOf(const store::ListingLine& line, bool withDate)
{
    std::string_view rest = line.name.size() < line.text.size() ? line.text.substr(line.name.size() + 1) : "";
    FileFields fields;
    // Plain digits up to the next "*" are read on the way; eighteen cannot overflow.
    size_t digits = 0;
    std::int64_t value = 0;
    for (; digits < rest.size() && digits < 18 && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
        value = value * 10 + (rest[digits] - '0');
    if (digits > 0 && (digits == rest.size() || rest[digits] == '*')) {
        fields.size = value;
        fields.sizeText = rest.substr(0, digits);
        rest = rest.substr(std::min(digits + 1, rest.size()));
    } else {
        fields.sizeText = nextField(rest);
        fields.size = store::parseListingSize(fields.sizeText);
    }
    if (withDate)
        fields.dateText = nextField(rest);
    return fields;
}

void KeyMaker::file(std::string_view name, std::int64_t size, std::string_view dateText,
                    std::optional<std::uint64_t> hash, std::string& key) const
{
    if (by_ == DuplicateKey::SizeDate) {
        const std::string_view date = text::trimBlanks(dateText);
        startKey('D', size, date.size(), key);
        std::memcpy(key.data() + 1 + sizeof size, date.data(), date.size());
        return;
    }
    if (by_ == DuplicateKey::Hash && hash) {
        hashed(size, *hash, key);
        return;
    }
    // Name (letter case ignored) and size: also the key of unhashed files by hash.
    const std::string_view trimmed = text::trimBlanks(name);
    startKey('N', size, trimmed.size(), key);
    text::lowerCp1251Into(trimmed, key.data() + 1 + sizeof size);
}

void KeyMaker::hashed(std::int64_t size, std::uint64_t hash, std::string& key)
{
    startKey('H', size, sizeof hash, key);
    std::memcpy(key.data() + 1 + sizeof size, &hash, sizeof hash);
}

std::uint64_t fingerprint(std::string_view key) { return XXH3_64bits(key.data(), key.size()); }

} // namespace verolith::dups
