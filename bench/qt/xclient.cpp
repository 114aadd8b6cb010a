// Measures a real window as a player sees it: clicks it with XTest and times its new pixels
// with XDamage on the root window, beside bare programs of the same host on the same X display.
//
//   morva_bench_x SIZE RUNS ROUNDS FULL [OPTION...] -- SERVE... -- BARE...
// SERVE is the game's window (morva_bench_qt serve, or the Wine and browser programs that
// answer the same commands), BARE the bare programs of its host (started as "grid", and with
// FULL also as "empty" and "grid-panel"). All run at once; the one measured is raised above
// the others. Each says "ready WINDOW-ID" after its first frame, or "ready pid PID" for a
// program whose window is made by another process (a browser): the largest mapped top-level
// window whose _NET_WM_PID is PID. OPTIONs:
//   --row ID         the clicks' row (10)            --round-row ID|none  the round's row (11)
//   --host TEXT      said before each row's text     --limit-ms MS        a click's limit (16.7)
//   --ratio R        a click / the bare grid's limit (1.3)
//   --loads DIR|none where the game's temporary picture file is made (SERVE's own directory)
// The time of a click runs from the moment the button's release is sent to the first and to
// the last damage of the screen before 80 ms without any; the bare grid is then told to repaint, at the same click, the area the game's
// click repainted. With FULL 1, a swallowed click makes each program repaint its whole window.
// ROUNDS clicks on "End Turn" give the opponents' round: the game process's processor time
// (all its threads, /proc/PID/task/*/schedstat) over the round's wall time. The game's picture
// loads of a click are counted (inotify, its temporary file in its directory), and the bare
// grid is timed a second time doing as many file round trips before its repaint: what the
// game's design alone costs such a click beyond the bare repaint.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

using bench::Fmt;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One program of the measurement, with its standard input and output as pipes.
struct Program {
    std::string Name;
    pid_t Pid = -1;
    int In = -1, Out = -1;
    std::string Buffer;
    Window Win = 0;

    bool Start(const std::vector<std::string>& cmd) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return false;
        Pid = fork();
        if (Pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            bench::ExecCommand(cmd);
        }
        close(toChild[0]);
        close(fromChild[1]);
        In = toChild[1];
        Out = fromChild[0];
        return Pid > 0;
    }

    /// The next line of output within `seconds`; "" on a timeout or the end of the output.
    std::string Line(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const auto eol = Buffer.find('\n');
            if (eol != std::string::npos) {
                std::string line = Buffer.substr(0, eol);
                Buffer.erase(0, eol + 1);
                return line;
            }
            const double left =
                std::chrono::duration<double, std::milli>(end - Clock::now()).count();
            if (left <= 0)
                return "";
            pollfd p{Out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left) + 1) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(Out, chunk, sizeof chunk);
            if (n <= 0)
                return "";
            Buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// Sends a command and answers its reply (lines the program says on its own are skipped).
    std::string Ask(const std::string& command, double seconds = 10) {
        const std::string line = command + "\n";
        if (write(In, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return "";
        for (;;) {
            std::string reply = Line(seconds);
            if (reply != "enabled")
                return reply;
        }
    }

    void Stop() {
        if (Pid <= 0)
            return;
        const std::string quit = "quit\n";
        if (write(In, quit.data(), quit.size()) < 0) {
            // Already gone.
        }
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = -1;
                break;
            }
            usleep(20000);
        }
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
            Pid = -1;
        }
        close(In);
        close(Out);
    }
};

// The processor time of every thread of a process so far, in nanoseconds.
double CpuNanos(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return -1;
    double total = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream f(dir + "/" + e->d_name + "/schedstat");
        double run = 0;
        if (f >> run)
            total += run;
    }
    closedir(d);
    return total;
}

struct Response {
    Clock::time_point Released;
    bool Ok = false;
    double FirstMs = 0, LastMs = 0;
    long long Area = 0;
    std::vector<XRectangle> Rects;
};

