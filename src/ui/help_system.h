#pragma once
// Context help: windows and controls carry a topic number; F1 finds the number of the
// focused control or its nearest parent that has one and opens that topic's page in
// the program's own help window (a browser over the pages in the help folder).

#include <QObject>
#include <QPointer>
#include <QTextBrowser>

#include <cstdint>
#include <filesystem>

class QWidget;

namespace verolith::ui {

class HelpSystem : public QObject {
    Q_OBJECT
public:
    HelpSystem(std::filesystem::path helpFolder, QObject* parent = nullptr);
    ~HelpSystem() override;

    // Opens the topic's page. A number outside the topic table opens nothing; a page
    // that cannot be found shows the "not available" message once.
    void showTopic(std::int32_t topic);
    // F1 pressed with this widget focused.
    void showContextHelp(const QWidget* focused);

    // The help window while it exists (for tests and the screenshots).
    QTextBrowser* window() const { return window_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    QPointer<QTextBrowser> window_;
};

// The topic number a widget carries (0: none).
void setHelpTopic(QWidget* widget, std::int32_t topic);
// The number of the widget or its nearest parent that carries one; 0 when none does.
std::int32_t resolveHelpTopic(const QWidget* widget);
// F1 anywhere in the window opens the help of its focused control.
void installContextHelp(QWidget* window, HelpSystem& help);
// F1 in any dialog of the program that does not take the key itself opens the help
// of its focused control, so that every dialog that carries a topic answers F1.
void installDialogHelp(HelpSystem& help);

} // namespace verolith::ui
