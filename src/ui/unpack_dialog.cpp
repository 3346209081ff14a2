/*
 * Shows an archive unpack in a progress dialog. run resets the window, shows it, and calls
 * unpackArchiveItems on this thread. A callback updates the source line, the current file and the
 * bar as the unpack goes. Success hides the dialog; failure fills the hidden message list,
 * relabels the button and makes the window taller.
 */
#include "ui/unpack_dialog.h"

#include "text/catalogue_name.h"
#include "ui/file_action_prompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace verolith::ui {
namespace {

// The bar counts in thousandths of the total: done 3 of total 8 gives 375.
constexpr int kBarMaximum = 1000;
// This is the height without the message list; a failure adds 140 pixels to it.
constexpr int kRunHeight = 164;

} // namespace

UnpackDialog::UnpackDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TUnpackDlg"));
    setWindowTitle(QStringLiteral("Распаковка файлов"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Animate1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    from_ = new QLabel(QStringLiteral("Распаковка из"), this);
    from_->setObjectName(QStringLiteral("Label1"));
    from_->setWordWrap(true);
    file_ = new QLabel(QStringLiteral("Файл"), this);
    file_->setObjectName(QStringLiteral("Label2"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setRange(0, kBarMaximum);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("Cancel_Btn"));
    // Cancel, and Закрыть after a failure, both just reject the dialog.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    messages_ = new QPlainTextEdit(this);
    messages_->setObjectName(QStringLiteral("Memo1"));
    messages_->setReadOnly(true);
    messages_->hide();

    auto* texts = new QVBoxLayout;
    texts->addWidget(from_);
    texts->addWidget(file_);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bar_);
    layout->addWidget(messages_, 1);
    layout->addLayout(buttons);
    resize(440, kRunHeight);
}

bool UnpackDialog::run(const std::vector<archive::UnpackItem>& items, const std::filesystem::path& destination)
{
    // The dialog can be run again, so the list, the button text, the bar and the height left by an
    // earlier failed run are reset first.
    messages_->clear();
    messages_->hide();
    cancel_->setText(QStringLiteral("Отмена"));
    bar_->setValue(0);
    resize(width(), kRunHeight);
    // The dialog is shown without a modal loop; it is painted and takes input only through
    // processEvents in the callback below.
    show();
    const QString into = displayPath(destination);
    const archive::UnpackResult result =
        archive::unpackArchiveItems(items, destination, [&](const archive::UnpackStep& step) {
            if (!step.finished) {
                // The unpack runs on the window's thread, so pending events are handled here to
                // let the window repaint and respond while it works.
                QApplication::processEvents();
                from_->setText(QStringLiteral("Из ") + displayPath(step.item->archiveFile) + QStringLiteral(" в ")
                               + into);
                return;
            }
            file_->setText(QStringLiteral("Файл: ") + text::displayText(step.item->name));
            // A total of zero fills the bar at once.
            bar_->setValue(step.total > 0 ? static_cast<int>(step.done * kBarMaximum / step.total) : kBarMaximum);
        });
    if (result.ok()) {
        hide();
        return true;
    }
    // Each failure message becomes one line of the list, converted for display.
    for (const std::string& line : result.messages)
        messages_->appendPlainText(text::displayText(line));
    messages_->show();
    cancel_->setText(QStringLiteral("Закрыть"));
    // The window grows by 140 pixels to make room for the message list, and it stays open.
    resize(width(), kRunHeight + 140);
    return false;
}

} // namespace verolith::ui