class Screen {
public:
    bool Open() {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_)
            return false;
        int event, error, major, minor;
        if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor) ||
            !XDamageQueryExtension(dpy_, &damageEvent_, &error))
            return false;
        XDamageCreate(dpy_, DefaultRootWindow(dpy_), XDamageReportRawRectangles);
        XSync(dpy_, False);
        return true;
    }
    int Width() const { return DisplayWidth(dpy_, DefaultScreen(dpy_)); }

    /// The largest mapped top-level window whose _NET_WM_PID is `pid`, or 0.
    Window WindowOf(unsigned long pid) {
        const Atom pidAtom = XInternAtom(dpy_, "_NET_WM_PID", True);
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        if (pidAtom == None || !XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent,
                                           &children, &n))
            return 0;
        Window best = 0;
        long long bestArea = 0;
        for (unsigned int i = 0; i < n; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(dpy_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) != Success ||
                !data)
                continue;
            const unsigned long owner = items == 1 ? *reinterpret_cast<unsigned long*>(data) : 0;
            XFree(data);
            XWindowAttributes a;
            if (owner != pid || !XGetWindowAttributes(dpy_, children[i], &a) ||
                a.map_state != IsViewable)
                continue;
            const long long area = static_cast<long long>(a.width) * a.height;
            if (area > bestArea) {
                best = children[i];
                bestArea = area;
            }
        }
        if (children)
            XFree(children);
        return best;
    }
    int Height() const { return DisplayHeight(dpy_, DefaultScreen(dpy_)); }

    /// Waits until the screen has been quiet for `quietMs` (at most `maxMs`).
    void Settle(double quietMs = 120, double maxMs = 5000) {
        Collect(Clock::now(), quietMs, maxMs);
    }

    void Raise(Window w) {
        XRaiseWindow(dpy_, w);
        XSync(dpy_, False);
        Settle();
    }

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(dpy_, -1, x, y, 0);
        XSync(dpy_, False);
        Settle(60);
    }

    /// A click at (x, y); the response to the release, until `quietMs` without damage.
    Response Click(int x, int y, double quietMs = 80) {
        MoveTo(x, y);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XSync(dpy_, False);
        Settle(30);
        // The time runs from the moment the release is sent: a window that answers within the
        // round trip of a sync would otherwise show its pixels at 0 ms, before the sync returns.
        const auto released = Clock::now();
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        Response r = Collect(released, quietMs, 5000);
        r.Released = released;
        // The log keeps every click: where, how long, how much, and where it lies.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (const XRectangle& rect : r.Rects) {
            x0 = std::min(x0, static_cast<int>(rect.x));
            y0 = std::min(y0, static_cast<int>(rect.y));
            x1 = std::max(x1, rect.x + rect.width);
            y1 = std::max(y1, rect.y + rect.height);
        }
        std::fprintf(stderr,
                     "click %d,%d: first %.2f ms, last %.2f ms, %lld px in %zu rectangles within "
                     "%d,%d %dx%d\n",
                     x, y, r.FirstMs, r.LastMs, r.Area, r.Rects.size(), x0, y0, x1 - x0, y1 - y0);
        return r;
    }

private:
    // The damage from `t0` on, until `quietMs` pass without any or `maxMs` in all.
    Response Collect(Clock::time_point t0, double quietMs, double maxMs) {
        Response r;
        auto last = t0;
        const int fd = ConnectionNumber(dpy_);
        for (;;) {
            while (XPending(dpy_) > 0) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type != damageEvent_ + XDamageNotify)
                    continue;
                const auto now = Clock::now();
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                if (!r.Ok)
                    r.FirstMs = Ms(t0, now);
                r.Ok = true;
                r.LastMs = Ms(t0, now);
                last = now;
                r.Area += static_cast<long long>(d.area.width) * d.area.height;
                r.Rects.push_back(d.area);
            }
            const auto now = Clock::now();
            if (Ms(last, now) >= quietMs || Ms(t0, now) >= maxMs)
                return r;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 2);
        }
    }

    Display* dpy_ = nullptr;
    int damageEvent_ = 0;
};

bool At(const std::string& reply, int& x, int& y) {
    return std::sscanf(reply.c_str(), "at %d %d", &x, &y) == 2;
}

std::string AreaCommand(const Response& r) {
    std::string s = "area";
    for (const XRectangle& rect : r.Rects)
        s += Fmt(" %d %d %d %d", rect.x, rect.y, rect.width, rect.height);
    return s;
}

