// morva_soak: plays many whole program runs under every check, in parallel processes.
//
//   morva_soak [--games N] [--seed S] [--events-per-game E] [--screen WxH|mixed] [--jobs J]
//              [--yes-percent P] [--watchdog SECONDS] [--verbose]
//   morva_soak --money-texts    prints the "Change Money" texts, one a line in hexadecimal
//
// Game k (0 to N - 1) is one program run seeded with S + k, whichever process plays it; it
// plays maps one after another (Yes to the end-of-game question) until No, the close label
// or E inputs. Every failure prints the seed, the input and the command that replays it alone.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/MoneyTexts.h"
#include "soak/CommandLine.h"
#include "soak/Soak.h"

namespace {

using cli::Number;
using cli::Usage;
using cli::Value;

struct Screen {
    int W, H;
};

// The mixed sizes: common screens most often, the odd and degenerate ones now and then.
constexpr Screen Mixed[] = {
    {1024, 768},  {1024, 768}, {800, 600},   {1366, 768}, {1920, 1080}, {1280, 1024},
    {320, 240},   {640, 480},  {2560, 1080}, {1920, 20},  {40, 1080},   {1366, 768},
    {3840, 2160}, {1024, 768}, {800, 600},   {1366, 768}, {320, 240},   {7680, 4320},
};

struct Args {
    long long Games = 300;
    std::uint64_t Seed = 1;
    int Events = 2000;
    bool MixedScreens = true;
    Screen Fixed{1024, 768};
    int Jobs = 1;
    int YesPercent = 80;
    int Watchdog = 600;
    bool Verbose = false;
};

Screen ScreenOf(const Args& a, std::uint64_t seed) {
    if (!a.MixedScreens)
        return a.Fixed;
    return Mixed[seed % (sizeof Mixed / sizeof Mixed[0])];
}

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        auto value = [&] { return Value(argc, argv, i); };
        if (o == "--games")
            a.Games = Number(value(), 1, 1'000'000'000, "--games");
        else if (o == "--seed")
            a.Seed = static_cast<std::uint64_t>(Number(value(), 0, 1LL << 62, "--seed"));
        else if (o == "--events-per-game")
            a.Events = static_cast<int>(Number(value(), 1, 100'000'000, "--events-per-game"));
        else if (o == "--jobs")
            a.Jobs = static_cast<int>(Number(value(), 1, 1024, "--jobs"));
        else if (o == "--yes-percent")
            a.YesPercent = static_cast<int>(Number(value(), 0, 100, "--yes-percent"));
        else if (o == "--watchdog")
            a.Watchdog = static_cast<int>(Number(value(), 1, 86400, "--watchdog"));
        else if (o == "--verbose")
            a.Verbose = true;
        else if (o == "--screen") {
            const std::string v = value();
            if (v == "mixed") {
                a.MixedScreens = true;
            } else {
                const auto x = v.find('x');
                if (x == std::string::npos)
                    Usage("--screen wants WxH or mixed");
                a.Fixed.W = static_cast<int>(Number(v.substr(0, x).c_str(), 1, 100000, "--screen"));
                a.Fixed.H =
                    static_cast<int>(Number(v.substr(x + 1).c_str(), 1, 100000, "--screen"));
                a.MixedScreens = false;
            }
        } else {
            Usage("unknown option " + o);
        }
    }
    return a;
}

// A crash (sanitizer, failed library assertion, signal) names the input it happened in.
void WriteCurrent(const char* head) {
    const char* cur = soak::CurrentInput();
    ssize_t ignored = ::write(2, head, std::strlen(head));
    ignored = ::write(2, cur, std::strlen(cur));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
}

extern "C" void OnCrash(int sig) {
    WriteCurrent("morva_soak: FAULT: crashed in ");
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define MORVA_HAVE_SANITIZER_HOOK 1
#endif

extern "C" void OnSanitizerDeath() { WriteCurrent("morva_soak: FAULT: sanitizer report in "); }

void InstallCrashReports() {
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, OnCrash);
#ifdef MORVA_HAVE_SANITIZER_HOOK
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
}

// The real-time watchdog: one input that runs longer than `seconds` ends the process.
void StartWatchdog(int seconds) {
    std::thread([seconds] {
        std::uint64_t seen = soak::InputsHandled();
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const std::uint64_t now = soak::InputsHandled();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(seconds)) {
                WriteCurrent("morva_soak: FAULT: hang (watchdog) in ");
                std::_Exit(4);
            }
        }
    }).detach();
}

std::string Replay(const Args& a, std::uint64_t seed) {
    const Screen s = ScreenOf(a, seed);
    return "morva_soak --seed " + std::to_string(seed) + " --games 1 --events-per-game " +
           std::to_string(a.Events) + " --screen " + std::to_string(s.W) + "x" +
           std::to_string(s.H) + " --yes-percent " + std::to_string(a.YesPercent) + " --verbose";
}

