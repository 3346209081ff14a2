/*
 * Builds a small modal dialog with two radio buttons in one group, Link preset, and OK and Cancel
 * buttons wired to accept and reject. ask() runs the dialog and turns the outcome into an optional
 * choice.
 */
#include "ui/folder_kind_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace verolith::ui {

FolderKindDialog::FolderKindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFoldTypeDial"));
    setWindowTitle(QStringLiteral("Тип добавляемых папок"));
    auto* group = new QGroupBox(QStringLiteral("Добавить папки"), this);
    link_ = new QRadioButton(QStringLiteral("Вставить как ссылку на источник (рекомендуется)"), group);
    link_->setObjectName(QStringLiteral("Link_RBtn"));
    // Link is checked from the start, so accepting without a click chooses a link.
    link_->setChecked(true);
    copy_ = new QRadioButton(QStringLiteral("Скопировать данные целиком"), group);
    copy_->setObjectName(QStringLiteral("Copy_RBtn"));
    // Both radio buttons share one parent group, so Qt's auto-exclusivity keeps exactly one
    // checked.
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(link_);
    groupLayout->addWidget(copy_);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Ok_Btn"));
    // OK is the default button, so Enter accepts.
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // The size is fixed to the laid-out hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

catalogue::FolderAddKind FolderKindDialog::chosen() const
{
    // Any state other than Copy checked maps to Link.
    return copy_->isChecked() ? catalogue::FolderAddKind::Copy : catalogue::FolderAddKind::Link;
}

std::optional<catalogue::FolderAddKind> FolderKindDialog::ask(QWidget* parent)
{
    FolderKindDialog dialog(parent);
    // Cancel, Escape or closing the window rejects and gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace verolith::ui
