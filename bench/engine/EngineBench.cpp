// Engine benchmarks on the in-memory host: set-up, picture loads, clicks and opponent rounds.
//
// Also prints the bench signature (sim::BenchSignature): a hash of the whole board after a
// fixed seeded set-up and ten opponent rounds, so that any change of the game's behaviour
// shows as a new number.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "board/mSetup.h"
#include "sim/Signature.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Services.h"

using namespace mGlobals;
using frmMain::Board;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A seed whose first game has five opponents (the number is drawn from the seed alone, so it
// holds on every screen size) and lasts beyond twenty rounds of a passive human.
constexpr std::uint64_t FiveOpponentSeed = 2;

struct Screen {
    const char* Name;
    int W, H;
};
constexpr Screen Screens[] = {
    {"1024x768", 1024, 768},
    {"1920x1080", 1920, 1080},
    {"3840x2160", 3840, 2160},
    {"cap_7680x4320", 7680, 4320}, // more than 32,000 tiles: the grid stops at the cap
};

// The in-memory host, also noting every picture a board image shows in an area the layer
// repaints that is neither a cached tile picture nor one it has shown before: those are the
// fresh loads of LitPic and TintedPic, each a temporary-file round trip and a decode.
class BenchHost : public tk::MemoryHost {
public:
    using MemoryHost::MemoryHost;

    void Invalidate(const tk::PxRect& area) override {
        MemoryHost::Invalidate(area);
        if (!recording_)
            return;
        // Only in the dry run that finds each click's loads, never while a click is timed.
        for (int i = 0; i <= Board.UBound(); ++i)
            if (!tk::Intersect(tk::TileRect(i), area).Empty())
                Note(Board[i].Picture);
    }

    /// Starts noting fresh loads; what the board shows now counts as seen.
    void Record() {
        Loads.clear();
        seen_.clear();
        cached_.clear();
        for (const tk::Pic& p : TilePics)
            if (p)
                cached_.insert(p.get());
        kept_.clear();
        for (int i = 0; i <= Board.UBound(); ++i)
            if (Board[i].Picture && seen_.insert(Board[i].Picture.get()).second)
                kept_.push_back(Board[i].Picture);
        recording_ = true;
    }
    void StopRecording() {
        recording_ = false;
        kept_.clear();
        seen_.clear();
    }

    std::vector<int> Loads;

private:
    void Note(const tk::Pic& p) {
        if (!p || cached_.count(p.get()) || !seen_.insert(p.get()).second)
            return;
        kept_.push_back(p);
        Loads.push_back(p->Source);
    }
    bool recording_ = false;
    // Every picture seen is kept alive while recording, so that a new picture can never take
    // the address of one that was dropped.
    std::vector<tk::Pic> kept_;
    std::set<const void*> seen_, cached_;
};

TileRec& T(int i) { return Tiles[static_cast<std::size_t>(i)]; }

int CountTroops() {
    int n = 0;
    for (const TileRec& t : Tiles)
        n += IsTroopKind(t.Kind) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Signature: computed by the simulator library, which the signature test calls too.

void PrintSignature() {
    const sim::SignatureResult r = sim::BenchSignature();
    if (!r.Started) {
        std::printf("SIGNATURE|failed|the program ended during start-up\n");
        return;
    }
    std::printf("SIGNATURE|%016llx|seed %llu, %dx%d, %d opponents, %d rounds, %d troops, "
                "%.1f s of pauses\n",
                static_cast<unsigned long long>(r.Hash),
                static_cast<unsigned long long>(sim::SignatureSeed), sim::SignatureWidthPx,
                sim::SignatureHeightPx, r.Opponents, r.Rounds, r.Troops,
                static_cast<double>(r.PauseMicros) / 1e6);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Row 2: game set-up, and the temporary-file round trip against an in-memory decode.

void BM_Setup(benchmark::State& state, Screen s) {
    BenchHost host(s.W, s.H, 3);
    int tiles = 0;
    for (auto _ : state) {
        host.SetSeed(3);
        const auto t0 = Clock::now();
        const bool ok = host.Start();
        const auto t1 = Clock::now();
        if (!ok) {
            state.SkipWithError("the program ended during start-up");
            break;
        }
        state.SetIterationTime(Seconds(t0, t1));
        tiles = Board.Count();
    }
    state.counters["tiles"] = tiles;
}

void BM_LoadResPicture(benchmark::State& state) {
    BenchHost host(1024, 768, 1);
    for (auto _ : state) {
        tk::Pic p = mSetup::LoadResPicture(104);
        benchmark::DoNotOptimize(p);
    }
}

void BM_DecodeInMemory(benchmark::State& state) {
    BenchHost host(1024, 768, 1);
    for (auto _ : state) {
        // The same work without the file: the resource's bytes, decoded, tagged.
        std::vector<std::uint8_t> bytes;
        tk::ReadResource(104, "CUSTOM", bytes);
        std::string why;
        tk::Pic pic = tk::DecodeJpeg(bytes, why);
        auto tagged = std::make_shared<tk::Picture>(*pic);
        tagged->Source = 104;
        benchmark::DoNotOptimize(tagged);
    }
}

// ---------------------------------------------------------------------------------------------
// Row 4: clicks on a 3840 x 2160 board.

enum class ClickCase { Select, Move, Attack, AttackButton, LevelUpButton };

const char* CaseName(ClickCase c) {
    switch (c) {
    case ClickCase::Select:
        return "select";
    case ClickCase::Move:
        return "move";
    case ClickCase::Attack:
        return "attack";
    case ClickCase::AttackButton:
        return "attack_button";
    case ClickCase::LevelUpButton:
        return "level_up_button";
    }
    return "?";
}
constexpr ClickCase AllCases[] = {ClickCase::Select, ClickCase::Move, ClickCase::Attack,
                                  ClickCase::AttackButton, ClickCase::LevelUpButton};

// The fresh loads each click case does, found by a dry run before the benchmarks.
std::map<ClickCase, std::vector<int>> CaseLoads;

int At(int row, int col) { return row * RowLen + col; }

void MakeLand(int i) {
    TileRec& t = T(i);
    t.Kind = KindLand;
    t.Ground = KindLand;
    t.Owner = NoOwner;
    t.Level = 0;
    t.Money = 0;
    t.CanMove = True;
    t.CanAttack = True;
    std::int32_t land = KindLand;
    Board.SetPicture(i, mSetup::TilePic(land));
}

void PutTroop(int i, std::int32_t kind, std::int32_t owner) {
    std::int16_t level = static_cast<std::int16_t>(IsMageKind(kind) ? kind - KindMage1 + 1
                                                                    : kind - KindSoldier1 + 1);
    std::int16_t index = static_cast<std::int16_t>(i);
    mSetup::PutPiece(level, index, kind, owner);
    T(i).CanMove = True;
    T(i).CanAttack = True;
    T(i).ToLv = 3; // no raise in the middle of a measurement
}

// The fixture: a seeded game on 3840 x 2160, a block of land in the middle of the board with
// a level-2 soldier of the human at A, a level-1 enemy soldier at B to its right and free land
// at C below it, and nineteen more soldiers of the human on a second block.
struct ClickBoard {
    int A = 0, B = 0, C = 0;
};

bool SetUpClickBoard(BenchHost& host, ClickBoard& cb) {
    if (!host.Start())
        return false;
    for (int r = 30; r <= 36; ++r)
        for (int c = 60; c <= 66; ++c)
            MakeLand(At(r, c));
    cb.A = At(33, 63);
    cb.B = cb.A + 1;
    cb.C = cb.A + RowLen;
    PutTroop(cb.A, KindSoldier2, 1);
    PutTroop(cb.B, KindSoldier1, 2);
    // Nineteen more, so that the human has twenty troops.
    for (int k = 0; k < 19; ++k) {
        const int i = At(40 + k / 5, 10 + k % 5);
        MakeLand(i);
        PutTroop(i, KindSoldier1, 1);
    }
    T(HomeCastle).Money = 30000;
    return true;
}

// Gets the board ready for one click of case `c` (not timed).
bool Prepare(BenchHost& host, const ClickBoard& cb, ClickCase c, int& from) {
    switch (c) {
    case ClickCase::Select:
        return true;
    case ClickCase::Move:
        T(from).CanMove = True;
        return host.ClickTile(from) && host.ClickCaption("Move");
    case ClickCase::Attack:
        if (T(cb.B).Owner != 2)
            PutTroop(cb.B, KindSoldier1, 2);
        T(cb.A).CanAttack = True;
        T(cb.A).ToLv = 3;
        return host.ClickTile(cb.A) && host.ClickCaption("Attack");
    case ClickCase::AttackButton:
        T(cb.A).CanAttack = True;
        return host.ClickTile(cb.A);
    case ClickCase::LevelUpButton:
        return host.ClickTile(HomeCastle) && host.ClickCaption("Train");
    }
    return false;
}

// The click itself (timed).
bool Click(BenchHost& host, const ClickBoard& cb, ClickCase c, int& from) {
    switch (c) {
    case ClickCase::Select:
        return host.ClickTile(cb.A);
    case ClickCase::Move: {
        const int to = from == cb.A ? cb.C : cb.A;
        const bool ok = host.ClickTile(to);
        from = to;
        return ok;
    }
    case ClickCase::Attack:
        return host.ClickTile(cb.B);
    case ClickCase::AttackButton:
        return host.ClickCaption("Attack");
    case ClickCase::LevelUpButton:
        return host.ClickCaption("Level Up");
    }
    return false;
}

// Leaves the armed mode again (not timed).
void Finish(BenchHost& host, ClickCase c) {
    if (c == ClickCase::AttackButton || c == ClickCase::LevelUpButton)
        host.ClickCaption("Cancel");
}

// What a click of case `c` must have done, checked on the dry run.
bool Check(const BenchHost& host, const ClickBoard& cb, ClickCase c, int from) {
    const std::string msg = frmMain::lMessages.Caption();
    switch (c) {
    case ClickCase::Select:
        return Selected == cb.A && host.Loads.size() == 1;
    case ClickCase::Move:
        return from == cb.C && T(cb.C).Owner == 1 && T(cb.A).Owner == NoOwner &&
               host.Loads.size() == 1;
    case ClickCase::Attack:
        return msg == " You Killed Him" && T(cb.B).Owner == NoOwner && host.Loads.size() == 1;
    case ClickCase::AttackButton:
        return Mode == ModeAttack && !host.Loads.empty();
    case ClickCase::LevelUpButton:
        return Mode == ModeUpgrade && host.Loads.size() == 20;
    }
    return false;
}

void DryRunClicks() {
    for (ClickCase c : AllCases) {
        BenchHost host(3840, 2160, 5);
        ClickBoard cb;
        int from = 0;
        bool ok = SetUpClickBoard(host, cb);
        from = cb.A;
        ok = ok && Prepare(host, cb, c, from);
        host.Record();
        ok = ok && Click(host, cb, c, from);
        host.StopRecording();
        if (!ok || !Check(host, cb, c, from)) {
            std::fprintf(stderr, "bench: the %s click did not do what it should (%s)\n",
                         CaseName(c), frmMain::lMessages.Caption().c_str());
            CaseLoads[c] = {};
            continue;
        }
        CaseLoads[c] = host.Loads;
    }
}

// The picture loads that click case `c` must do, one after the other, in the host's directory.
double TimeLoads(ClickCase c) {
    const auto t0 = Clock::now();
    for (int id : CaseLoads[c]) {
        tk::Pic p = mSetup::LoadResPicture(id);
        benchmark::DoNotOptimize(p);
    }
    return Seconds(t0, Clock::now());
}

// One click of case `c` per iteration, and beside it the same picture loads on their own, in
// alternating order, so that both see the same state of the machine; the counter "ratio" is the
// median of the iterations' ratios.
void BM_Click(benchmark::State& state, ClickCase c) {
    BenchHost host(3840, 2160, 5);
    ClickBoard cb;
    if (!SetUpClickBoard(host, cb)) {
        state.SkipWithError("the program ended during start-up");
        return;
    }
    int from = cb.A;
    std::vector<double> ratios, loads;
    bool loadsFirst = false;
    for (auto _ : state) {
        if (!Prepare(host, cb, c, from)) {
            state.SkipWithError("the click could not be prepared");
            break;
        }
        double alone = loadsFirst ? TimeLoads(c) : 0;
        const auto t0 = Clock::now();
        const bool ok = Click(host, cb, c, from);
        const auto t1 = Clock::now();
        if (!ok) {
            state.SkipWithError("the click did not arrive");
            break;
        }
        if (!loadsFirst)
            alone = TimeLoads(c);
        loadsFirst = !loadsFirst;
        const double click = Seconds(t0, t1);
        state.SetIterationTime(click);
        if (alone > 0)
            ratios.push_back(click / alone);
        loads.push_back(alone * 1e6);
        Finish(host, c);
    }
    state.counters["loads"] = static_cast<double>(CaseLoads[c].size());
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["loads_us"] = bench::Median(loads);
}

// ---------------------------------------------------------------------------------------------
// Row 5: a round of five opponents.

// Round `round` (from 1) of the seeded game on screen `s`: the program's own work per round,
// with the round's pauses on the virtual clock as a counter. `extra` more troops are first spread
// over the land for the five opponents in turn.
void BM_Round(benchmark::State& state, Screen s, int round, int extra) {
    BenchHost host(s.W, s.H, FiveOpponentSeed);
    double virtualMicros = 0, troops = 0;
    for (auto _ : state) {
        host.SetSeed(FiveOpponentSeed); // the same game on every iteration
        bool ok = host.Start() && Players == 5;
        for (int r = 1; ok && r < round; ++r)
            ok = host.ClickCaption("End Turn");
        if (ok && extra > 0) {
            std::vector<int> land;
            for (int i = 0; i <= Board.UBound(); ++i)
                if (T(i).Kind == KindLand)
                    land.push_back(i);
            const int n = std::min<int>(extra, static_cast<int>(land.size()));
            for (int k = 0; k < n; ++k)
                PutTroop(land[land.size() * static_cast<std::size_t>(k) / n],
                         k % 2 ? KindMage1 : KindSoldier1, 2 + k % 5);
        }
        if (!ok) {
            state.SkipWithError("the seeded game did not last");
            break;
        }
        troops = CountTroops();
        const std::int64_t v0 = host.NowMicros;
        const auto t0 = Clock::now();
        ok = host.ClickCaption("End Turn");
        const auto t1 = Clock::now();
        if (!ok || !host.Questions.empty()) {
            state.SkipWithError("the game ended in the measured round");
            break;
        }
        state.SetIterationTime(Seconds(t0, t1));
        virtualMicros = static_cast<double>(host.NowMicros - v0);
    }
    state.counters["virtual_us"] = virtualMicros;
    state.counters["troops"] = troops;
    state.counters["tiles"] = Board.Count();
}

struct RoundCase {
    Screen S;
    int Round;
    int Extra;
};
constexpr Screen FullHd = {"1920x1080", 1920, 1080};
constexpr RoundCase RoundCases[] = {
    {FullHd, 1, 0},
    {{"1024x768", 1024, 768}, 1, 0},
    {{"3840x2160", 3840, 2160}, 1, 0},
    {FullHd, 5, 0},
    {FullHd, 10, 0},
    {FullHd, 20, 0},
    {FullHd, 1, 100},
    {FullHd, 1, 400},
};

std::string RoundName(const RoundCase& rc) {
    return std::string("BM_Round/") + rc.S.Name + "/round" + std::to_string(rc.Round) +
           (rc.Extra ? "/extra" + std::to_string(rc.Extra) : "");
}

void Register() {
    for (const Screen& s : Screens)
        benchmark::RegisterBenchmark((std::string("BM_Setup/") + s.Name).c_str(), BM_Setup, s)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    benchmark::RegisterBenchmark("BM_LoadResPicture", BM_LoadResPicture)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.1);
    benchmark::RegisterBenchmark("BM_DecodeInMemory", BM_DecodeInMemory)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.1);
    for (ClickCase c : AllCases) {
        benchmark::RegisterBenchmark((std::string("BM_Click/") + CaseName(c)).c_str(), BM_Click, c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.1);
    }
    for (const RoundCase& rc : RoundCases)
        benchmark::RegisterBenchmark(RoundName(rc).c_str(), BM_Round, rc.S, rc.Round, rc.Extra)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(rc.Round > 1 ? 3 : 10);
}

// ---------------------------------------------------------------------------------------------
// The rows.

void Report(const bench::CollectingReporter& rep) {
    using bench::Fmt;
    using bench::Info;
    using bench::Note;
    using bench::Row;

    // Row 2. Beside the cost per tile, the cost of each added tile from one size to the next:
    // the fixed part (24 picture loads) drops out, so growth faster than the board shows there.
    double first = 0, last = 0, prevTiles = 0, prevMicros = 0;
    for (const Screen& s : Screens) {
        const bench::Result r = rep.Get(std::string("BM_Setup/") + s.Name);
        const double tiles = r.Counters.count("tiles") ? r.Counters.at("tiles") : 0;
        const double perTile = tiles > 0 ? r.Micros * 1000.0 / tiles : 0;
        if (first == 0)
            first = perTile;
        last = perTile;
        std::string step;
        if (prevTiles > 0 && tiles > prevTiles)
            step = Fmt(", %.1f ns per added tile",
                       (r.Micros - prevMicros) * 1000.0 / (tiles - prevTiles));
        Info("2", Fmt("%s: %.0f tiles, set-up %.0f us, %.1f ns per tile", s.Name, tiles, r.Micros,
                      perTile) +
                      step);
        prevTiles = tiles;
        prevMicros = r.Micros;
    }
    const double flat = first > 0 ? last / first : 0;
    Row("2", "set-up cost per tile, 32,000-tile cap / 1024x768", Fmt("%.2f", flat), "<= 1.2",
        first > 0 && flat <= 1.2);
    const bench::Result load = rep.Get("BM_LoadResPicture");
    const bench::Result decode = rep.Get("BM_DecodeInMemory");
    Note("2b", "picture load through the temporary file / in-memory decode",
         Fmt("%.2f (%.1f us / %.1f us)", decode.Micros > 0 ? load.Micros / decode.Micros : 0,
             load.Micros, decode.Micros));

    // Row 4.
    for (ClickCase c : AllCases) {
        const bench::Result click = rep.Get(std::string("BM_Click/") + CaseName(c));
        const double ratio = click.Counters.count("ratio") ? click.Counters.at("ratio") : 0;
        const double loadsUs = click.Counters.count("loads_us") ? click.Counters.at("loads_us") : 0;
        const bool ok = click.Found && ratio > 0 && ratio <= 1.3 && click.Micros < 16667;
        Row("4",
            Fmt("click: %s on 3840x2160, vs its %zu picture loads", CaseName(c),
                CaseLoads[c].size()),
            Fmt("%.2f (%.0f us / %.0f us)", ratio, click.Micros, loadsUs), "<= 1.3, < 16.7 ms", ok);
    }

    // Row 5.
    for (const RoundCase& rc : RoundCases) {
        const bench::Result r = rep.Get(RoundName(rc));
        const double v = r.Counters.count("virtual_us") ? r.Counters.at("virtual_us") : 0;
        const double ratio = v > 0 ? r.Micros / v : 0;
        const std::string what =
            Fmt("opponent round %d, %s, 5 opponents, %.0f troops: own work "
                "/ pauses",
                rc.Round, rc.S.Name, r.Counters.count("troops") ? r.Counters.at("troops") : 0.0);
        Row("5", what, Fmt("%.6f (%.0f us / %.2f s)", ratio, r.Micros, v / 1e6), "< 0.001",
            r.Found && ratio > 0 && ratio < 0.001);
    }
    for (const auto& [name, why] : rep.Errors())
        Info("!", name + ": " + why);
}

} // namespace

int main(int argc, char** argv) {
    PrintSignature();
    DryRunClicks();
    Register();
    bench::CollectingReporter reporter;
    bench::RunAll(argc, argv, reporter, 9);
    Report(reporter);
    return 0;
}
