#pragma once
// Answering the modal windows a command opens, as a user would: the next modal window
// (other than the one given) is handed to the action once it is up.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace verolith::testsupport {

inline void whenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, notThis] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == notThis || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Answers the next message box with the button; its text goes to `text` when given.
inline void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr, QWidget* notThis = nullptr)
{
    whenModal(
        [button, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            if (text)
                *text = box->text();
            box->button(button)->click();
        },
        notThis);
}

// Types the value into the next input box and presses "Готово" (or "Отмена").
inline void answerInputBox(const QString& value, bool ok = true, QWidget* notThis = nullptr)
{
    whenModal(
        [value, ok](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("Value_Edit"));
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!edit || !dialog)
                return;
            edit->setText(value);
            if (ok)
                modal->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click();
            else
                dialog->reject();
        },
        notThis);
}

} // namespace verolith::testsupport