// Plays the games whose numbers it draws from the shared counter until all are taken (so no
// process idles while another still has games queued); answers the number of faults.
long long Worker(const Args& a, std::atomic<long long>& next, soak::Stats& total) {
    long long faults = 0;
    for (long long k = next++; k < a.Games; k = next++) {
        const std::uint64_t seed = a.Seed + static_cast<std::uint64_t>(k);
        const Screen s = ScreenOf(a, seed);
        soak::Options o;
        o.WidthPx = s.W;
        o.HeightPx = s.H;
        o.MaxEvents = a.Events;
        o.YesPercent = a.YesPercent;
        o.Verbose = a.Verbose;
        const soak::RunResult r = soak::PlayRun(seed, o);
        total.Add(r.S);
        if (r.Faulty) {
            ++faults;
            std::fprintf(stderr,
                         "morva_soak: FAULT: seed %llu, screen %dx%d, after input %d (%s): %s\n"
                         "  replay: %s\n",
                         static_cast<unsigned long long>(seed), s.W, s.H, r.FaultEvent,
                         r.FaultInput.c_str(), r.FaultWhy.substr(0, 2000).c_str(),
                         Replay(a, seed).c_str());
        }
    }
    return faults;
}

void Print(const soak::Stats& s, long long faults, double seconds) {
    std::printf("morva_soak: %lld games (program runs), %lld maps, %lld inputs (%lld more tried "
                "during pauses, all dropped), %lld rounds of opponents, %lld popup menus, %lld "
                "money texts, %lld wins, %lld losses, %lld closed by X, %lld stopped at the input "
                "cap, %lld virtual seconds, at most %lld pumps in one input, %.1f s: %lld faults\n",
                s.Runs, s.Games, s.Events, s.PauseInputs, s.EndTurns, s.Popups, s.MoneyTexts,
                s.Wins, s.Losses, s.Closes, s.HitCap, s.VirtualSeconds, s.MaxPumpsInEvent, seconds,
                faults);
}

// The texts the human types into "Change Money", byte for byte, for the check that every random
// player reads the same ones (tests/support/money_texts_check.sh).
int PrintMoneyTexts() {
    for (const std::string& t : sim::MoneyTexts()) {
        for (unsigned char c : t)
            std::printf("%02x", c);
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--money-texts")
        return PrintMoneyTexts();
    cli::SetUsage("morva_soak",
                  "usage: morva_soak [--games N] [--seed S] [--events-per-game E] "
                  "[--screen WxH|mixed] [--jobs J] [--yes-percent P] [--watchdog SECONDS] "
                  "[--verbose]\n"
                  "       morva_soak --money-texts\n");
    const Args a = Parse(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    soak::Stats total;
    long long faults = 0;
    const int jobs = static_cast<int>(std::min<long long>(a.Jobs, a.Games));
    // The number of the next game to play, shared by every process.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<long long>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("morva_soak: mmap");
        return 2;
    }
    auto* next = new (shared) std::atomic<long long>(0);
    static_assert(std::atomic<long long>::is_always_lock_free);
    if (jobs <= 1) {
        InstallCrashReports();
        StartWatchdog(a.Watchdog);
        faults = Worker(a, *next, total);
    } else {
        // The game keeps global state, so the jobs are processes; each sends its figures back
        // through a pipe as raw numbers.
        struct Child {
            pid_t Pid;
            int Fd;
        };
        std::vector<Child> children;
        std::fflush(nullptr);
        for (int j = 0; j < jobs; ++j) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("morva_soak: pipe");
                return 2;
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("morva_soak: fork");
                return 2;
            }
            if (pid == 0) {
                ::close(fds[0]);
                InstallCrashReports();
                StartWatchdog(a.Watchdog);
                soak::Stats mine;
                long long f = Worker(a, *next, mine);
                ssize_t ignored = ::write(fds[1], &mine, sizeof mine);
                ignored = ::write(fds[1], &f, sizeof f);
                (void)ignored;
                // A plain exit: the leak check of the sanitizer build runs in every job.
                std::exit(0);
            }
            ::close(fds[1]);
            children.push_back({pid, fds[0]});
        }
        for (const Child& c : children) {
            soak::Stats theirs;
            long long f = 0;
            const bool got =
                ::read(c.Fd, &theirs, sizeof theirs) == static_cast<ssize_t>(sizeof theirs) &&
                ::read(c.Fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f);
            ::close(c.Fd);
            int status = 0;
            ::waitpid(c.Pid, &status, 0);
            if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr,
                             "morva_soak: FAULT: job %d ended abnormally (status %d); its "
                             "report above names the input\n",
                             static_cast<int>(&c - children.data()), status);
                ++faults;
                continue;
            }
            total.Add(theirs);
            faults += f;
        }
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Print(total, faults, secs);
    return faults == 0 ? 0 : 1;
}
