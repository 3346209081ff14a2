/*
 * Maps stored extensions to type names through Qt's MIME database, caching only the most recent
 * answer.
 */
#include "ui/file_type_names.h"

#include "text/catalogue_name.h"

namespace verolith::ui {

QMimeType mimeTypeOfExtension(const QMimeDatabase& mimeTypes, std::string_view extension)
{
    // An empty extension or a lone dot has no type; "x" is prepended so the database matches a
    // name such as "x.txt" by extension alone.
    if (extension.size() < 2)
        return {};
    const QMimeType type =
        mimeTypes.mimeTypeForFile(QStringLiteral("x") + text::displayText(extension), QMimeDatabase::MatchExtension);
    // The default type means nothing matched and comes back as invalid.
    return type.isDefault() ? QMimeType() : type;
}

QString FileTypeNames::typeName(std::string_view extension)
{
    if (hasLast_ && extension == lastExtension_)
        return lastName_;
    const QMimeType type = mimeTypeOfExtension(mimeTypes_, extension);
    QString name = type.isValid() ? type.comment() : QString();
    // E.g. ".abc" with no comment gives "Файл abc".
    if (name.isEmpty())
        name = QStringLiteral("Файл ") + text::displayText(extension.empty() ? extension : extension.substr(1));
    lastExtension_.assign(extension);
    lastName_ = name;
    hasLast_ = true;
    return name;
}

} // namespace verolith::ui