// Counts the files of a given name made in a directory (the game's temporary picture file).
class CreationCounter {
public:
    bool Watch(const std::string& dir, std::string name) {
        name_ = std::move(name);
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Deletions are watched too, though not counted: inotify merges an event with the one
        // before it when they are the same, so creations of one name in a row would count once.
        return fd_ >= 0 && inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_DELETE) >= 0;
    }
    /// The files made since the last call.
    int Take() {
        int n = 0;
        alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
        ssize_t got;
        while (fd_ >= 0 && (got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_CREATE) && e->len > 0 && name_ == e->name)
                    ++n;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return n;
    }

private:
    int fd_ = -1;
    std::string name_;
};

// A click case of the game: its preparation (not timed), then the click that is.
enum class Case { Select, Move, AttackButton, EndTurn };
const char* CaseName(Case c) {
    switch (c) {
    case Case::Select:
        return "a tile select";
    case Case::Move:
        return "a lit move";
    case Case::AttackButton:
        return "\"Attack\"";
    case Case::EndTurn:
        return "\"End Turn\"";
    }
    return "?";
}

struct Bench {
    Screen screen;
    Program game, empty, grid, panel;
    CreationCounter loads;
    bool countLoads = false;
    std::string size;
    // The rows' names, the host said before their text, and the clicks' limits.
    std::string row = "10", roundRow = "11", host;
    double limitMs = 16.7, ratioLimit = 1.3;
    bool ok = true;

    bool Point(const std::string& what, int& x, int& y) {
        if (At(game.Ask("pos " + what), x, y))
            return true;
        std::fprintf(stderr, "bench: no place for %s\n", what.c_str());
        ok = false;
        return false;
    }

    // Prepares case `c` and finds where its timed click goes.
    bool Prepare(Case c, int& x, int& y) {
        if (game.Ask("fixture") != "ok")
            return ok = false;
        screen.Settle();
        int ax, ay;
        if (!Point("A", ax, ay))
            return false;
        switch (c) {
        case Case::Select:
            x = ax;
            y = ay;
            return true;
        case Case::Move: {
            screen.Click(ax, ay);
            int mx, my;
            if (!Point("button Move", mx, my))
                return false;
            screen.Click(mx, my);
            return Point("C", x, y);
        }
        case Case::AttackButton:
            screen.Click(ax, ay);
            return Point("button Attack", x, y);
        case Case::EndTurn:
            screen.Click(ax, ay);
            return Point("button End Turn", x, y);
        }
        return false;
    }

    // Leaves what the timed click armed.
    void Finish(Case c) {
        if (c != Case::AttackButton)
            return;
        int x, y;
        if (Point("button Cancel", x, y))
            screen.Click(x, y);
    }

    Response TimeBare(Program& bare, const std::string& arm, int x, int y) {
        screen.Raise(bare.Win);
        if (bare.Ask(arm) != "ok") {
            ok = false;
            return {};
        }
        return screen.Click(x, y);
    }

    void FullRepaint(int runs) {
        std::vector<double> g, b, p, e, ratios, childRatios;
        const int x = screen.Width() / 2, y = screen.Height() / 2;
        for (int k = 0; k < runs; ++k) {
            Program* order[] = {&game, &grid, &panel, &empty};
            std::rotate(order, order + k % 4, order + 4);
            for (Program* prog : order) {
                screen.Raise(prog->Win);
                if (prog->Ask("full") != "ok") {
                    ok = false;
                    return;
                }
                const Response r = screen.Click(x, y);
                ok = ok && r.Ok;
                (prog == &game    ? g
                 : prog == &grid  ? b
                 : prog == &panel ? p
                                  : e)
                    .push_back(r.LastMs);
            }
            // The ratio of each run's pair, measured within a few tens of milliseconds of
            // each other: the load of the machine changes far more slowly.
            if (b.back() > 0) {
                ratios.push_back(g.back() / b.back());
                childRatios.push_back(p.back() / b.back());
            }
        }
        const double gm = bench::Median(g), bm = bench::Median(b), pm = bench::Median(p),
                     em = bench::Median(e);
        const double ratio = bench::Median(ratios);
        bench::Row("9",
                   "full repaint of the real window, " + size +
                       ", panel on the board / bare grid without a child",
                   Fmt("%.2f (%.2f ms / %.2f ms)", ratio, gm, bm), "<= 1.1",
                   ok && ratio > 0 && ratio <= 1.1);
        bench::Info("9", Fmt("%s, click to the last new pixels: bare grid with an opaque child "
                             "%.2f ms (%.2f x the bare grid), empty window %.2f ms",
                             size.c_str(), pm, bench::Median(childRatios), em));
    }

