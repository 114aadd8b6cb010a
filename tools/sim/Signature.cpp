// The bench signature: one number for the game's behaviour in a fixed seeded game.
#include "sim/Signature.h"

#include <cstddef>
#include <string>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

using namespace mGlobals;
using frmMain::Board;

namespace sim {

namespace {

// FNV-1a over the bytes of each value in turn: simple, and the same on every machine of one
// byte order. Sizes go in as 64 bits: std::size_t is 32 bits in WebAssembly.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            // The xor comes before the multiplication, which wraps modulo 2 to the 64th, so the
            // order of the bytes matters as well as their values.
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    // Hashes the value's bytes as stored, so its width counts: the same number as 16 or 32 bits
    // hashes differently. Strings take the plain overload below, which wins over an equally good
    // template.
    template <typename V> void Add(V v) { Bytes(&v, sizeof v); }
    void Size(std::size_t n) { Add(static_cast<std::uint64_t>(n)); }
    // The length goes in first, so that "ab" then "c" does not hash like "a" then "bc".
    void Add(const std::string& s) {
        Size(s.size());
        Bytes(s.data(), s.size());
    }
};

// The order of the Add calls is part of the result: moving, adding or dropping one changes the
// signature even when the game plays the same.
std::uint64_t BoardHash() {
    Fnv f;
    f.Add(RowLen);
    f.Add(Players);
    f.Add(Selected);
    f.Add(Mode);
    f.Add(CurPlayer);
    for (std::int16_t d : DeadPlayers)
        f.Add(d);
    f.Add(Board.Count());
    for (int i = 0; i <= Board.UBound(); ++i) {
        // Tiles and Board share one index, so Tiles needs a record for each image.
        const TileRec& t = Tiles[static_cast<std::size_t>(i)];
        f.Add(t.ToLv);
        f.Add(t.Hp);
        f.Add(t.Kind);
        f.Add(t.Ground);
        f.Add(t.Target);
        f.Add(t.HunterCount);
        // Takes every slot, including those beyond HunterCount.
        for (std::int16_t h : t.Hunters)
            f.Add(h);
        f.Add(t.Style);
        f.Add(t.Level);
        f.Add(t.CanMove);
        f.Add(t.CanAttack);
        f.Add(t.Money);
        f.Add(t.Owner);
        const tk::ImageRec& r = Board[i];
        f.Add(r.Left);
        f.Add(r.Top);
        f.Add(r.Visible);
        // An image without a picture still adds a value, -1.
        f.Add(r.Picture ? r.Picture->Source : -1);
    }
    f.Add(frmMain::lMessages.Caption());
    f.Add(frmMain::lSelected.Caption());
    for (const auto& b : frmMain::lButton) {
        f.Add(b.Caption());
        f.Add(b.Visible());
        f.Add(b.Enabled());
    }
    return f.h;
}

int CountTroops() {
    int n = 0;
    for (const TileRec& t : Tiles)
        n += IsTroopKind(t.Kind) ? 1 : 0;
    return n;
}

} // namespace

SignatureResult BenchSignature() {
    SignatureResult result;
    tk::MemoryHost host(SignatureWidthPx, SignatureHeightPx, SignatureSeed);
    // Twenty answers of Yes are queued for ten rounds, so a game that ends is followed by another.
    host.YesNoAnswers.assign(20, true);
    if (!host.Start())
        return result;
    result.Started = true;
    // Rounds rises only after a click that arrived: if the fifth fails, it stays at 4.
    for (; result.Rounds < SignatureRounds; ++result.Rounds)
        if (!host.ClickCaption("End Turn"))
            break;
    Fnv f;
    // The board's hash enters as one 64-bit value, followed by the clock and the messages in
    // order.
    f.Add(BoardHash());
    f.Add(host.NowMicros);
    f.Size(host.MessageLog.size());
    for (const std::string& m : host.MessageLog)
        f.Add(m);
    result.Hash = f.h;
    // Read at the end, so after a restart these describe the last game, not the first.
    result.Opponents = Players;
    result.Troops = CountTroops();
    result.PauseMicros = host.NowMicros;
    return result;
}

} // namespace sim
