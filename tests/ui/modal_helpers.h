#pragma once
// Answering the modal windows a command opens, as a user would: the next modal window
// of the wanted kind is handed to the action once it is up.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace verolith::testsupport {

// `wanted` picks the window (any modal window when empty).
inline void whenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> wanted = {})
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, wanted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || (wanted && !wanted(modal)))
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        // A check that failed inside `act` must not leave the test waiting on the window.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

inline std::function<bool(QWidget*)> named(const char* objectName)
{
    return [objectName](QWidget* w) { return w->objectName() == QLatin1String(objectName); };
}

// Answers the next message box with the button; its text goes to `text` when given.
inline void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    whenModal(
        [button, text](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            if (text)
                *text = box->text();
            box->button(button)->click();
        },
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
}

// Types the value into the next input box and presses "Готово" (or "Отмена").
inline void answerInputBox(const QString& value, bool ok = true)
{
    whenModal(
        [value, ok](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("Value_Edit"))->setText(value);
            if (ok)
                modal->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click();
            else
                static_cast<QDialog*>(modal)->reject();
        },
        named("TInput_Frm"));
}

} // namespace verolith::testsupport
