#pragma once
// Name masks of the file search: "*" any run of characters, "?" one character (at the
// very end of a mask also none). The matcher is one left-to-right pass with a single
// backtrack point, and its behaviour at the edges is relied on by the search results:
// '*?' fits nothing (the character after a star run is searched literally), '*.' fits
// only names without an extension, 'a**' does not fit 'a'.
//
// Masks and names are stored Windows-1251 text; letters fold through that code page.

#include <string>
#include <string_view>
#include <vector>

namespace verolith::search {

// The masks of the box text as typed (not trimmed): split at "," and ";", empty pieces
// dropped, a piece without "*" wrapped in stars ("readme" -> "*readme*"), lower-cased.
// Blanks stay part of the masks.
std::vector<std::string> buildMaskList(std::string_view boxText);

// The mask must come from buildMaskList (already lower-cased). An empty name never fits.
[[nodiscard]] bool nameFitsMask(std::string_view name, std::string_view mask);

// True when the name fits one of the masks; an empty list rejects every name.
[[nodiscard]] bool nameFitsAnyMask(std::string_view name, const std::vector<std::string>& masks);

// Text that every name fitting the mask holds once folded: the mask's first run of
// plain characters after its leading stars, without a final "." (the dot rule may
// supply that one). The matcher only says yes after matching that run whole: a star
// met with the name used up (its other early yes) cannot come before it, since a name
// is never empty and the star's search leaves a character to match. Empty when the
// mask begins (after its stars) with "?" or holds no plain character.
std::string requiredText(std::string_view mask);

// A name has an extension when a "." follows its last "\" or ":".
[[nodiscard]] bool hasExtension(std::string_view name);

// The masks of a search, ready for testing every name of a catalogue. A mask that is
// a star and literal text ("*.mp3") first gets a quick look at the end of the name:
// the matcher fits such a mask only to names that end in the text, so most names are
// turned away there; the rest get the full match. The answers are nameFitsAnyMask's.
class MaskSet {
public:
    MaskSet() = default;
    explicit MaskSet(std::vector<std::string> masks);

    const std::vector<std::string>& masks() const { return masks_; }
    [[nodiscard]] bool fitsAny(std::string_view name) const;

private:
    struct Quick {
        bool usable = false; // the mask is "*" + literal text
        bool hasDot = false; // the dot rule applies
    };

    std::vector<std::string> masks_;
    std::vector<Quick> quick_;
};

} // namespace verolith::search
