// Runs whole programs for the benchmarks: start-up time and peak memory against the bare Qt
// window (alternated runs), and the processor use of the game window left alone.
//
//   morva_bench_launch pair ROW METRIC RUNS -- GAME [ARGS] -- BARE [ARGS]
//       METRIC is "wall" (process start to exit, the programs quitting at their first paint)
//       or "rss" (peak resident memory); prints the row: median GAME / median BARE <= 1.3
//   morva_bench_launch idle ROW WARMUP SECONDS -- GAME [ARGS]
//       starts the game, lets it settle WARMUP seconds, then measures its processor time over
//       SECONDS seconds; prints the row: share of one core < 0.5 %
// Both programs get MORVA_BENCH_QUIT_AFTER_FIRST_PAINT=1 in "pair" mode.
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"

using bench::Fmt;
using Clock = std::chrono::steady_clock;

namespace {

struct RunResult {
    bool Ok = false;
    double WallMs = 0;
    double MaxRssMb = 0;
    double CpuMs = 0;
};

pid_t Spawn(const std::vector<std::string>& cmd, bool quitAtFirstPaint) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (quitAtFirstPaint)
            setenv("MORVA_BENCH_QUIT_AFTER_FIRST_PAINT", "1", 1);
        bench::ExecCommand(cmd);
    }
    return pid;
}

// Runs `cmd` to its end (at most 60 s), with its wall time, peak memory and processor time.
RunResult RunOnce(const std::vector<std::string>& cmd) {
    RunResult r;
    const auto t0 = Clock::now();
    const pid_t pid = Spawn(cmd, true);
    if (pid < 0)
        return r;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (std::chrono::duration<double>(Clock::now() - t0).count() > 60) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            std::fprintf(stderr, "bench: %s did not end within 60 s\n", cmd[0].c_str());
            return r;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto t1 = Clock::now();
    r.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.Ok)
        std::fprintf(stderr, "bench: %s ended with status %d\n", cmd[0].c_str(), status);
    r.WallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.MaxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    r.CpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return r;
}

int Pair(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::string row = argv[2], metric = argv[3];
    const int runs = std::atoi(argv[4]);
    const auto cmds = bench::Commands(argc, argv, 5);
    if (cmds.size() != 2 || cmds[0].empty() || cmds[1].empty() || runs < 1)
        return 2;
    // One unmeasured start of each first: the files are then in the page cache for both.
    RunOnce(cmds[0]);
    RunOnce(cmds[1]);
    std::vector<double> gw, bw, gm, bm, ratios;
    bool ok = true;
    for (int k = 0; k < runs; ++k) {
        // Alternated, and each pair in turn order, so that neither side always goes first.
        RunResult g, b;
        if (k % 2 == 0) {
            g = RunOnce(cmds[0]);
            b = RunOnce(cmds[1]);
        } else {
            b = RunOnce(cmds[1]);
            g = RunOnce(cmds[0]);
        }
        ok = ok && g.Ok && b.Ok;
        gw.push_back(g.WallMs);
        bw.push_back(b.WallMs);
        gm.push_back(g.MaxRssMb);
        bm.push_back(b.MaxRssMb);
    }
    const double gW = bench::Median(gw), bW = bench::Median(bw);
    const double gM = bench::Median(gm), bM = bench::Median(bm);
    const char* display = std::getenv("BENCH_SCREEN");
    const std::string screen = display ? display : "?";
    if (metric == "wall") {
        const double ratio = bW > 0 ? gW / bW : 0;
        bench::Row(row, "start-up to the first painted frame, " + screen + ", game / bare window",
                   Fmt("%.2f (%.1f ms / %.1f ms)", ratio, gW, bW), "<= 1.3",
                   ok && ratio > 0 && ratio <= 1.3);
        bench::Info(
            row, Fmt("peak memory at the first frame: game %.1f MB, bare window %.1f MB", gM, bM));
    } else {
        const double ratio = bM > 0 ? gM / bM : 0;
        bench::Row(row, "peak resident memory, " + screen + ", game / bare window",
                   Fmt("%.2f (%.1f MB / %.1f MB)", ratio, gM, bM), "<= 1.3",
                   ok && ratio > 0 && ratio <= 1.3);
        bench::Info(row, Fmt("start-up there: game %.1f ms, bare window %.1f ms", gW, bW));
    }
    return ok ? 0 : 1;
}

// utime + stime of a process, in clock ticks.
long long CpuTicks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

std::string Status(pid_t pid, const char* key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return line.substr(std::strlen(key));
    return "?";
}

int Idle(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::string row = argv[2];
    const double warmup = std::atof(argv[3]), seconds = std::atof(argv[4]);
    const auto cmds = bench::Commands(argc, argv, 5);
    if (cmds.size() != 1 || cmds[0].empty())
        return 2;
    const pid_t pid = Spawn(cmds[0], false);
    if (pid < 0)
        return 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "bench: the game ended before it could be measured\n");
        return 1;
    }
    const long long c0 = CpuTicks(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long c1 = CpuTicks(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::string hwm = Status(pid, "VmHWM:");
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    const double share =
        static_cast<double>(c1 - c0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall * 100.0;
    const bool ok = c0 >= 0 && c1 >= c0;
    bench::Row(row, Fmt("idle game window, untouched for %.0f s", wall),
               Fmt("%.3f %% of a core (%lld ticks)", share, c1 - c0), "< 0.5 %", ok && share < 0.5);
    std::string peak = hwm;
    peak.erase(0, peak.find_first_not_of(" \t"));
    bench::Info(row, "peak resident memory of the game after the idle time: " + peak);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int rc = 2;
    if (mode == "pair")
        rc = Pair(argc, argv);
    else if (mode == "idle")
        rc = Idle(argc, argv);
    if (rc == 2)
        std::fprintf(stderr,
                     "usage: %s pair ROW wall|rss RUNS -- GAME... -- BARE...\n"
                     "       %s idle ROW WARMUP SECONDS -- GAME...\n",
                     argv[0], argv[0]);
    return rc;
}