    void Clicks(Case c, int runs, std::vector<double>* roundCpu, std::vector<double>* roundWall) {
        std::vector<double> g, gFirst, b, bFirst, ratios, withLoads, loadRatios;
        long long area = 0;
        int loadCount = -1;
        std::string arm;
        int x = 0, y = 0;
        for (int k = 0; k < runs && ok; ++k) {
            // The game first on even runs (the first gives the area), the bare grid first on
            // odd ones.
            for (int side = 0; side < 2; ++side) {
                const bool gameNow = (side == 0) == (k % 2 == 0);
                if (!gameNow) {
                    const Response r = TimeBare(grid, arm, x, y);
                    ok = ok && r.Ok;
                    b.push_back(r.LastMs);
                    bFirst.push_back(r.FirstMs);
                    if (!g.empty() && g.size() == b.size() && r.LastMs > 0)
                        ratios.push_back(g.back() / r.LastMs);
                    if (loadCount < 0)
                        continue;
                    // The same repaint after the click's file round trips.
                    if (grid.Ask(Fmt("loads %d", loadCount)) != "ok")
                        ok = false;
                    const Response f = TimeBare(grid, arm, x, y);
                    ok = ok && f.Ok;
                    withLoads.push_back(f.LastMs);
                    if (r.LastMs > 0)
                        loadRatios.push_back(f.LastMs / r.LastMs);
                    continue;
                }
                screen.Raise(game.Win);
                if (!Prepare(c, x, y))
                    return;
                screen.MoveTo(x, y);
                loads.Take();
                const double cpu0 = CpuNanos(game.Pid);
                const Response r = screen.Click(x, y);
                const int loaded = countLoads ? loads.Take() : -1;
                ok = ok && r.Ok;
                g.push_back(r.LastMs);
                gFirst.push_back(r.FirstMs);
                if (g.size() == b.size() && b.back() > 0)
                    ratios.push_back(r.LastMs / b.back());
                if (arm.empty()) {
                    arm = AreaCommand(r);
                    area = r.Area;
                    loadCount = loaded;
                }
                if (c == Case::EndTurn) {
                    // The round goes on until the window takes input again.
                    std::string line;
                    while (!(line = game.Line(120)).empty() && line != "enabled") {
                    }
                    const double cpu1 = CpuNanos(game.Pid);
                    ok = ok && line == "enabled";
                    if (roundCpu) {
                        roundCpu->push_back((cpu1 - cpu0) / 1e6);
                        roundWall->push_back(Ms(r.Released, Clock::now()) / 1e3);
                    }
                    screen.Settle();
                }
                Finish(c);
            }
        }
        const double gm = bench::Median(g), bm = bench::Median(b);
        const double ratio = bench::Median(ratios);
        bench::Row(row,
                   Fmt("%sclick to last new pixels, %s, %s / bare grid, same area", host.c_str(),
                       CaseName(c), size.c_str()),
                   Fmt("%.2f (%.2f ms / %.2f ms)", ratio, gm, bm),
                   Fmt("< %g ms, <= %g", limitMs, ratioLimit),
                   ok && gm > 0 && gm < limitMs && ratio > 0 && ratio <= ratioLimit);
        bench::Info(row, Fmt("%s%s, %s: first new pixels after %.2f ms, %lld px repainted; "
                             "bare grid first new pixels after %.2f ms",
                             host.c_str(), size.c_str(), CaseName(c), bench::Median(gFirst), area,
                             bench::Median(bFirst)));
        if (loadCount >= 0)
            bench::Info(row, Fmt("%s, %s: %d picture loads; the bare grid doing as many file "
                                 "round trips before its repaint %.2f ms, %.2f x the bare grid",
                                 size.c_str(), CaseName(c), loadCount, bench::Median(withLoads),
                                 bench::Median(loadRatios)));
    }
};

