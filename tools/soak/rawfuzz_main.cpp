// morva_rawfuzz: the raw-event fuzz from one seed, its figures on one line, a report on failure.
//
//   morva_rawfuzz [--seed S] [--events N] [--verbose]
//
// The same seed plays the same events: a failure prints the command that replays it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/RawEvents.h"

namespace {

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "morva_rawfuzz: %s\nusage: morva_rawfuzz [--seed S] [--events N] [--verbose]\n",
                 why);
    std::exit(2);
}

long long Number(const char* s, long long lo, long long hi, const char* name) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || *end || v < lo || v > hi)
        Usage((std::string("bad value for ") + name).c_str());
    return v;
}

} // namespace

int main(int argc, char** argv) {
    rawfuzz::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* name) {
            if (i + 1 >= argc)
                Usage((std::string("missing value for ") + name).c_str());
            return argv[++i];
        };
        if (a == "--seed")
            o.Seed = static_cast<std::uint64_t>(Number(value("--seed"), 0, 1LL << 62, "--seed"));
        else if (a == "--events")
            o.Events = Number(value("--events"), 1, 1LL << 40, "--events");
        else if (a == "--verbose")
            o.Verbose = true;
        else
            Usage(("unknown option " + a).c_str());
    }
    const rawfuzz::Result r = rawfuzz::Run(o);
    std::printf("seed %llu events %lld top-level %lld pauses %lld menus %lld questions %lld "
                "input-boxes %lld runs %lld menus-opened %lld games %lld paused %lld "
                "lost-releases %lld unseen-key-ups %lld off-screen %lld faults %d\n",
                static_cast<unsigned long long>(o.Seed), r.Events, r.TopLevel, r.InPauses,
                r.InMenus, r.InQuestions, r.InInputBoxes, r.Runs, r.Menus, r.Games, r.Paused,
                r.LostReleases, r.UnseenKeyUps, r.OffScreen, r.Faulty ? 1 : 0);
    if (r.Faulty) {
        std::fputs(rawfuzz::Report(o, r).c_str(), stderr);
        return 1;
    }
    return 0;
}
