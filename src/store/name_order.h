#pragma once
// Stored names compared as the name collator compares their display texts, without
// converting them. Names made only of "plain" characters (ASCII punctuation, letters
// and digits, the Cyrillic letters) compare through a table of the collator's own
// order of those characters: each of them weighs one collation element that differs
// from its neighbours' at the first level, so the collator's answer for such names is
// the comparison of their weights character by character. Any other name (an escape,
// "Ё", typographic signs) goes to the collator itself.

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

private:
    const QCollator& collator_;
    // Weight of each plain byte; 0 for the rest. Letters of one case pair weigh the same.
    const std::array<std::uint8_t, 256>& weight_;
};

} // namespace verolith::store
