/*
 * Tests the POSIX helpers: readFully, preadFully, writeFully and pwriteFully are expected to move
 * the whole count unless the end is met or an error occurs, and report bytes and errno in an
 * IoResult. UniqueFd owns one descriptor and closes it once; ReadOnlyFile opens regular files only
 * and reads within the size seen at open. The tests use real files, pipes, /dev/zero, /dev/full, a
 * signal sent to a blocked reader and a file grown after opening.
 */
#include "posix/full_io.h"
#include "posix/read_only_file.h"
#include "posix/unique_fd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace verolith;
using namespace std::chrono_literals;
using verolith::testsupport::TempDir;

namespace {

struct Pipe {
    Pipe()
    {
        int ends[2];
        // If pipe2 fails, both ends stay unopened, which the tests check through isOpen.
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read.reset(ends[0]);
            write.reset(ends[1]);
        }
    }
    posix::UniqueFd read, write;
};

// F_GETFD returns -1 on a descriptor that is not open, so this tells closed from open without
// touching the file.
bool isOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Counts SIGUSR1 deliveries; atomic because the handler runs on the reader thread while the test
// thread reads the count.
std::atomic<int> interruptions{0};
void countInterruption(int) { ++interruptions; }

} // namespace

TEST(FullIo, ReadsOfRegularFilesAndDevices)
{
    TempDir dir;
    testsupport::writeBytes(dir / "short", "abcdef");
    posix::UniqueFd file(::open((dir / "short").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.isOpen());

    struct Case {
        const char* what;
        std::int64_t offset;
        std::size_t count;
        std::string bytes; // what arrives; the read is complete when it is `count` long
    };
    // A read running past the end stops short with no error, and complete(count) is true only when
    // every requested byte arrived. Example: offset 4, count 10 on "abcdef" gives "ef", so bytes
    // is 2 and complete(10) is false.
    const Case cases[] = {
        {"inside", 1, 3, "bcd"},  {"up to the end", 0, 6, "abcdef"}, {"past the end: short, no error", 4, 10, "ef"},
        {"at the end", 6, 4, ""}, {"beyond the end", 100, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out(c.count, '\0');
        posix::IoResult r = posix::preadFully(file.get(), out.data(), c.count, c.offset);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(out.substr(0, r.bytes), c.bytes);
        EXPECT_EQ(r.complete(c.count), c.bytes.size() == c.count);
    }

    // The sequential read moves the position; the positioned one above did not.
    std::string out(10, '\0');
    // The positioned reads left the file position at 0, so this read starts at the beginning and
    // stops short at the end.
    posix::IoResult whole = posix::readFully(file.get(), out.data(), out.size());
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(out.substr(0, whole.bytes), "abcdef");

    // A device without end fills any request.
    posix::UniqueFd zero(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(zero.isOpen());
    std::string zeros(1 << 20, 'x');
    EXPECT_TRUE(posix::readFully(zero.get(), zeros.data(), zeros.size()).complete(zeros.size()));
    EXPECT_EQ(zeros, std::string(1 << 20, '\0'));
}

TEST(FullIo, FailuresCarryErrno)
{
    TempDir dir;
    testsupport::writeBytes(dir / "f", "data");
    posix::UniqueFd readOnly(::open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC));
    posix::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(readOnly.isOpen());
    ASSERT_TRUE(full.isOpen());
    Pipe pipe;
    ASSERT_TRUE(pipe.read.isOpen());
    char buffer[8];

    struct Case {
        const char* what;
        posix::IoResult result;
        int error;
    };
    // Each failing call must report bytes 0 and its errno; complete is false even for a count of
    // 0, so complete also needs success. /dev/full fails writes with ENOSPC.
    const Case cases[] = {
        {"read of no descriptor", posix::readFully(-1, buffer, sizeof buffer), EBADF},
        {"positioned read of no descriptor", posix::preadFully(-1, buffer, sizeof buffer, 0), EBADF},
        {"positioned read of a pipe", posix::preadFully(pipe.read.get(), buffer, sizeof buffer, 0), ESPIPE},
        {"read at a negative offset", posix::preadFully(readOnly.get(), buffer, sizeof buffer, -1), EINVAL},
        {"write to a file opened for reading", posix::writeFully(readOnly.get(), "x"), EBADF},
        {"positioned write to no descriptor", posix::pwriteFully(-1, "x", 0), EBADF},
        {"write to a full disk", posix::writeFully(full.get(), std::string(100000, 'x')), ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok());
        EXPECT_FALSE(c.result.complete(0));
        EXPECT_EQ(c.result.error, c.error);
        EXPECT_EQ(c.result.bytes, 0u);
    }

    // A pipe whose reader is gone: EPIPE, not the signal that would end the program.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    // Closing the read end leaves the pipe with no reader.
    pipe.read.reset();
    posix::IoResult broken = posix::writeFully(pipe.write.get(), "lost");
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(broken.error, EPIPE);
}

TEST(FullIo, WritesEverythingAndReadsPiecesWholeFromAPipe)
{
    TempDir dir;
    posix::UniqueFd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(posix::writeFully(out.get(), "0123456789").complete(10));
    // Writes "ab" at offset 3 over "34", so 0123456789 becomes 012ab56789.
    EXPECT_TRUE(posix::pwriteFully(out.get(), "ab", 3).complete(2));
    // An empty write is complete for a count of 0.
    EXPECT_TRUE(posix::writeFully(out.get(), "", 0).complete(0));
    EXPECT_TRUE(out.close());
    EXPECT_EQ(testsupport::readBytes(dir / "out"), "012ab56789");

    // More than a pipe holds, written in pieces with pauses: one readFully gets it all.
    Pipe pipe;
    // 200000 bytes, more than a pipe holds, filled with the alphabet repeated so a misplaced piece
    // would show.
    const std::string sent = [] {
        std::string s(200000, '\0');
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>('a' + i % 26);
        return s;
    }();
    std::thread writer([&] {
        // Seven pieces: six of 30000 bytes and a last one of 20000.
        for (std::size_t at = 0; at < sent.size(); at += 30000) {
            std::string_view piece = std::string_view(sent).substr(at, 30000);
            ASSERT_TRUE(posix::writeFully(pipe.write.get(), piece).ok());
            std::this_thread::sleep_for(5ms);
        }
        pipe.write.reset(); // the reader meets the end after the last piece
    });
    // The buffer is 10 bytes larger than what is sent, so the read can only end at end of file,
    // when the writer closes.
    std::string got(sent.size() + 10, '\0');
    posix::IoResult r = posix::readFully(pipe.read.get(), got.data(), got.size());
    writer.join();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, sent.size()); // ended by the writer closing: short, no error
    EXPECT_TRUE(got.substr(0, r.bytes) == sent);
}

TEST(FullIo, ReadInterruptedBySignalGoesOn)
{
    // Without SA_RESTART the blocked read returns EINTR; the layer must read on.
    struct sigaction action {
    }, previous{};
    // sa_flags stays zero from the value-initialisation, so SA_RESTART is not set and the blocked
    // read gets EINTR.
    action.sa_handler = countInterruption;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    Pipe pipe;
    interruptions = 0;
    posix::IoResult r;
    char got[4] = {};
    std::thread reader([&] { r = posix::readFully(pipe.read.get(), got, sizeof got); });
    // The pause lets the reader block inside readFully before the signal is sent to that thread
    // alone.
    std::this_thread::sleep_for(100ms); // the reader is blocked by now
    ::pthread_kill(reader.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(50ms);
    // Data arrives only after the interruption, so a read that gave up on EINTR would have ended
    // without it.
    ASSERT_TRUE(posix::writeFully(pipe.write.get(), "data").ok());
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(interruptions, 1);
    EXPECT_TRUE(r.complete(4));
    EXPECT_EQ(std::string(got, 4), "data");
}

TEST(UniqueFd, ClosesOnceAndHandsOver)
{
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        posix::UniqueFd first(raw);
        // Moving hands the descriptor over and leaves the source closed, so only one owner is left
        // to close it.
        posix::UniqueFd second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), raw);
        posix::UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), raw);
        EXPECT_TRUE(isOpenDescriptor(raw));
    }
    // Three objects held the descriptor in turn, yet it is closed once, by the last owner at the
    // end of the scope.
    EXPECT_FALSE(isOpenDescriptor(raw));

    posix::UniqueFd none(-1);
    EXPECT_FALSE(none.isOpen());
    EXPECT_TRUE(none.close()); // nothing to close is no failure

    int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    posix::UniqueFd owner(kept);
    // release gives the descriptor back without closing it; the caller then owns it, here handed
    // to a new UniqueFd.
    EXPECT_EQ(owner.release(), kept);
    EXPECT_FALSE(owner.isOpen());
    EXPECT_TRUE(isOpenDescriptor(kept));
    posix::UniqueFd again(kept);
    EXPECT_TRUE(again.close());
    EXPECT_FALSE(again.isOpen());
    EXPECT_FALSE(isOpenDescriptor(kept));
}

