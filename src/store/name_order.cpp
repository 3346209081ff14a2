#include "store/name_order.h"

#include "store/disk_order.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <algorithm>
#include <vector>

namespace verolith::store {

namespace {

QString charText(unsigned char byte) { return QString(QChar(text::cp1251ToUnicode(byte))); }

// The bytes that may be plain: ASCII punctuation, letters and digits (without "<",
// which opens an escape) and the 64 Cyrillic letters from "А" to "я".
std::vector<unsigned char> candidates()
{
    std::vector<unsigned char> bytes;
    for (int b = 0x20; b < 0x7F; ++b)
        if (b != '<')
            bytes.push_back(static_cast<unsigned char>(b));
    for (int b = 0xC0; b <= 0xFF; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

// Weights from the collator's order of the single characters. Two neighbours that
// differ only past the first level (a letter and the same letter with a mark) would
// make the table lie about longer names: the collator then decides by the following
// characters. Such characters are dropped, and the order is taken again without them.
std::array<std::uint8_t, 256> buildWeights()
{
    QCollator collator = nameCollator();
    std::vector<unsigned char> bytes = candidates();
    auto less = [&](unsigned char a, unsigned char b) { return collator.compare(charText(a), charText(b)) < 0; };
    for (;;) {
        std::stable_sort(bytes.begin(), bytes.end(), less);
        const QString lowest = charText(bytes.front());
        const QString highest = charText(bytes.back());
        std::vector<unsigned char> dropped;
        for (size_t k = 1; k < bytes.size(); ++k) {
            unsigned char a = bytes[k - 1], b = bytes[k];
            if (!less(a, b))
                continue; // equal: one weight (a case pair)
            // A first-level difference outweighs whatever follows.
            if (collator.compare(charText(a) + highest, charText(b) + lowest) >= 0) {
                dropped.push_back(a);
                dropped.push_back(b);
            }
        }
        if (dropped.empty())
            break;
        std::erase_if(bytes,
                      [&](unsigned char c) { return std::find(dropped.begin(), dropped.end(), c) != dropped.end(); });
    }
    std::array<std::uint8_t, 256> weight{};
    std::uint8_t next = 0;
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k == 0 || less(bytes[k - 1], bytes[k]))
            ++next;
        weight[bytes[k]] = next;
    }
    return weight;
}

const std::array<std::uint8_t, 256>& plainWeights()
{
    static const std::array<std::uint8_t, 256> weights = buildWeights();
    return weights;
}

} // namespace

NameOrder::NameOrder(const QCollator& collator) : collator_(collator), weight_(plainWeights()) {}

bool NameOrder::isPlain(std::string_view stored) const
{
    for (char c : stored)
        if (weight_[static_cast<unsigned char>(c)] == 0)
            return false;
    return true;
}

int NameOrder::comparePlain(std::string_view a, std::string_view b) const
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        int wa = weight_[static_cast<unsigned char>(a[i])];
        int wb = weight_[static_cast<unsigned char>(b[i])];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int NameOrder::compare(std::string_view a, std::string_view b) const
{
    if (isPlain(a) && isPlain(b))
        return comparePlain(a, b);
    return collator_.compare(text::displayText(a), text::displayText(b));
}

} // namespace verolith::store