bool Launch(Screen& screen, Program& p, std::vector<std::string> cmd, const std::string& name) {
    p.Name = name;
    if (!p.Start(cmd))
        return false;
    const std::string line = p.Line(120);
    unsigned long long win = 0, pid = 0;
    if (std::sscanf(line.c_str(), "ready pid %llu", &pid) == 1) {
        // A browser maps its window in its own time.
        for (int i = 0; i < 100 && !win; ++i, usleep(50000))
            win = screen.WindowOf(static_cast<unsigned long>(pid));
    } else if (std::sscanf(line.c_str(), "ready %llu", &win) != 1) {
        win = 0;
    }
    if (!win) {
        std::fprintf(stderr, "bench: %s did not start (%s)\n", name.c_str(), line.c_str());
        return false;
    }
    p.Win = static_cast<Window>(win);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s SIZE RUNS ROUNDS FULL [OPTION...] -- SERVE... -- BARE...\n", argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    Bench b;
    b.size = argv[1];
    const int runs = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
    const bool full = std::atoi(argv[4]) != 0;
    std::string loadDir;
    int first = 5;
    for (; first + 1 < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        const std::string option = argv[first], value = argv[first + 1];
        if (option == "--row")
            b.row = value;
        else if (option == "--round-row")
            b.roundRow = value;
        else if (option == "--host")
            b.host = value + ", ";
        else if (option == "--limit-ms")
            b.limitMs = std::atof(value.c_str());
        else if (option == "--ratio")
            b.ratioLimit = std::atof(value.c_str());
        else if (option == "--loads")
            loadDir = value;
        else
            return 2;
    }
    const auto cmds = bench::Commands(argc, argv, first);
    if (cmds.size() != 2 || cmds[0].empty() || cmds[1].empty())
        return 2;
    if (!b.screen.Open()) {
        std::fprintf(stderr, "bench: no X display with XTest and Damage\n");
        return 1;
    }
    auto bare = [&](const char* mode) {
        std::vector<std::string> c = cmds[1];
        c.push_back(mode);
        return c;
    };
    // The game's picture loads go through its temporary file in its own directory.
    char dir[PATH_MAX];
    if (loadDir.empty() && realpath(cmds[0][0].c_str(), dir))
        loadDir = std::filesystem::path(dir).parent_path().string();
    b.countLoads = loadDir != "none";
    if (b.countLoads && !b.loads.Watch(loadDir, "~temp.jpg")) {
        std::fprintf(stderr, "bench: cannot watch %s\n", loadDir.c_str());
        return 1;
    }
    bool started = (!full || (Launch(b.screen, b.empty, bare("empty"), "empty window") &&
                              Launch(b.screen, b.panel, bare("grid-panel"),
                                     "bare grid with a child"))) &&
                   Launch(b.screen, b.grid, bare("grid"), "bare grid") &&
                   Launch(b.screen, b.game, cmds[0], "real window");
    if (started) {
        b.screen.Settle(300, 20000);
        if (full)
            b.FullRepaint(2 * runs);
        for (Case c : {Case::Select, Case::Move, Case::AttackButton})
            b.Clicks(c, runs, nullptr, nullptr);
        std::vector<double> cpu, wall;
        const bool roundRow = b.roundRow != "none";
        b.Clicks(Case::EndTurn, rounds, roundRow ? &cpu : nullptr, roundRow ? &wall : nullptr);
        double cpuMs = 0, wallS = 0;
        for (double v : cpu)
            cpuMs += v;
        for (double v : wall)
            wallS += v;
        const double share = wallS > 0 ? cpuMs / 1e3 / wallS : 0;
        if (roundRow)
            bench::Row(b.roundRow,
                       b.host + "opponents' round in the real window, " + b.size +
                           ": own CPU / wall time",
                       Fmt("%.5f (%.1f ms / %.2f s, %zu rounds)", share, cpuMs, wallS, cpu.size()),
                       "< 0.002", b.ok && !cpu.empty() && share > 0 && share < 0.002);
    }
    b.game.Stop();
    b.empty.Stop();
    b.grid.Stop();
    b.panel.Stop();
    return started && b.ok ? 0 : 1;
}
