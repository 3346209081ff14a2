/*
 * Puts the scan's questions to the user in modal message boxes titled with the program's name, and
 * turns the folder and image dialogs' answers into filesystem paths. MessageBoxPrompts holds only
 * a parent widget and an optional properties command. WorkerScanQuestions sends each engine
 * question to the context object's thread through onWindowThread and then uses those prompts. When
 * the caller is already on that thread, the question is asked directly. Otherwise the worker
 * blocks until the box is closed. The two system-error questions are asked one after the other
 * inside a single hop.
 */
#include "ui/scan_questions_dialogs.h"

#include "text/catalogue_name.h"
#include "ui/main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace verolith::ui {
namespace {

QString title() { return QString::fromLatin1(kApplicationTitle); }

// Yes gives true; No, or closing the box, gives false.
bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Question)
{
    QMessageBox box(icon, title(), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

// The start path goes to Qt through QFile::decodeName, and the chosen one comes back through
// QFile::encodeName, so the bytes of a name survive the trip. A cancelled dialog returns an empty
// string, which becomes nullopt.
std::optional<std::filesystem::path> MessageBoxPrompts::chooseFolder(const std::filesystem::path& start)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        parent_, QStringLiteral("Выберите папку для сканирования"),
        QFile::decodeName(QByteArray::fromStdString(start.native())), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    // Without a final separator, so that scanning the same folder again finds its disk.
    return std::filesystem::path(QFile::encodeName(QDir::cleanPath(chosen)).toStdString());
}

std::optional<std::filesystem::path> MessageBoxPrompts::chooseImage(const std::filesystem::path& start)
{
    const QString chosen =
        QFileDialog::getOpenFileName(parent_, QStringLiteral("Выберите образ диска для сканирования"),
                                     QFile::decodeName(QByteArray::fromStdString(start.native())),
                                     QStringLiteral("Образы дисков (*.iso *.bin *.img *.udf);;Все файлы (*)"));
    if (chosen.isEmpty())
        return std::nullopt;
    // cleanPath drops a doubled or trailing separator, for example "/media/iso//a.iso" becomes
    // "/media/iso/a.iso".
    return std::filesystem::path(QFile::encodeName(QDir::cleanPath(chosen)).toStdString());
}

bool MessageBoxPrompts::confirmReplace()
{
    return askYesNo(parent_, QStringLiteral("Информация по данному диску/каталогу уже имеется.\n"
                                            "Имеющиеся данные будут удалены.\nПродолжить?"));
}

bool MessageBoxPrompts::confirmReplaceDisc()
{
    return askYesNo(parent_, QStringLiteral("Информация по данному диску/каталогу уже имеется.\n"
                                            "Имеющиеся данные будут удалены\nПродолжить?"));
}

bool MessageBoxPrompts::confirmStop() { return askYesNo(parent_, QStringLiteral("Вы хотите прервать сканирование?")); }

bool MessageBoxPrompts::keepResults()
{
    return askYesNo(parent_, QStringLiteral("Сохранить результаты сканирования?"));
}

bool MessageBoxPrompts::insertDiskReady(const scan::InsertDiskQuestion& question)
{
    const QString text = QStringLiteral("Вставьте диск ") + text::displayText(question.volLabel)
                         + QStringLiteral(" сер.№ ") + text::displayText(question.displayDiskId)
                         + QStringLiteral("\nнажмите ОК, чтобы продолжить или Отмена, чтобы прервать сканирование");
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok | QMessageBox::Cancel, parent_);
    return box.exec() == QMessageBox::Ok;
}

bool MessageBoxPrompts::stopOnSystemError()
{
    return askYesNo(parent_,
                    QStringLiteral("В процессе сканирования произошла системная ошибка.\n"
                                   "Вы хотите прервать сканирование?"),
                    QMessageBox::Warning);
}

void MessageBoxPrompts::showCompleted(const QString& elapsed)
{
    QMessageBox box(QMessageBox::Information, title(),
                    QStringLiteral("Сканирование успешно завершено (") + elapsed + QLatin1Char(')'), QMessageBox::Ok,
                    parent_);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// The check box is given the message box as its parent, so the box owns it. Its state is read
// after exec() returns and before the box goes out of scope. The object names let the box and its
// check box be found by name.
bool MessageBoxPrompts::showDiscCompleted(const QString& elapsed, bool eject)
{
    QMessageBox box(QMessageBox::Information, title(),
                    QStringLiteral("Сканирование успешно завершено (") + elapsed + QLatin1Char(')'), QMessageBox::Ok,
                    parent_);
    box.setObjectName(QStringLiteral("TScanComplete_frm"));
    auto* ejectBox = new QCheckBox(QStringLiteral("Извлечь диск"), &box);
    ejectBox->setObjectName(QStringLiteral("Eject_ChBox"));
    ejectBox->setChecked(eject);
    box.setCheckBox(ejectBox);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return ejectBox->isChecked();
}

void MessageBoxPrompts::showError(const QString& message) { QMessageBox::critical(parent_, title(), message); }

// The answer starts value-initialised, so it is false or the enum's zero until ask() has run.
template <typename Ask>
auto WorkerScanQuestions::onWindowThread(Ask ask)
{
    decltype(ask()) answer{};
    // A blocking queued call made from the receiver's own thread would wait on itself forever, so
    // on that thread ask() is called directly.
    if (QThread::currentThread() == context_->thread())
        answer = ask();
    else
        QMetaObject::invokeMethod(
            context_, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

scan::StopAnswer WorkerScanQuestions::askInsertDisk(const scan::InsertDiskQuestion& question)
{
    // Cancel stops; what was walked is kept, as the save flag was set when the scan began.
    return onWindowThread(
        [&] { return prompts_.insertDiskReady(question) ? scan::StopAnswer::GoOn : scan::StopAnswer::StopKeep; });
}

// The error code is not shown to the user. Both questions run in one window-thread call.
scan::StopAnswer WorkerScanQuestions::askSystemError(int)
{
    return onWindowThread([&] {
        // "No" to stopping means go on, and keepResults is then never asked.
        if (!prompts_.stopOnSystemError())
            return scan::StopAnswer::GoOn;
        return prompts_.keepResults() ? scan::StopAnswer::StopKeep : scan::StopAnswer::StopDiscard;
    });
}

} // namespace verolith::ui
