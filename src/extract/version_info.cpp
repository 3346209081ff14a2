/*
 * Turns a Windows version block into captioned lines. nodeAt parses one node, childrenOf lists a
 * node's children, and query walks a path of keys down from the root node. stringTableKey picks
 * the string table by the first translation, or else the first table present.
 * versionLinesFromBlock then queries each of the six named strings under that table and converts
 * the values it finds to Windows-1251. readImageVersionInfo and readVersionInfo only locate the
 * block among a PE image's resources and hand it on.
 */
#include "extract/version_info.h"

#include "extract/pe_resources.h"
#include "posix/read_only_file.h"
#include "text/byte_fields.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

constexpr std::uint16_t kVersionResourceId = 1; // VS_VERSION_INFO
// A cap of 1 MiB, passed to load for the version resource.
constexpr std::uint32_t kMaxVersionBlock = 1 << 20;
// Node type whose value length counts UTF-16 units rather than bytes.
constexpr std::uint16_t kTextValue = 1;

struct VersionString {
    std::u16string_view name;
    std::u16string_view caption;
};

// Queried in this order, so the lines come out in this order.
constexpr std::array<VersionString, 6> kStrings = {{
    {u"CompanyName", u"Компания"},
    {u"FileDescription", u"Описание файла"},
    {u"FileVersion", u"Версия файла"},
    {u"ProductName", u"Название продукта"},
    {u"ProductVersion", u"Версия продукта"},
    {u"Comments", u"Комментарий"},
}};

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// One node of the version block: length, value length, type, key, value, children.
// Offsets are into the whole block, whose nodes are aligned to 32 bits from its start.
struct Node {
    // One past the node's last byte, never beyond the parent's end.
    std::size_t end = 0;
    QString key;
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::size_t valueStart = 0;
    std::size_t childrenStart = 0;
};

// Fails when no length can be read at start, when the length is below the 6-byte header, or when
// the header itself passes limit; a length running past limit is cut to it.
std::optional<Node> nodeAt(std::string_view block, std::size_t start, std::size_t limit)
{
    auto length = le16At(block, start);
    if (!length || *length < 6 || start + 6 > limit)
        return std::nullopt;
    Node node;
    node.end = std::min(limit, start + *length);
    node.valueLength = *le16At(block, start + 2);
    node.type = *le16At(block, start + 4);
    std::size_t pos = start + 6;
    // The key is UTF-16 up to its zero terminator or the node's end, whichever comes first.
    for (; pos + 2 <= node.end; pos += 2) {
        char16_t c = *le16At(block, pos);
        if (c == 0)
            break;
        node.key.append(QChar(c));
    }
    // Skips the terminator, then pads to 32 bits: a key "StringFileInfo" at offset 0 fills bytes 6
    // to 33, so the value starts at align4(36) = 36.
    node.valueStart = std::min(node.end, align4(pos + 2));
    const std::size_t valueBytes = node.type == kTextValue ? std::size_t{node.valueLength} * 2 : node.valueLength;
    // Each offset is clamped to end, so a value length that is too large cannot point outside the
    // node.
    node.childrenStart = std::min(node.end, align4(node.valueStart + valueBytes));
    return node;
}

std::vector<Node> childrenOf(std::string_view block, const Node& parent)
{
    std::vector<Node> children;
    std::size_t pos = parent.childrenStart;
    while (pos < parent.end) {
        auto child = nodeAt(block, pos, parent.end);
        if (!child)
            break;
        // Advances by the child's declared length rather than its clamped end; nodeAt accepted
        // that length only if it is at least 6, so the walk always moves forward.
        pos = align4(pos + *le16At(block, pos));
        children.push_back(std::move(*child));
    }
    return children;
}

// VerQueryValue's walk: each component names a child, matched without regard to case.
std::optional<Node> query(std::string_view block, const std::vector<QString>& path)
{
    // An empty path gives the root node itself; the first unmatched component ends the walk with
    // nothing.
    auto node = nodeAt(block, 0, block.size());
    for (const QString& component : path) {
        if (!node)
            return std::nullopt;
        std::optional<Node> next;
        for (Node& child : childrenOf(block, *node)) {
            if (child.key.compare(component, Qt::CaseInsensitive) == 0) {
                next = std::move(child);
                break;
            }
        }
        node = std::move(next);
    }
    return node;
}

// "llllcccc" of the first translation; without a translation table the first string
// table is used, so the strings the file does carry are still shown.
std::optional<QString> stringTableKey(std::string_view block)
{
    if (auto translation = query(block, {QStringLiteral("VarFileInfo"), QStringLiteral("Translation")});
        translation && translation->valueLength >= 4 && translation->valueStart + 4 <= translation->end) {
        // Low half first, then high half, four hex digits each: 0x04B00409 gives "040904b0".
        std::uint32_t first = *le32At(block, translation->valueStart);
        return QString::asprintf("%04x%04x", first & 0xFFFF, first >> 16);
    }
    auto fileInfo = query(block, {QStringLiteral("StringFileInfo")});
    if (!fileInfo)
        return std::nullopt;
    auto tables = childrenOf(block, *fileInfo);
    if (tables.empty())
        return std::nullopt;
    return tables.front().key;
}

// The zero-terminated text of a string node, in Windows-1251.
std::string valueText(std::string_view block, const Node& node)
{
    // A string whose declared value length is zero counts as absent, even if text follows.
    if (node.valueLength == 0)
        return {};
    QString value;
    for (std::size_t pos = node.valueStart; pos + 2 <= node.end; pos += 2) {
        char16_t c = *le16At(block, pos);
        if (c == 0)
            break;
        value.append(QChar(c));
    }
    return text::toCp1251(value);
}

} // namespace

bool versionLinesFromBlock(std::string_view block, std::string& stream)
{
    // Emptied first, so a false result always leaves the stream empty.
    stream.clear();
    auto tableKey = stringTableKey(block);
    if (!tableKey)
        return false;
    for (const VersionString& s : kStrings) {
        auto node = query(
            block, {QStringLiteral("StringFileInfo"), *tableKey, QString::fromUtf16(s.name.data(), s.name.size())});
        if (!node)
            continue;
        std::string value = valueText(block, *node);
        // A string that is present but blank yields no line.
        if (value.empty())
            continue;
        text::appendLine(stream, text::toCp1251(QStringView(s.caption)) + ": " + value);
    }
    return !stream.empty();
}

bool readImageVersionInfo(const ByteSource& image, std::string& stream)
{
    stream.clear();
    auto resources = PeResources::open(image);
    if (!resources)
        return false;
    auto ref = resources->find(kRtVersion, kVersionResourceId);
    auto block = ref ? resources->load(*ref, kMaxVersionBlock) : std::nullopt;
    // False when the image has no version resource or load gives nothing.
    return block && versionLinesFromBlock(*block, stream);
}

bool readVersionInfo(const std::filesystem::path& file, std::string& stream, const posix::FileOpener& open)
{
    stream.clear();
    posix::ReadOnlyFile opened = posix::openReadOnly(file, open);
    if (!opened.isOpen())
        return false;
    return readImageVersionInfo(FileSource(opened), stream);
}

} // namespace verolith::extract
