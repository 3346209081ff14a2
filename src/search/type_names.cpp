/*
 * Finds the type name of an extension through the platform's MIME database, keeping one remembered
 * answer.
 */
#include "search/type_names.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"

namespace verolith::search {

const std::string& TypeNameLookup::searchTypeName(std::string_view extension)
{
    // The reference returned is lastName_, so its text changes on the next call with a different
    // extension.
    if (remembered_ && extension == lastExtension_)
        return lastName_;
    remembered_ = true;
    lastExtension_ = extension;
    lastName_.clear();
    if (extension.empty())
        return lastName_;
    QString ext = text::displayText(extension);
    // A placeholder name "x" plus the extension lets the database guess from the file name alone.
    const QList<QMimeType> types = database_.mimeTypesForFileName(QStringLiteral("x") + ext);
    if (types.isEmpty())
        lastName_ = std::string(extension.substr(1));
    else
        lastName_ = text::toCp1251(types.front().comment());
    return lastName_;
}

} // namespace verolith::search
