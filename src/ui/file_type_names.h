#pragma once
// The type name shown for an extension: the desktop's MIME comment, or "Файл " and
// the extension without its dot when the desktop knows no type for it.

#include <QMimeDatabase>
#include <QString>

#include <string>
#include <string_view>

namespace verolith::ui {

class FileTypeNames {
public:
    // The extension is stored catalogue text with its dot (".txt"), or empty.
    QString typeName(std::string_view extension);

private:
    QMimeDatabase mimeTypes_;
    // Runs of files with the same extension are answered without a new lookup.
    std::string lastExtension_;
    QString lastName_;
    bool hasLast_ = false;
};

// The desktop's type for an extension, or an invalid type when none is registered.
QMimeType mimeTypeOfExtension(const QMimeDatabase& mimeTypes, std::string_view extension);

} // namespace verolith::ui
