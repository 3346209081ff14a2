/*
 * Tests two families of integer readers over a nine-byte sample. short_as_zeros reads
 * little-endian and fills bytes past the end with zero. short_as_failure reads either byte order
 * and returns no value unless the whole field lies inside the data.
 */
#include "text/byte_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace verolith::text;

namespace {

// Bytes 01 to 08 in order, then FF to check that a high byte is read unsigned.
const std::string kBytes("\x01\x02\x03\x04\x05\x06\x07\x08\xFF", 9);

} // namespace

TEST(ByteFields, ShortDataAsZerosForArchiveHeaders)
{
    using namespace short_as_zeros;
    struct Case {
        std::uint64_t pos;
        unsigned width;
        std::uint64_t value;
    };
    const Case cases[] = {
        {0, 1, 0x01},       {0, 2, 0x0201}, {0, 4, 0x04030201}, {0, 8, 0x0807060504030201},
        {8, 1, 0xFF},       // a high byte stays unsigned
        {7, 4, 0x0000FF08}, // runs past the end: the missing bytes are zero
        {9, 2, 0},          // wholly past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << "/" << c.width);
        EXPECT_EQ(unsignedAt(kBytes, c.pos, c.width), c.value);
    }
    EXPECT_EQ(u8At(kBytes, 1), 0x02);
    // Position 8 has only the FF byte, so the upper byte is filled with zero: 0x00FF.
    EXPECT_EQ(u16At(kBytes, 8), 0x00FF);
    EXPECT_EQ(u32At(kBytes, 6), 0x00FF0807u);
    // Reading eight bytes from position 1 gives 02 as the lowest byte and FF as the highest.
    EXPECT_EQ(u64At(kBytes, 1), 0xFF08070605040302u);
}

TEST(ByteFields, ShortDataAsFailureForPictures)
{
    using namespace short_as_failure;
    struct Case {
        std::uint64_t pos;
        unsigned size;
        bool bigEndian;
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {
        {0, 2, false, 0x0201},
        {0, 2, true, 0x0102},
        {5, 4, false, 0xFF080706},
        {5, 4, true, 0x060708FF},
        {6, 4, false, std::nullopt}, // one byte short: nothing, not zero-filled
        {9, 1, false, std::nullopt},
        {UINT64_MAX, 1, false, std::nullopt},
        {9, 0, false, 0}, // an empty field at the end fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << "/" << c.size << (c.bigEndian ? " big" : " little"));
        EXPECT_EQ(unsignedAt(kBytes, c.pos, c.size, c.bigEndian), c.value);
    }
    EXPECT_EQ(byteAt(kBytes, 8), 0xFF);
    EXPECT_EQ(byteAt(kBytes, 9), std::nullopt);
    EXPECT_EQ(le16At(kBytes, 7), 0xFF08);
    EXPECT_EQ(be16At(kBytes, 7), 0x08FF);
    // Only one byte remains at position 8, so a two-byte read fails instead of padding.
    EXPECT_EQ(le16At(kBytes, 8), std::nullopt);
    EXPECT_EQ(le32At(kBytes, 0), 0x04030201u);
    EXPECT_EQ(be32At(kBytes, 0), 0x01020304u);
    EXPECT_EQ(be32At(kBytes, 6), std::nullopt);
    EXPECT_TRUE(fitsIn(kBytes, 9, 0));
    EXPECT_FALSE(fitsIn(kBytes, 10, 0));
    // A length of UINT64_MAX from position 1 would wrap the end position, and it must still report
    // no fit.
    EXPECT_FALSE(fitsIn(kBytes, 1, UINT64_MAX));
}