TEST(ReadOnlyFile, OpensRegularFilesOnlyAndKeepsToWhatWasRead)
{
    TempDir dir;
    testsupport::writeBytes(dir / "f", "0123456789");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ::mkdir((dir / "folder").c_str(), 0700);
    // A FIFO, a directory and a missing path are each refused; a refused file clears the output
    // string and answers readAt with EBADF.
    for (const char* refused : {"fifo", "folder", "missing"}) {
        SCOPED_TRACE(refused);
        posix::ReadOnlyFile file(dir / refused);
        EXPECT_FALSE(file.isOpen());
        std::string out = "stale";
        EXPECT_FALSE(file.readUpTo(0, 1, out));
        EXPECT_TRUE(out.empty());
        char byte;
        EXPECT_EQ(file.readAt(0, &byte, 1).error, EBADF);
    }
    // /dev/zero is a character device, not a regular file, so it is refused too.
    EXPECT_FALSE(posix::ReadOnlyFile("/dev/zero").isOpen());

    posix::ReadOnlyFile file(dir / "f");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10);
    struct Case {
        std::int64_t offset;
        std::size_t count;
        bool upTo;       // readUpTo's answer
        std::string out; // what it gives
        bool exactly;    // readExactly's answer
    };
    // readUpTo succeeds for any non-negative offset and gives what lies inside the 10 bytes;
    // readExactly succeeds only when all count bytes exist. A negative offset fails both, and a
    // count of 0 satisfies both.
    const Case cases[] = {
        {0, 4, true, "0123", true}, {8, 4, true, "89", false}, {10, 1, true, "", false},
        {50, 1, true, "", false},   {-1, 1, false, "", false}, {3, 0, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
        std::string out = "stale";
        EXPECT_EQ(file.readUpTo(c.offset, c.count, out), c.upTo);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(file.readExactly(c.offset, c.count, out), c.exactly);
    }

    // readUpTo keeps to the size seen at the open; readAt sees what was added since.
    testsupport::writeBytes(dir / "g", "abc");
    posix::ReadOnlyFile growing(dir / "g");
    {
        // The file was opened at 3 bytes and is now grown by an append through a separate
        // descriptor.
        int fd = ::open((dir / "g").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_TRUE(posix::writeFully(fd, "def").ok());
        ::close(fd);
    }
    std::string out;
    EXPECT_TRUE(growing.readUpTo(0, 10, out));
    EXPECT_EQ(out, "abc");
    char buffer[10];
    // Asking for 10 when 6 exist gives a short read with no error.
    posix::IoResult r = growing.readAt(0, buffer, sizeof buffer);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(std::string(buffer, r.bytes), "abcdef");

    // Moving hands the open file over and leaves the source closed.
    posix::ReadOnlyFile moved(std::move(growing));
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(growing.isOpen());
}
