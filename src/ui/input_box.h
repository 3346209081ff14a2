#pragma once
// The small modal form that asks for one name: a caption, a bold prompt, an edit
// prefilled with a value, "Готово" (the default button) and "Отмена".

#include <QDialog>

#include <optional>

class QLineEdit;

namespace verolith::ui {

class InputBox : public QDialog {
    Q_OBJECT
public:
    InputBox(const QString& caption, const QString& prompt, const QString& value, QWidget* parent = nullptr);

    QString value() const;

    // The edited text on "Готово", nothing on "Отмена".
    static std::optional<QString> ask(QWidget* parent, const QString& caption, const QString& prompt,
                                      const QString& value = {});

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace verolith::ui
