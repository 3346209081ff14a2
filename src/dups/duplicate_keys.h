#pragma once
// The exact key that makes two catalogued files the same under a duplicate query, and
// the fields of a listing line it is made from. The search's pass over every line and
// its reading of the files in groups both make keys here, so they agree byte for byte.

#include "dups/duplicate_search.h"
#include "store/listing_scan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::dups {

// The fields of a file line after its name (store::readListingLine gives the name);
// the date only when asked for.
struct FileFields {
    std::int64_t size = 0;
    std::string_view sizeText;
    std::string_view dateText;
};
FileFields fileFieldsOf(const store::ListingLine& line, bool withDate);

class KeyMaker {
public:
    explicit KeyMaker(DuplicateKey by) : by_(by) {}

    // A file: its name as stored, size, date text and stored hash (when any).
    void file(std::string_view name, std::int64_t size, std::string_view dateText, std::optional<std::uint64_t> hash,
              std::string& key) const;
    // A file or listed archive by its stored hash.
    static void hashed(std::int64_t size, std::uint64_t hash, std::string& key);

private:
    DuplicateKey by_;
};

std::uint64_t fingerprint(std::string_view key);

} // namespace verolith::dups
