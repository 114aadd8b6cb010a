// Faults of the platform met on a player's own route through the game: a picture that is gone
// or broken when a click needs it, a full disk, directories nobody can write to, things planted
// at the temporary file's name. Each ends with one report, a non-zero exit and nothing left
// behind, or, where the private directory serves, the game plays on and touches nothing.
#include "support/SwappedResource.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board/mSetup.h"
#include "soak/Soak.h"
#include "ui/toolkit/Services.h"

using namespace mGlobals;
namespace fs = std::filesystem;

namespace {

using testing_support::DirWrites;
using testing_support::Entries;
using testing_support::ScratchDir;
using testing_support::SwappedResource;

// node runs these tests in its one process: no child can be forked, nothing mounted.
#ifdef __EMSCRIPTEN__
constexpr bool ForksAndMounts = false;
#else
constexpr bool ForksAndMounts = true;
#endif

// The private directory the loads fall back on, made now so that forked children share it.
fs::path PrivateDir() {
    std::string why;
    return tk::PrivateTempDir(why);
}

// A forked child's check of a program that a fault should have ended: 0 when the input did not
// arrive and the program ended once, with exit status 1 and one report that says `reason`;
// otherwise `first` for an input that arrived, and the next numbers for the later checks.
int EndedOnce(const tk::MemoryHost& host, bool arrived, const char* reason, int first) {
    if (arrived)
        return first;
    if (host.FatalReports.size() != 1)
        return first + 1;
    if (host.FatalReports[0].find(reason) == std::string::npos)
        return first + 2;
    if (tk::ExitCode() != 1 || !host.QuitCalled)
        return first + 3;
    return 0;
}

enum class Route { StartUp, SelectCastle, ArmTraining, NewGame };

struct PictureFault {
    const char* Name;
    Route Via;
    int Id;
    bool Remove; // gone; otherwise its bytes are replaced by Text
    const char* Text;
};

std::ostream& operator<<(std::ostream& os, const PictureFault& c) { return os << c.Name; }

class BrokenPictureOnTheWay : public testing_support::GameTest,
                              public ::testing::WithParamInterface<PictureFault> {};

TEST_P(BrokenPictureOnTheWay, EndsTheProgramOnceAndLeavesNothing) {
    const PictureFault c = GetParam();
    std::vector<std::uint8_t> bytes(c.Text, c.Text + std::char_traits<char>::length(c.Text));
    const fs::path privateDir = PrivateDir();
    bool arrived = true;
    if (c.Via == Route::StartUp) {
        const SwappedResource swap(c.Id, c.Remove, bytes);
        arrived = host.Start();
    } else {
        Start();
        BlankLand();
        PutCastle(At(5, 5), 1, 200);
        PutCastle(At(15, 20), 2);
        Players = 1;
        SelectTile(At(5, 5));
        host.YesNoAnswers = {true};
        const SwappedResource swap(c.Id, c.Remove, bytes);
        switch (c.Via) {
        case Route::SelectCastle: // the castle is marked with its green-tinted picture
            arrived = host.ClickTile(At(5, 5));
            break;
        case Route::ArmTraining: // the free land around the castle is lit
            ASSERT_TRUE(host.ClickCaption("Train"));
            arrived = host.ClickCaption("Soldier");
            break;
        case Route::NewGame: // the won game's Yes reloads every tile picture
            arrived = host.PopupOnTile(At(15, 20), 0);
            EXPECT_EQ(host.Questions.size(), 1u);
            break;
        case Route::StartUp:
            break;
        }
    }
    EXPECT_FALSE(arrived) << "the game went on without its picture";
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 1);
    EXPECT_TRUE(host.QuitCalled);
    ASSERT_EQ(host.FatalReports.size(), 1u);
    EXPECT_NE(host.FatalReports[0].find(std::to_string(c.Id)), std::string::npos)
        << host.FatalReports[0];
    // Nothing else reaches the ended program, and nothing was left behind.
    EXPECT_FALSE(host.ClickTile(At(5, 5)));
    EXPECT_FALSE(host.ClickButton(4));
    EXPECT_EQ(host.FatalReports.size(), 1u);
    EXPECT_TRUE(Entries(host.AppPath()).empty());
    EXPECT_TRUE(Entries(privateDir).empty());
    EXPECT_LT(host.Pumps, 100) << "the failure waited";
    tk::ResetEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPictureOnTheWay,
    ::testing::Values(PictureFault{"PortraitMissingAtStartUp", Route::StartUp, 120, true, ""},
                      PictureFault{"TintedCastleNoJpeg", Route::SelectCastle, 127, false, "<html>"},
                      PictureFault{"LitLandMissing", Route::ArmTraining, 111, true, ""},
                      PictureFault{"LitLandEmpty", Route::ArmTraining, 111, false, ""},
                      PictureFault{"SoldierBrokenForTheNextGame", Route::NewGame, 104, false,
                                   "\xff\xd8\xff\xe0 not really"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A full disk: every write beyond a few bytes fails (a file size limit, in a child process so
// that the limit ends with it). Both directories refuse, so the load ends the program; the
// half-written file is removed. The child reports by its exit status.
enum class When { StartUp, MidGame };

class FullDisk : public ::testing::TestWithParam<When> {};

TEST_P(FullDisk, EndsTheProgramOnceAndLeavesNothing) {
    if (!ForksAndMounts)
        GTEST_SKIP() << "no child process to limit the file size of";
    const fs::path privateDir = PrivateDir();
    ASSERT_FALSE(privateDir.empty());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        {
            tk::MemoryHost host(1024, 768, 3);
            auto limit = [] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit small{64, 64};
                ::setrlimit(RLIMIT_FSIZE, &small);
            };
            bool arrived;
            if (GetParam() == When::StartUp) {
                limit();
                arrived = host.Start();
            } else {
                if (!host.Start())
                    ::_exit(20);
                limit();
                arrived = host.ClickTile(HomeCastle);
            }
            code = EndedOnce(host, arrived, "cannot write the temporary picture file", 21);
            if (code == 0 && (!Entries(host.AppPath()).empty() || !Entries(privateDir).empty()))
                code = 25;
            else if (code == 0 && host.ClickTile(1))
                code = 26;
            if (code != 0 && !host.FatalReports.empty())
                std::fprintf(stderr, "child: %s\n", host.FatalReports[0].c_str());
        }
        ::_exit(code); // not exit: the private directory is the parent's too
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's check codes 20 to 26";
    EXPECT_TRUE(Entries(privateDir).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk, ::testing::Values(When::StartUp, When::MidGame),
                         [](const auto& info) {
                             return std::string(info.param == When::StartUp ? "AtStartUp"
                                                                            : "MidGame");
                         });

// A full program directory on a tiny file system of its own (root only): its writes fail, the
// private directory serves, and whole games play on; the directory keeps only what it held.
TEST(FullProgramDirectory, TheGamePlaysOnThroughThePrivateDirectory) {
    if (!ForksAndMounts)
        GTEST_SKIP() << "no file system of its own can be mounted under node";
    ScratchDir dir;
#ifndef __EMSCRIPTEN__
    if (::mount("tmpfs", dir.Path.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
    {
        std::ofstream filler(dir.Path / "filler", std::ios::binary);
        const std::string block(512, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler << block << std::flush;
    }
    const auto fillerSize = fs::file_size(dir.Path / "filler");
    for (std::uint64_t seed : {21u, 22u}) {
        soak::Options o;
        o.MaxEvents = 300;
        o.AppPath = dir.Path.string();
        const DirWrites writes({PrivateDir()});
        const soak::RunResult r = soak::PlayRun(seed, o);
        EXPECT_FALSE(r.Faulty) << "input " << r.FaultEvent << " (" << r.FaultInput
                               << "): " << r.FaultWhy;
        EXPECT_TRUE(writes.Written(PrivateDir()));
    }
    EXPECT_EQ(Entries(dir.Path), std::vector<std::string>{"filler"});
    EXPECT_EQ(fs::file_size(dir.Path / "filler"), fillerSize);
    EXPECT_TRUE(Entries(PrivateDir()).empty());
    ::umount(dir.Path.c_str());
#endif
}

// Neither the program's directory nor the private one can be written (a user without rights
// to either: root drops to "nobody" in a child). The first load ends the program.
TEST(NoDirectoryToWrite, EndsTheProgramOnce) {
    if (!ForksAndMounts)
        GTEST_SKIP() << "no child process to run as another user";
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    const fs::path privateDir = PrivateDir();
    ScratchDir dir; // root's, 0700: nobody may write there
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(30);
        {
            tk::MemoryHost host(800, 600, 4);
            host.SetAppPath(dir.Path.string());
            if (host.Start())
                code = 31;
            else if (host.FatalReports.size() != 1 ||
                     host.FatalReports[0].find("cannot write") == std::string::npos)
                code = 32;
            else if (tk::ExitCode() != 1)
                code = 33;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's check codes 30 to 33";
    EXPECT_TRUE(Entries(dir.Path).empty());
    EXPECT_TRUE(Entries(privateDir).empty());
}

// The temporary file is written but cannot be read back: a umask without the owner's read bit
// makes it write-only, and the permission bits bind the child (root drops to "nobody" first,
// since root reads any file). The load ends the program with one report, and the file it wrote
// is deleted all the same.
TEST(UnreadableTemporaryFile, EndsTheProgramOnceAndIsDeleted) {
    if (!ForksAndMounts)
        GTEST_SKIP() << "no child can be forked under node";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(40);
        {
            tk::MemoryHost host(800, 600, 5);
            // After the host made its directory, which must stay readable to be looked into.
            ::umask(0400);
            code = EndedOnce(host, host.Start(), "cannot read the temporary picture file", 41);
            if (code == 0 &&
                (::access(host.AppPath().c_str(), R_OK) != 0 || !Entries(host.AppPath()).empty()))
                code = 45;
            if (code != 0 && !host.FatalReports.empty())
                std::fprintf(stderr, "child: %s\n", host.FatalReports[0].c_str());
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's check codes 40 to 45";
}

// Whole games with something in the way of the temporary file: a program directory that
// cannot exist, a link planted at the name, a directory planted at it. The game plays on
// through the private directory and leaves what was planted exactly as it was.
enum class Obstacle { NoDirectory, Link, Directory };

class InTheWay : public ::testing::TestWithParam<Obstacle> {};

TEST_P(InTheWay, WholeGamesPlayOnAndTouchNothing) {
    ScratchDir dir, outside;
    const fs::path name = dir.Path / "~temp.jpg";
    const fs::path victim = outside.Path / "victim";
    { std::ofstream(victim) << "keep"; }
    std::string appPath = dir.Path.string();
    switch (GetParam()) {
    case Obstacle::NoDirectory:
        appPath = "/proc/self/morva-no-such-directory"; // not even root can write there
        break;
    case Obstacle::Link:
        fs::create_symlink(victim, name);
        break;
    case Obstacle::Directory:
        fs::create_directory(name);
        break;
    }
    soak::Options o;
    o.MaxEvents = 400;
    o.AppPath = appPath;
    const soak::RunResult r = soak::PlayRun(31, o);
    EXPECT_FALSE(r.Faulty) << "input " << r.FaultEvent << " (" << r.FaultInput
                           << "): " << r.FaultWhy;
    EXPECT_GT(r.S.Events, 0);
    EXPECT_TRUE(Entries(PrivateDir()).empty());
    std::ifstream in(victim);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    switch (GetParam()) {
    case Obstacle::NoDirectory:
        EXPECT_TRUE(Entries(dir.Path).empty());
        break;
    case Obstacle::Link:
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name)));
        EXPECT_EQ(Entries(dir.Path), std::vector<std::string>{"~temp.jpg"});
        break;
    case Obstacle::Directory:
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(name)));
        EXPECT_TRUE(Entries(name).empty());
        break;
    }
    EXPECT_EQ(Entries(outside.Path), std::vector<std::string>{"victim"});
}

INSTANTIATE_TEST_SUITE_P(Faults, InTheWay,
                         ::testing::Values(Obstacle::NoDirectory, Obstacle::Link,
                                           Obstacle::Directory),
                         [](const auto& info) {
                             switch (info.param) {
                             case Obstacle::NoDirectory:
                                 return std::string("NoDirectory");
                             case Obstacle::Link:
                                 return std::string("PlantedLink");
                             default:
                                 return std::string("PlantedDirectory");
                             }
                         });

} // namespace
