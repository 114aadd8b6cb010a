// A program killed by a signal leaves no temporary picture file or private directory behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/toolkit/Services.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process that then dies of SIGTERM; answers the path it reported.
std::string DieAfter(void (*body)(int fd)) {
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        tk::CleanUpOnSignals();
        body(pipefd[1]);
        ::raise(SIGTERM);
        ::_exit(0); // not reached: the signal ends the child
    }
    ::close(pipefd[1]);
    std::string path;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
        path.append(buf, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child must still die of the signal";
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
    }
    return path;
}

void Report(int fd, const std::string& s) {
    if (::write(fd, s.data(), s.size()) < 0)
        ::_exit(3);
}

TEST(Signals, RemoveThePrivateDirectoryAndAFileBeingLoaded) {
    // The child makes its private directory and a temporary file in it, as a picture load in
    // progress does, and is killed before it deletes either.
    const std::string dir = DieAfter([](int fd) {
        std::string why;
        const std::string d = tk::PrivateTempDir(why);
        if (d.empty())
            ::_exit(2);
        if (!tk::WriteNewFile(tk::JoinPath(d, "~temp.jpg"), {1, 2, 3}, why))
            ::_exit(2);
        Report(fd, d);
    });
    ASSERT_FALSE(dir.empty());
    EXPECT_FALSE(fs::exists(tk::JoinPath(dir, "~temp.jpg")));
    EXPECT_FALSE(fs::exists(dir));
}

TEST(Signals, LeaveAFileTheProgramNoLongerOwns) {
    // Once the program has deleted its file, whatever appears at that name later is somebody
    // else's and survives the signal.
    const fs::path outside =
        fs::temp_directory_path() / ("morva-signal-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    static std::string name;
    name = (outside / "~temp.jpg").string();
    DieAfter([](int) {
        std::string why;
        if (!tk::WriteNewFile(name, {1}, why) || !tk::DeleteFile(name, why))
            ::_exit(2);
        std::ofstream(name) << "not the game's";
    });
    EXPECT_TRUE(fs::exists(name));
    fs::remove_all(outside);
}

} // namespace
#endif
