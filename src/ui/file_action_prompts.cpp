/*
 * Implements the file-action prompts with Qt's standard dialogs, each parented on the window given
 * at construction and titled with the application title. The folder and save dialogs turn an empty
 * choice into no path, and otherwise clean the chosen text and encode it into a file-system path.
 * displayPath does the reverse, turning a path into text for showing. The two overwrite questions
 * map the pressed button onto their own answer enums, and any other result counts as Cancel.
 */
#include "ui/file_action_prompts.h"

#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace verolith::ui {
namespace {

QString title() { return QString::fromLatin1(kApplicationTitle); }

// Cleans the text, collapsing repeated separators and "." or ".." parts, then encodes it with Qt's
// file-name codec. This is the same codec displayPath decodes with.
std::filesystem::path toPath(const QString& text) { return QFile::encodeName(QDir::cleanPath(text)).toStdString(); }

std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const QString& caption,
                                                  const std::filesystem::path& start)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(parent, caption, displayPath(start), QFileDialog::ShowDirsOnly);
    // A cancelled dialog gives an empty string, which becomes no path at all rather than an empty
    // path.
    if (chosen.isEmpty())
        return std::nullopt;
    return toPath(chosen);
}

} // namespace

QString displayPath(const std::filesystem::path& path)
{
    // Decodes the path's native bytes with Qt's file-name codec, the one toPath encodes with, so
    // shown text and chosen text convert the same way.
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::optional<std::filesystem::path> MessageBoxFileActionPrompts::chooseCopyFolder(const std::filesystem::path& start)
{
    return chooseFolder(parent_, QStringLiteral("Выберите папку для копирования"), start);
}

posix::OverwriteAnswer MessageBoxFileActionPrompts::askOverwrite(const std::filesystem::path& target)
{
    QMessageBox box(QMessageBox::Warning, title(),
                    QStringLiteral("Файл ") + displayPath(target) + QStringLiteral(" уже существует. Заменить его?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel, parent_);
    // The fixed object name lets the open box be found by name among the parent's children.
    box.setObjectName(QStringLiteral("Overwrite_Msg"));
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("Да для всех"));
    // No is the default, so pressing Enter keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return posix::OverwriteAnswer::Yes;
    case QMessageBox::YesToAll: return posix::OverwriteAnswer::YesToAll;
    case QMessageBox::No: return posix::OverwriteAnswer::No;
    // Cancel, and any result that is none of the three named buttons, such as closing the box,
    // counts as Cancel.
    default: return posix::OverwriteAnswer::Cancel;
    }
}

std::optional<std::filesystem::path>
MessageBoxFileActionPrompts::chooseThumbnailFile(const std::filesystem::path& proposed)
{
    // The dialog asks before overwriting a file itself. It shows the filter by its
    // name alone, which already names the patterns.
    const QString chosen = QFileDialog::getSaveFileName(parent_, QString(), displayPath(proposed),
                                                        QStringLiteral("Формат JPEG (*.jpg, *.jpeg) (*.jpg *.jpeg)"),
                                                        nullptr, QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty())
        return std::nullopt;
    return toPath(chosen);
}

std::optional<std::filesystem::path>
MessageBoxFileActionPrompts::chooseThumbnailFolder(const std::filesystem::path& start)
{
    return chooseFolder(parent_, QStringLiteral("Выберите папку для сохранения эскизов"), start);
}

ThumbnailOverwrite MessageBoxFileActionPrompts::askOverwriteThumbnail(const std::filesystem::path& file)
{
    QMessageBox box(QMessageBox::Warning, title(),
                    QStringLiteral("Файл ") + displayPath(file) + QStringLiteral(" уже существует. Перезаписать его?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    // Here Cancel is the default, unlike askOverwrite, whose default is No.
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return ThumbnailOverwrite::Yes;
    case QMessageBox::No: return ThumbnailOverwrite::No;
    default: return ThumbnailOverwrite::Cancel;
    }
}

void MessageBoxFileActionPrompts::showInformation(const QString& text)
{
    QMessageBox::information(parent_, title(), text);
}

void MessageBoxFileActionPrompts::showWarning(const QString& text) { QMessageBox::warning(parent_, title(), text); }

} // namespace verolith::ui
