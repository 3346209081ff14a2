/*
 * Checks SingleInstance, which lets a second start reach a first one through a local socket whose
 * name follows the program folder. The first instance listens with a callback; a later
 * notifyRunning on the same name returns true, and the callback runs once this process handles its
 * events, which pumpUntil drives.
 */
#include "platform/instance/single_instance.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace verolith;
using platform::SingleInstance;

namespace {

// The local socket needs an event loop; one application object serves every test.
QCoreApplication& application()
{
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "test_single_instance";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

bool pumpUntil(const std::function<bool()>& done)
{
    // Polls for up to 5 seconds, giving the event loop 50 ms at a time, and returns the final
    // state of done.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

TEST(SingleInstance, SecondStartShowsTheFirst)
{
    application();
    // The process id in the name keeps test runs going on at the same time off each other's
    // socket.
    const QString name = QStringLiteral("verolith-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    // Nobody listens yet, so notifying reports no running instance.
    EXPECT_FALSE(first.notifyRunning());
    int activations = 0;
    ASSERT_TRUE(first.listen([&] { ++activations; }));
    SingleInstance second(name);
    EXPECT_TRUE(second.notifyRunning());
    EXPECT_TRUE(pumpUntil([&] { return activations == 1; }));
}

TEST(SingleInstance, NamesFollowTheProgramFolder)
{
    application();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    // Paths naming the same folder, here through b/.., must give the same name.
    EXPECT_EQ(SingleInstance::nameFor(dir / "a"), SingleInstance::nameFor(dir / "b" / ".." / "a"));
    EXPECT_NE(SingleInstance::nameFor(dir / "a"), SingleInstance::nameFor(dir / "b"));
    // A program running on another catalogue does not stop this one.
    SingleInstance first(SingleInstance::nameFor(dir / "a"));
    ASSERT_TRUE(first.listen([] {}));
    EXPECT_FALSE(SingleInstance(SingleInstance::nameFor(dir / "b")).notifyRunning());
    EXPECT_TRUE(SingleInstance(SingleInstance::nameFor(dir / "a")).notifyRunning());
}
