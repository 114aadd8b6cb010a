// Shared test helpers: a started game on the in-memory host and hand-made boards.
#include "support/TestSupport.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "board/mSetup.h"

using namespace mGlobals;

namespace testing_support {

// Tests build their situations from these pieces: a game started on the in-memory host, a board
// overwritten tile by tile, and temporary directories to read and write in. The board helpers
// write straight into the game's global tile records and the form's pictures, without going
// through input events, so a test starts the game first, then blanks the land, then places castles
// and troops. File system errors in the directory helpers go into error codes rather than
// exceptions.
ScratchDir::ScratchDir() {
    // Portable mkdtemp: create_directory answers false for a name that exists already, so a
    // directory made here is new and ours.
    static std::uint64_t counter = 0;
    const auto stamp =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100 && Path.empty(); ++attempt) {
        // The counter grows with each attempt, so a retry, or a second directory made within the
        // same clock tick, gets another name.
        const std::uint64_t salt = tk::Mix64(stamp ^ tk::Mix64(++counter));
        const std::filesystem::path p =
            base / ("morva-scratch-" + std::to_string(salt % 1000000007ULL));
        if (std::filesystem::create_directory(p, ec))
            Path = p;
    }
    EXPECT_FALSE(Path.empty()) << "no scratch directory could be made";
}

ScratchDir::~ScratchDir() {
    if (Path.empty())
        return;
    std::error_code ec;
    // A test may have taken rights away from the directory; without them back, remove_all could
    // not empty it.
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Path, ec);
}

std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

#ifndef _WIN32
DirWrites::DirWrites(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {
    namespace fs = std::filesystem;
    for (const fs::path& d : dirs_) {
        std::error_code ec;
        fs::file_time_type mark = fs::last_write_time(d, ec);
        if (!ec) {
            // With the time set back a year, an entry created or removed later changes it visibly,
            // even within one tick of the file system's clock.
            mark -= std::chrono::hours(24 * 365);
            fs::last_write_time(d, mark, ec);
        }
        // As the file system keeps it (under node, to the millisecond).
        if (!ec)
            mark = fs::last_write_time(d, ec);
        if (ec)
            mark = fs::file_time_type::min(); // a directory that is not there, or not ours
        marks_.push_back(mark);
    }
}

// Tells whether entries of the directory were added, removed or renamed since construction;
// rewriting an existing file's contents does not normally touch the directory's time. Paths are
// compared as spelled, so dir must be written as it was given to the constructor. A directory that
// could not be marked answers false.
bool DirWrites::Written(const std::filesystem::path& dir) const {
    for (std::size_t i = 0; i < dirs_.size(); ++i) {
        if (dirs_[i] != dir)
            continue;
        std::error_code ec;
        const auto now = std::filesystem::last_write_time(dir, ec);
        return !ec && marks_[i] != std::filesystem::file_time_type::min() && now != marks_[i];
    }
    ADD_FAILURE() << dir << " is not one of the directories watched";
    return false;
}

DirWrites::~DirWrites() = default;
#endif

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::int64_t GameTest::PausedMs(void (*phase)()) {
    const std::int64_t before = host.NowMicros;
    EXPECT_TRUE(tk::Deliver(phase));
    // Simulated time, not real time, cut to whole milliseconds: 1,999 microseconds give 1.
    return (host.NowMicros - before) / 1000;
}

void GameTest::Start() { ASSERT_TRUE(host.Start()) << "the program ended during start-up"; }

// Wipes castles and troops too, so it comes before any piece is placed. HomeCastle keeps its old
// index until PutCastle sets it for owner 1.
void GameTest::BlankLand() {
    for (int i = 0; i <= LastIndex(); ++i)
        PutGround(i, KindLand);
}

void GameTest::PutGround(int i, std::int32_t kind) {
    TileRec& t = Tile(i);
    t.Kind = kind;
    t.Ground = 0;
    t.Owner = NoOwner;
    t.Level = 0;
    t.Money = 0;
    t.ToLv = 0;
    t.Hp = 0;
    t.Target = 0;
    t.HunterCount = 0;
    t.Hunters.clear();
    t.CanMove = True;
    t.CanAttack = True;
    // The picture is kept apart from the record, so both must change together.
    frmMain::Board.SetPicture(i, mSetup::TilePic(t.Kind));
}

void GameTest::PutCastle(int i, std::int32_t owner, std::int16_t money, std::int16_t hp,
                         std::int32_t style) {
    TileRec& t = Tile(i);
    t.Kind = KindCastle;
    t.Ground = 0;
    t.Owner = owner;
    t.Money = money;
    t.Hp = hp;
    t.Style = style;
    t.Level = 0;
    t.CanMove = False;
    t.CanAttack = False;
    if (owner == 1)
        HomeCastle = static_cast<std::int16_t>(i);
    std::int32_t k = KindCastle;
    frmMain::Board.SetPicture(i, mSetup::TilePic(k));
}

void GameTest::PutTroop(int i, std::int32_t kind, std::int32_t owner) {
    // The level is the kind's place in its own series, from 1: KindSoldier1 + 2 gives 3, and
    // KindMage1 gives 1.
    std::int16_t level = static_cast<std::int16_t>(IsMageKind(kind) ? kind - KindMage1 + 1
                                                                    : kind - KindSoldier1 + 1);
    std::int16_t index = static_cast<std::int16_t>(i);
    std::int32_t k = kind, o = owner;
    mSetup::PutPiece(level, index, k, o);
    Tile(i).CanMove = True;
    Tile(i).CanAttack = True;
}

void GameTest::SelectTile(int i) {
    Selected = static_cast<std::int16_t>(i);
    Mode = ModeNone;
}

int GameTest::PicOf(int i) const {
    const tk::Pic& p = frmMain::Board[i].Picture;
    // -1 stands for a tile without a picture.
    return p ? p->Source : -1;
}

std::vector<const tk::Picture*> GameTest::BoardPictures() const {
    std::vector<const tk::Picture*> shown;
    for (int i = 0; i <= frmMain::Board.UBound(); ++i)
        shown.push_back(frmMain::Board[i].Picture.get());
    return shown;
}

tk::View UseRatio(double ratio) {
    tk::View v;
    // The board is measured in units of 15 to a pixel, so ratio 2 gives a scale of 2/15 and a view
    // of 2048 by 1536.
    v.Scale = ratio / 15.0;
    v.Width = static_cast<int>(std::lround(1024 * ratio));
    v.Height = static_cast<int>(std::lround(768 * ratio));
    tk::SetView(v);
    return v;
}

} // namespace testing_support
