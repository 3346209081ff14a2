/*
 * Asks the drive questions with modal Qt boxes over the parent window; each call blocks in exec()
 * until the user answers. The object names let each box be found by name.
 */
#include "ui/drive_prompts.h"

#include "ui/drive_choice_dialog.h"
#include "ui/main_window.h"

#include <QMessageBox>

namespace verolith::ui {

bool MessageBoxDrivePrompts::scanNewDisc(const QString& discs)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle),
                    QStringLiteral("В CD-приводе обнаружен не сканированный диск ") + discs
                        + QStringLiteral("\r\nОтсканировать?"),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(QStringLiteral("NewDisc_Msg"));
    // Closing the box without pressing Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxDrivePrompts::scanUnknownDisc()
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle),
                    QStringLiteral("В CD-приводе обнаружен не сканированный диск\r\nОтсканировать?"),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(QStringLiteral("UnknownDisc_Msg"));
    return box.exec() == QMessageBox::Yes;
}

std::optional<size_t> MessageBoxDrivePrompts::chooseDisc(const DriveStates& discs,
                                                         const std::function<bool(const std::string&)>& catalogued)
{
    // The dialog lives on the stack, so it is gone once the row index has been taken.
    DriveChoiceDialog dialog(discs, catalogued, parent_);
    // The dialog's own result decides the answer: chosen() gives nothing unless the dialog was
    // accepted.
    dialog.exec();
    return dialog.chosen();
}

void MessageBoxDrivePrompts::showError(const QString& message)
{
    QMessageBox::critical(parent_, QString::fromLatin1(kApplicationTitle), message);
}

} // namespace verolith::ui
