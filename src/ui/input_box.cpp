/*
 * A modal one-line prompt. The constructor lays out the bold prompt, the prefilled edit and two
 * buttons. ask runs the dialog blocking and returns the edited text only when it is accepted.
 */
#include "ui/input_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace verolith::ui {

InputBox::InputBox(const QString& caption, const QString& prompt, const QString& value, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TInput_Frm"));
    setWindowTitle(caption);
    auto* label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("Prompt_Lbl"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    edit_ = new QLineEdit(value, this);
    edit_->setObjectName(QStringLiteral("Value_Edit"));
    edit_->setMinimumWidth(300);
    // The text is preselected, so typing replaces the prefilled value.
    edit_->selectAll();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Ok_Btn"));
    // Being the default button, it makes Enter in the edit accept the dialog.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cancel_Btn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // The height is frozen at the laid-out size, so only the width can be resized.
    setFixedHeight(sizeHint().height());
}

QString InputBox::value() const { return edit_->text(); }

std::optional<QString> InputBox::ask(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& value)
{
    InputBox box(caption, prompt, value, parent);
    // exec blocks in its own event loop. Rejecting, closing the window or pressing Escape all give
    // nullopt.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.value();
}

} // namespace verolith::ui
