#pragma once
// Stored names compared as the name collator compares their display texts, without
// converting them. Names made only of "plain" characters (ASCII punctuation, letters
// and digits, the Cyrillic letters of Windows-1251 with "Ё", "Ї", "Ў"...) compare
// through a table of the collator's own weights for those characters: each weighs one
// first-level (primary) element, and letters that differ from another only by a mark
// ("ё" beside "е") carry a second-level weight. The collator's answer for such names
// is then the comparison of their primary weights character by character, and on a
// tie of their secondary weights. Any other name (an escape, typographic signs,
// letters that stand for several, "№" for "No") goes to the collator itself.

#include <QCollator>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

namespace verolith::store {

class NameOrder {
public:
    // The collator must be nameCollator() or set up the same way.
    explicit NameOrder(const QCollator& collator);

    [[nodiscard]] bool isPlain(std::string_view stored) const;
    // <0, 0, >0: both names must be plain.
    int comparePlain(std::string_view a, std::string_view b) const;
    // <0, 0, >0 for any two stored names.
    int compare(std::string_view a, std::string_view b) const;

    // A plain byte's weights (0 for the rest): letters of one case pair weigh the same.
    struct Weights {
        std::array<std::uint8_t, 256> primary{};
        std::array<std::uint8_t, 256> secondary{};
    };

private:
    const QCollator& collator_;
    const Weights& weights_;
};

} // namespace verolith::store
