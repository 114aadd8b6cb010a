// Shared test helpers: a started game on the in-memory host and hand-made boards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

namespace testing_support {

/// A directory of the test's own under the temporary directory, removed when it goes out of
/// scope (its permissions are restored first, for tests that take them away).
struct ScratchDir {
    std::filesystem::path Path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

/// The names of the entries of `dir` (none when it cannot be read).
std::vector<std::string> Entries(const std::filesystem::path& dir);
/// Which of some directories had an entry made or removed in them since construction, seen
/// from outside, even one deleted again at once (the temporary picture file). On POSIX each
/// existing directory's modification time is set a year back, and any entry made in it moves
/// it to now; on Windows the system's change notification of each directory tells.
class DirWrites {
public:
    explicit DirWrites(std::vector<std::filesystem::path> dirs);
    ~DirWrites();
    DirWrites(const DirWrites&) = delete;
    DirWrites& operator=(const DirWrites&) = delete;
    /// True when `dir` (one of those given) exists and an entry was made or removed in it.
    bool Written(const std::filesystem::path& dir) const;

private:
    std::vector<std::filesystem::path> dirs_;
    std::vector<std::filesystem::file_time_type> marks_; // POSIX
    std::vector<void*> watches_;                         // Windows: the notification handles
};

/// The whole contents of file `p` (empty when it cannot be read).
std::string Slurp(const std::filesystem::path& p);
/// Writes `text` to file `p`, replacing what it held.
void Spit(const std::filesystem::path& p, const std::string& text);

/// A fixture with a fresh program run on the in-memory host (1024 x 768 unless changed).
class GameTest : public ::testing::Test {
protected:
    explicit GameTest(int widthPx = 1024, int heightPx = 768, std::uint64_t seed = 7)
        : host(widthPx, heightPx, seed) {}

    /// Starts the program (load event); fails the test if it ended.
    void Start();
    /// Turns every tile into plain land with no owner and no piece (keeps other fields),
    /// draws it, and makes the human's castle the selection; no castles are left.
    void BlankLand();
    /// Puts a castle of `owner` on tile `i`.
    void PutCastle(int i, std::int32_t owner, std::int16_t money = 200, std::int16_t hp = 5,
                   std::int32_t style = 0);
    /// Puts a troop of `kind` (level follows the kind) for `owner` on tile `i`.
    void PutTroop(int i, std::int32_t kind, std::int32_t owner);
    /// Sets tile `i` to `kind` with no owner (water, land, coast).
    void PutGround(int i, std::int32_t kind);
    /// Runs `phase` as a window event; answers the time it paused, in virtual milliseconds.
    std::int64_t PausedMs(void (*phase)());
    /// Selects tile `i` as a click in ModeNone would.
    void SelectTile(int i);

    mGlobals::TileRec& Tile(int i) { return mGlobals::Tiles[static_cast<std::size_t>(i)]; }
    /// The resource number of the picture board tile `i` shows.
    int PicOf(int i) const;
    /// The picture every board tile shows, in board order: equal snapshots mean no tile looks
    /// otherwise.
    std::vector<const tk::Picture*> BoardPictures() const;
    std::string Message() const { return frmMain::lMessages.Caption(); }
    /// Index of a tile in row `row`, column `col`.
    int At(int row, int col) const { return row * mGlobals::RowLen + col; }

    tk::MemoryHost host;
};

/// The fixture of the opponents' phase tests: a started game turned into plain land, with two
/// opponents and opponent 2 playing.
class OpponentTest : public GameTest {
protected:
    void SetUp() override {
        Start();
        BlankLand();
        mGlobals::Players = 2;
        mGlobals::CurPlayer = 2;
    }
};

/// Gives the layer a 1024 x 768 screen at `ratio` device pixels a logical pixel, as a host of
/// that display gives it; answers the view.
tk::View UseRatio(double ratio);

} // namespace testing_support
