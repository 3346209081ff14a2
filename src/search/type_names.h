#pragma once
// The type name of an extension for the search's type criterion: the comment of the
// MIME type that the platform's database guesses from the extension, or the bare
// extension when it knows none. The last extension asked is remembered, so a run of
// files of one kind asks the database once.

#include <QMimeDatabase>

#include <string>
#include <string_view>

namespace verolith::search {

class TypeNameLookup {
public:
    // The extension with its dot, stored Windows-1251 text; the answer is
    // Windows-1251 too. An empty extension has an empty name.
    const std::string& searchTypeName(std::string_view extension);

private:
    QMimeDatabase database_;
    bool remembered_ = false;
    std::string lastExtension_;
    std::string lastName_;
};

} // namespace verolith::search
