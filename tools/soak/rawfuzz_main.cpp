// morva_rawfuzz: the raw-event fuzz from one seed, its figures on one line, a report on failure.
//
//   morva_rawfuzz [--seed S] [--events N] [--verbose]
//
// The same seed plays the same events: a failure prints the command that replays it.
#include <cstdio>
#include <string>

#include "soak/CommandLine.h"
#include "soak/RawEvents.h"

int main(int argc, char** argv) {
    cli::SetUsage("morva_rawfuzz", "usage: morva_rawfuzz [--seed S] [--events N] [--verbose]\n");
    rawfuzz::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed")
            o.Seed = static_cast<std::uint64_t>(
                cli::Number(cli::Value(argc, argv, i), 0, 1LL << 62, "--seed"));
        else if (a == "--events")
            o.Events = cli::Number(cli::Value(argc, argv, i), 1, 1LL << 40, "--events");
        else if (a == "--verbose")
            o.Verbose = true;
        else
            cli::Usage("unknown option " + a);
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
