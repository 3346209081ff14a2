#pragma once
// "Тип добавляемых папок": whether folders dropped onto the user's catalogue come as
// links to their source or as copies of their file records.

#include "catalogue/user_catalogue.h"

#include <QDialog>

#include <optional>

class QRadioButton;

namespace verolith::ui {

class FolderKindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderKindDialog(QWidget* parent = nullptr);
    catalogue::FolderAddKind chosen() const;

    // Asks modally; nothing when the user cancels.
    static std::optional<catalogue::FolderAddKind> ask(QWidget* parent);

private:
    QRadioButton* link_ = nullptr;
    QRadioButton* copy_ = nullptr;
};

} // namespace verolith::ui
