#include "search/masks.h"

#include "text/byte_scan.h"
#include "text/codepage.h"

namespace verolith::search {

namespace {

void closeToken(std::string& token, std::vector<std::string>& masks)
{
    if (token.empty())
        return;
    // A mask without a star means "the name contains it".
    if (token.find('*') == std::string::npos)
        token = '*' + token + '*';
    masks.push_back(text::toLowerCp1251(token));
    token.clear();
}

} // namespace

std::vector<std::string> buildMaskList(std::string_view boxText)
{
    std::vector<std::string> masks;
    std::string token;
    for (char c : boxText) {
        if (c == ',' || c == ';')
            closeToken(token, masks);
        else
            token += c;
    }
    closeToken(token, masks);
    return masks;
}

std::string requiredText(std::string_view mask)
{
    size_t from = mask.find_first_not_of('*');
    if (from == std::string_view::npos)
        return {};
    size_t to = mask.find_first_of("*?", from);
    std::string_view run = mask.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
    if (!run.empty() && run.back() == '.')
        run.remove_suffix(1);
    return std::string(run);
}

bool hasExtension(std::string_view name)
{
    // One pass from the end: every name of a listing goes through here.
    for (size_t i = name.size(); i-- > 0;) {
        char c = name[i];
        if (c == '.')
            return true;
        if (c == '\\' || c == ':')
            return false;
    }
    return false;
}

bool nameFitsMask(std::string_view name, std::string_view mask)
{
    if (name.empty())
        return false;
    // So that "*.*" fits "readme" and "*." fits only names without an extension.
    // Folding leaves ".", "\\" and ":" alone, so the stored name can be asked.
    const bool addDot = text::containsByte(mask, '.') && !hasExtension(name);
    // Most names fit the stack buffer: the search tests every name of a listing.
    char stackBuffer[512];
    std::string heapBuffer;
    char* folded = stackBuffer;
    if (name.size() + 1 > sizeof stackBuffer) {
        heapBuffer.resize(name.size() + 1);
        folded = heapBuffer.data();
    }
    text::lowerCp1251Into(name, folded);
    if (addDot)
        folded[name.size()] = '.';
    const std::string_view n(folded, name.size() + (addDot ? 1 : 0));

    const size_t nameLength = n.size();
    const size_t maskLength = mask.size();
    size_t i = 0;
    size_t p = 0;
    bool saved = false;
    size_t savedI = 0;
    size_t savedP = 0;

    while (p < maskLength) {
        if (mask[p] != '*' && mask[p] != '?' && (i >= nameLength || mask[p] != n[i])) {
            if (!saved)
                return false;
            p = savedP;
            i = savedI;
        }
        if (mask[p] == '*') {
            if (p + 1 == maskLength)
                return true;
            ++p;
            if (i >= nameLength)
                return true;
            while (mask[p] == '*') {
                if (++p == maskLength)
                    return true;
            }
            // Literal search: a "?" right after the stars stands for a question mark.
            size_t hit = i + text::findEitherByte(n.data() + i, nameLength - i, mask[p], mask[p]);
            if (hit == nameLength)
                return false;
            saved = true;
            savedI = hit + 1;
            savedP = p - 1;
            i = hit;
            continue;
        }
        ++i;
        ++p;
        if (p < maskLength && i >= nameLength)
            return maskLength - p == 1 && (mask[p] == '*' || mask[p] == '?');
        if (p >= maskLength && i < nameLength) {
            if (!saved)
                return false;
            // Back to the star; the next search goes on from here, not from the saved spot.
            p = savedP;
        }
    }
    return true;
}

bool nameFitsAnyMask(std::string_view name, const std::vector<std::string>& masks)
{
    for (const auto& mask : masks)
        if (nameFitsMask(name, mask))
            return true;
    return false;
}

namespace {

// The name as the matcher sees it (folded, with the dot rule) ends in the mask's text
// after its star.
bool endsInTail(std::string_view name, std::string_view tail, bool hasDot)
{
    const bool addDot = hasDot && !hasExtension(name);
    if (name.size() + (addDot ? 1 : 0) < tail.size())
        return false;
    size_t t = tail.size();
    if (addDot && tail[--t] != '.')
        return false;
    for (size_t n = name.size(); t > 0;)
        if (static_cast<char>(text::lowerCp1251(static_cast<unsigned char>(name[--n]))) != tail[--t])
            return false;
    return true;
}

} // namespace

MaskSet::MaskSet(std::vector<std::string> masks) : masks_(std::move(masks))
{
    // Listings written before "[" was stored as itself hold it as "<5B>" (lower-cased
    // "<5b>" by the matcher): a mask with "[" fits those names too.
    const size_t typed = masks_.size();
    for (size_t k = 0; k < typed; ++k) {
        if (!text::containsByte(masks_[k], '['))
            continue;
        std::string old;
        for (char c : masks_[k])
            old += c == '[' ? std::string("<5b>") : std::string(1, c);
        masks_.push_back(std::move(old));
    }
    for (const auto& mask : masks_) {
        Quick q;
        q.usable = mask.size() > 1 && mask[0] == '*' && mask.find_first_of("*?", 1) == std::string::npos;
        q.hasDot = text::containsByte(mask, '.');
        quick_.push_back(q);
    }
}

bool MaskSet::fitsAny(std::string_view name) const
{
    for (size_t k = 0; k < masks_.size(); ++k) {
        const Quick& q = quick_[k];
        if (q.usable && !endsInTail(name, std::string_view(masks_[k]).substr(1), q.hasDot))
            continue;
        if (nameFitsMask(name, masks_[k]))
            return true;
    }
    return false;
}

} // namespace verolith::search
