/*
 * Builds ZIP, RAR 4 and RAR 5 archives as byte strings for tests, and runs installed archivers.
 * Numbers go out little-endian through put or as RAR 5 variable-length integers through putVint,
 * and every CRC comes from zlib's crc32 started at 0. buildZip writes each local header with its
 * data while collecting central entries, then appends the central directory and end record. The
 * RAR builders wrap each header in a block that carries its checksum.
 */
#include "archive_fixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <zlib.h>

namespace verolith::archivetest {
namespace {

// Writes the low width bytes of value, least significant first: put(out, 0x1234, 2) appends 0x34
// then 0x12.
void put(std::string& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putVint(std::string& out, std::uint64_t value)
{
    // Seven bits per byte, lowest group first, with the high bit set while more bytes follow: 300
    // becomes 0xAC 0x02, and 0 still writes one zero byte.
    do {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        out += static_cast<char>(byte | (value ? 0x80 : 0));
    } while (value);
}

std::string zip64Extra(std::uint64_t unpacked, std::uint64_t packed)
{
    std::string extra;
    // ZIP64 extended information record: tag 1, 16 data bytes, then the uncompressed size and the
    // compressed size.
    put(extra, 1, 2);
    put(extra, 16, 2);
    put(extra, unpacked, 8);
    put(extra, packed, 8);
    return extra;
}

// A RAR 5 block: CRC32 of the size field and the header, then the header.
std::string rar5Block(const std::string& header)
{
    std::string sized;
    putVint(sized, header.size());
    sized += header;
    std::string block;
    put(block, crc32Of(sized), 4);
    return block + sized;
}

// A RAR 4 block whose CRC covers its header from the type byte on.
std::string rar4Block(std::string header)
{
    // Callers reserve two placeholder bytes at the front; the low 16 bits of the CRC-32 replace
    // them, low byte first.
    std::uint16_t crc = crc32Of(std::string_view(header).substr(2)) & 0xFFFF;
    header[0] = static_cast<char>(crc & 0xFF);
    header[1] = static_cast<char>(crc >> 8);
    return header;
}

} // namespace

std::uint32_t crc32Of(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string rawDeflate(std::string_view data)
{
    z_stream stream{};
    // Negative window bits give a raw deflate stream without a zlib header or trailer, as ZIP
    // method 8 stores it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so a single Z_FINISH call can hold the whole output, which
    // total_out then trims.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string buildZip(const std::vector<ZipMember>& members, const std::string& stub)
{
    std::string out = stub;
    std::string central;
    for (const ZipMember& m : members) {
        const std::uint32_t crc = crc32Of(m.data);
        const std::uint16_t flags = m.flags | (m.descriptor ? 0x0008 : 0);
        // Offsets are measured from the end of the stub: with a 40000-byte stub, the first local
        // header sits at file position 40000 but is recorded as 0.
        const std::uint64_t offset = out.size() - stub.size();
        const std::string packed = m.deflate ? rawDeflate(m.data) : m.data;
        // claimedSize declares an uncompressed size that differs from the data, and it is written
        // to both the local and the central header.
        const std::uint64_t unpacked = m.claimedSize >= 0 ? static_cast<std::uint64_t>(m.claimedSize) : m.data.size();
        const int method = m.deflate ? 8 : 0;
        std::string local = "PK\x03\x04";
        put(local, m.zip64 ? 45 : 20, 2);
        put(local, flags, 2);
        put(local, method, 2);
        put(local, m.dosTime & 0xFFFF, 2);
        put(local, m.dosTime >> 16, 2);
        // With a data descriptor the local CRC and sizes are zero and the real values follow the
        // data, 8 bytes wide for ZIP64. With ZIP64 the 32-bit size fields hold 0xFFFFFFFF and the
        // sizes go into the extra record.
        put(local, m.descriptor ? 0 : crc, 4);
        put(local, m.descriptor ? 0 : (m.zip64 ? 0xFFFFFFFF : packed.size()), 4);
        put(local, m.descriptor ? 0 : (m.zip64 ? 0xFFFFFFFF : unpacked), 4);
        std::string extra = m.zip64 ? zip64Extra(m.descriptor ? 0 : unpacked, m.descriptor ? 0 : packed.size()) : "";
        extra += m.localExtra;
        put(local, m.name.size(), 2);
        put(local, extra.size(), 2);
        out += local + m.name + extra + packed;
        if (m.descriptor) {
            out += "PK\x07\x08";
            put(out, crc, 4);
            put(out, packed.size(), m.zip64 ? 8 : 4);
            put(out, unpacked, m.zip64 ? 8 : 4);
        }
        std::string entry = "PK\x01\x02";
        put(entry, m.madeBy, 2);
        put(entry, m.zip64 ? 45 : 20, 2);
        put(entry, flags, 2);
        put(entry, method, 2);
        put(entry, m.dosTime & 0xFFFF, 2);
        put(entry, m.dosTime >> 16, 2);
        put(entry, crc, 4);
        put(entry, m.zip64 ? 0xFFFFFFFF : packed.size(), 4);
        put(entry, m.zip64 ? 0xFFFFFFFF : unpacked, 4);
        std::string centralExtra = m.zip64 ? zip64Extra(unpacked, packed.size()) : "";
        put(entry, m.name.size(), 2);
        put(entry, centralExtra.size(), 2);
        put(entry, 0, 2);
        put(entry, 0, 2);
        put(entry, 0, 2);
        put(entry, m.externalAttributes, 4);
        put(entry, offset, 4);
        central += entry + m.name + centralExtra;
    }
    const std::uint64_t centralOffset = out.size() - stub.size();
    out += central;
    std::string end = "PK\x05\x06";
    // Both disk numbers are zero in one 4-byte write; the entry counts, central size and offset
    // are always written in 16- and 32-bit fields.
    put(end, 0, 4);
    put(end, members.size(), 2);
    put(end, members.size(), 2);
    put(end, central.size(), 4);
    put(end, centralOffset, 4);
    put(end, 0, 2);
    return out + end;
}

std::string unicodePathExtra(std::string_view utf8Name, std::string_view nameField)
{
    // Version byte 1, the CRC-32 of the raw name field so a reader can tell whether the record
    // still matches it, then the UTF-8 name.
    std::string data = "\x01";
    put(data, crc32Of(nameField), 4);
    data += utf8Name;
    std::string extra;
    put(extra, 0x7075, 2);
    put(extra, data.size(), 2);
    return extra + data;
}

std::string buildRar4(const std::vector<RarMember>& members, bool blockBetween)
{
    // The length is given because the signature contains a zero byte, which would otherwise end
    // the literal.
    std::string out("Rar!\x1a\x07\x00", 7);
    std::string main(2, '\0');
    main += '\x73';
    put(main, 0, 2);
    // Header size 13 counts the two CRC bytes, the type byte, the two 2-byte fields and the 6 zero
    // bytes written here.
    put(main, 13, 2);
    put(main, 0, 6);
    out += rar4Block(main);
    for (const RarMember& m : members) {
        std::string header(2, '\0');
        header += '\x74';
        put(header, 0x8000 | m.flags, 2);
        // 32 is the fixed part, 7 bytes before the packed size and 4+4+1+4+4+1+1+2+4 from it on,
        // plus the name; packed and unpacked sizes are equal because data is stored.
        put(header, 32 + m.name.size(), 2);
        put(header, m.data.size(), 4);
        put(header, m.data.size(), 4);
        put(header, m.hostOS, 1);
        put(header, crc32Of(m.data), 4);
        put(header, m.dosTime, 4);
        put(header, 20, 1);
        put(header, 0x30, 1); // stored
        put(header, m.name.size(), 2);
        put(header, m.attributes, 4);
        out += rar4Block(header + m.name) + m.data;
        if (blockBetween) {
            std::string block(2, '\0');
            block += '\x7a';
            put(block, 0x8000, 2);
            // Size 11 is the 7 common bytes plus the 4-byte data size, and 5 is the length of
            // "notes".
            put(block, 11, 2);
            put(block, 5, 4);
            out += rar4Block(block) + "notes";
        }
    }
    std::string end(2, '\0');
    end += '\x7b';
    put(end, 0x4000, 2);
    put(end, 7, 2);
    return out + rar4Block(end);
}

std::string buildRar5(const std::vector<Rar5Member>& members)
{
    std::string out("Rar!\x1a\x07\x01\x00", 8);
    std::string main;
    putVint(main, 1); // main header
    putVint(main, 0);
    putVint(main, 0); // archive flags
    out += rar5Block(main);
    for (const Rar5Member& m : members) {
        std::string header;
        putVint(header, 2);   // file header
        putVint(header, 0x2); // has data
        putVint(header, m.data.size());
        putVint(header, (m.directory ? 0x1 : 0) | 0x2 | 0x4);
        putVint(header, m.data.size());
        // Unix mode values: a directory with 0755 or a regular file with 0644.
        putVint(header, m.directory ? 040755 : 0100644);
        put(header, m.unixTime, 4);
        put(header, crc32Of(m.data), 4);
        putVint(header, 0); // version 0, stored
        putVint(header, 1); // Unix
        putVint(header, m.name.size());
        header += m.name;
        out += rar5Block(header) + m.data;
    }
    std::string end;
    putVint(end, 5);
    putVint(end, 0);
    putVint(end, 0);
    return out + rar5Block(end);
}

std::string findTool(const std::string& name)
{
    return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
}

bool runTool(const std::string& tool, const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    QStringList list;
    for (const auto& a : arguments)
        list << QString::fromStdString(a);
    process.start(QString::fromStdString(tool), list);
    // With stdin closed, a tool that asks a question reads end of file instead of waiting.
    process.closeWriteChannel();
    // False on a timeout after 60 seconds, a crash, a failed start or a non-zero exit code.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace verolith::archivetest
