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
// which opens an escape), the Cyrillic letters of Windows-1251 from "Ђ" to "я".
// Its typographic signs stay with the collator: several of them weigh as two or
// three characters ("…", "№", "™") or nothing at all (the soft hyphen).
std::vector<unsigned char> candidates()
{
    std::vector<unsigned char> bytes;
    for (int b = 0x20; b < 0x7F; ++b)
        if (b != '<')
            bytes.push_back(static_cast<unsigned char>(b));
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char16_t c = text::cp1251ToUnicode(static_cast<unsigned char>(b));
        if ((c >= u'\u0400' && c <= u'\u045F') || c == u'\u0490' || c == u'\u0491')
            bytes.push_back(static_cast<unsigned char>(b));
    }
    return bytes;
}

// Weights from the collator's order of the single characters, checked against its
// order of pairs. Bytes whose pairs do not follow the weights are dropped, and the
// weights are taken again without them, until every check holds.
class WeightBuilder {
public:
    WeightBuilder() : collator_(nameCollator()), bytes_(candidates()) {}

    NameOrder::Weights build()
    {
        while (!pass()) {
        }
        NameOrder::Weights weights;
        std::uint8_t primary = 0;
        std::uint8_t secondary = 0;
        for (size_t k = 0; k < bytes_.size(); ++k) {
            if (k == 0 || firstLevelStep_[k]) {
                ++primary;
                secondary = 1;
            } else if (less(bytes_[k - 1], bytes_[k])) {
                ++secondary;
            }
            weights.primary[bytes_[k]] = primary;
            weights.secondary[bytes_[k]] = secondary;
        }
        return weights;
    }

private:
    int compare(const QString& a, const QString& b) const { return collator_.compare(a, b); }
    bool less(unsigned char a, unsigned char b) const { return compare(charText(a), charText(b)) < 0; }

    // Sorts the bytes, finds where the first level steps and checks it; false when
    // bytes were dropped.
    bool pass()
    {
        std::stable_sort(bytes_.begin(), bytes_.end(), [&](unsigned char a, unsigned char b) { return less(a, b); });
        const QString lowest = charText(bytes_.front());
        const QString highest = charText(bytes_.back());
        std::vector<unsigned char> dropped;
        firstLevelStep_.assign(bytes_.size(), false);
        for (size_t k = 1; k < bytes_.size(); ++k) {
            const unsigned char a = bytes_[k - 1], b = bytes_[k];
            if (!less(a, b))
                continue; // equal: one weight (a case pair)
            const QString x = charText(a), y = charText(b);
            // A first-level difference outweighs whatever follows...
            if (compare(x + highest, y + lowest) < 0) {
                firstLevelStep_[k] = true;
                continue;
            }
            // ...else they share their first level, and then the second one must decide
            // before anything that follows: y holds one element, not x's and another.
            if (compare(y, x + lowest) >= 0) {
                dropped.push_back(a);
                dropped.push_back(b);
            }
        }
        // A second-level difference must outweigh the second level of any following
        // character with the same first level.
        for (size_t k = 1; k < bytes_.size(); ++k) {
            if (firstLevelStep_[k] || !less(bytes_[k - 1], bytes_[k]))
                continue;
            const QString x = charText(bytes_[k - 1]), y = charText(bytes_[k]);
            for (size_t group = 0; group < bytes_.size();) {
                size_t end = group + 1;
                while (end < bytes_.size() && !firstLevelStep_[end])
                    ++end;
                if (compare(x + charText(bytes_[end - 1]), y + charText(bytes_[group])) >= 0) {
                    dropped.push_back(bytes_[k - 1]);
                    dropped.push_back(bytes_[k]);
                }
                group = end;
            }
        }
        if (dropped.empty())
            return true;
        std::erase_if(bytes_,
                      [&](unsigned char c) { return std::find(dropped.begin(), dropped.end(), c) != dropped.end(); });
        return false;
    }

    QCollator collator_;
    std::vector<unsigned char> bytes_;
    std::vector<bool> firstLevelStep_;
};

const NameOrder::Weights& plainWeights()
{
    static const NameOrder::Weights weights = WeightBuilder().build();
    return weights;
}

} // namespace

NameOrder::NameOrder(const QCollator& collator) : collator_(collator), weights_(plainWeights()) {}

bool NameOrder::isPlain(std::string_view stored) const
{
    for (char c : stored)
        if (weights_.primary[static_cast<unsigned char>(c)] == 0)
            return false;
    return true;
}

int NameOrder::comparePlain(std::string_view a, std::string_view b) const
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int wa = weights_.primary[static_cast<unsigned char>(a[i])];
        const int wb = weights_.primary[static_cast<unsigned char>(b[i])];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // The same letters: the marks on them decide, the first that differs.
    for (size_t i = 0; i < common; ++i) {
        const int wa = weights_.secondary[static_cast<unsigned char>(a[i])];
        const int wb = weights_.secondary[static_cast<unsigned char>(b[i])];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return 0;
}

int NameOrder::compare(std::string_view a, std::string_view b) const
{
    if (isPlain(a) && isPlain(b))
        return comparePlain(a, b);
    return collator_.compare(text::displayText(a), text::displayText(b));
}

} // namespace verolith::store
