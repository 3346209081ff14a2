/*
 * Topic numbers are kept in a dynamic property on widgets, and the lookup climbs the parent chain
 * to the nearest non-zero number. A window gets an F1 window shortcut through installContextHelp.
 * Dialogs are served by an application-wide event filter that catches F1 presses no shortcut took.
 * Both routes end in showTopic, which maps the number to a page file and shows it in one reused
 * browser window. That window is recreated when the active modal widget changes.
 */
#include "ui/help_system.h"

#include "help/help_topics.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

namespace verolith::ui {

namespace {
// Property under which setHelpTopic stores the number. A missing property reads as 0, which means
// no topic.
constexpr char kTopicProperty[] = "verolithHelpTopic";

// Sees F1 on its way to any widget of a dialog; the key reaches this point only when
// no shortcut of the dialog took it.
class DialogHelpFilter : public QObject {
public:
    // The HelpSystem owns the filter, so the filter is deleted along with it.
    DialogHelpFilter(HelpSystem& help) : QObject(&help), help_(help) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only F1 without modifiers, sent to a widget, is handled; every other event passes on
        // unchanged.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1
            || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        // Message boxes carry no help of their own.
        const auto* dialog = qobject_cast<const QDialog*>(widget->window());
        if (!dialog || dialog->inherits("QMessageBox"))
            return false;
        const std::int32_t topic = resolveHelpTopic(widget);
        // Returning false when there is no topic lets F1 reach the widget as usual.
        if (topic == 0)
            return false;
        help_.showTopic(topic);
        return true;
    }

private:
    HelpSystem& help_;
};

} // namespace

HelpSystem::HelpSystem(std::filesystem::path helpFolder, QObject* parent)
    : QObject(parent), folder_(std::move(helpFolder))
{
    setObjectName(QStringLiteral("HelpSystem"));
}

// The QPointer turns null if the owning dialog already deleted the window, and deleting null does
// nothing.
HelpSystem::~HelpSystem() { delete window_; }

void HelpSystem::showTopic(std::int32_t topic)
{
    const auto page = help::helpPageOf(topic);
    if (!page)
        return;
    // The page's file name is joined to the help folder.
    const QString path = QString::fromStdString((folder_ / std::string(*page)).string());
    QWidget* owner = QApplication::activeModalWidget();
    if (!QFileInfo(path).isFile()) {
        QMessageBox::critical(
            owner, QString::fromLatin1(kApplicationTitle),
            QStringLiteral("Справочная система недоступна!\r\nНе найдены страницы справки в папке\r\n%1")
                .arg(QString::fromStdString(folder_.string())));
        return;
    }
    // A window opened from a modal dialog belongs to it, or the dialog would block it.
    if (window_ && window_->parentWidget() != owner)
        delete window_;
    if (!window_) {
        window_ = new QTextBrowser(owner);
        // The browser is parented to the modal widget but shown as its own top-level window.
        window_->setWindowFlag(Qt::Window);
        window_->setObjectName(QStringLiteral("HelpWindow"));
        window_->setWindowTitle(QStringLiteral("Справка Verolith"));
        window_->setOpenExternalLinks(true);
        window_->resize(760, 600);
    }
    window_->setSource(QUrl::fromLocalFile(path));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void HelpSystem::showContextHelp(const QWidget* focused)
{
    // Topic 0 opens nothing.
    if (const std::int32_t topic = resolveHelpTopic(focused))
        showTopic(topic);
}

void setHelpTopic(QWidget* widget, std::int32_t topic) { widget->setProperty(kTopicProperty, topic); }

std::int32_t resolveHelpTopic(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const std::int32_t topic = widget->property(kTopicProperty).toInt();
        if (topic != 0)
            return topic;
    }
    return 0;
}

void installContextHelp(QWidget* window, HelpSystem& help)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, &help] {
        const QWidget* focused = QApplication::focusWidget();
        // When focus lies outside this window, the window's own topic is used.
        help.showContextHelp(focused && window->isAncestorOf(focused) ? focused : window);
    });
}

void installDialogHelp(HelpSystem& help) { qApp->installEventFilter(new DialogHelpFilter(help)); }

} // namespace verolith::ui
