// Tile pictures: the lookups, the placing of pieces and the temporary-file route of every load.
#include "support/SwappedResource.h"
#include "support/TestSupport.h"
#include "support/UiTest.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/mSetup.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Painter.h"
#include "ui/toolkit/Services.h"

using namespace mGlobals;
using frmMain::Board;
namespace fs = std::filesystem;

namespace {

using testing_support::Entries;
using testing_support::ScratchDir;
using testing_support::Slurp;
using testing_support::Spit;

class Pictures : public testing_support::GameTest {
protected:
    void TearDown() override {
        tk::ResetEnded();
    }
    fs::path AppDir() { return host.AppPath(); }
    // The private directory the second route writes to (made on first use).
    fs::path PrivateDir() {
        std::string why;
        return tk::PrivateTempDir(why);
    }
    void ExpectPicturesLoaded() {
        for (int k = 1; k <= 24; ++k) {
            ASSERT_TRUE(TilePics[k]) << "slot " << k;
            EXPECT_EQ(TilePics[k]->Source, 100 + k);
            EXPECT_GT(TilePics[k]->Width, 0);
        }
    }
};

TEST_F(Pictures, TilePicOfZeroGivesLandAndWritesLandBack) {
    Start();
    std::int32_t code = 0;
    const tk::Pic p = mSetup::TilePic(code);
    EXPECT_EQ(code, KindLand);
    EXPECT_EQ(p, TilePics[2]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Source, 102);

    Tile(40).Kind = 0;
    EXPECT_EQ(mSetup::TilePic(Tile(40).Kind)->Source, 102);
    EXPECT_EQ(Tile(40).Kind, KindLand);
}

// What the player sees of every tile code: once the selection has moved on, a tile of code c
// shows on the screen the pixels of resource c, decoded on their own and scaled to the tile,
// and no two codes look alike; the portrait of a selected castle, soldier or mage shows its
// resource at its own 85 x 85.
class EveryCode : public ui_tests::UiTest {
protected:
    /// Paints `area` and answers the pixels drawn for a picture at `r`, or none.
    std::vector<std::uint32_t> DrawnAt(const tk::PxRect& r, const tk::PxRect& area) {
        host.Invalidated.assign(1, area);
        host.Paint();
        for (const tk::RecordingCanvas::Op& op : host.Canvas.Ops)
            if (op.What == tk::RecordingCanvas::Op::Picture && op.Rect == r)
                return op.Pixels;
        return {};
    }
    /// Resource `id` decoded afresh, `size` pixels square, and scaled to `w` x `h` device pixels.
    static std::vector<std::uint32_t> Own(int id, int size, int w, int h) {
        const tk::Pic own = mSetup::LoadResPicture(id);
        EXPECT_TRUE(own && own->Width == size && own->Height == size) << "resource " << id;
        return own ? tk::RenderPicture(*own, w, h)->Pixels : std::vector<std::uint32_t>{};
    }
};

TEST_F(EveryCode, ATileShowsItsCodesOwnPictureAndThePortraitsTheirs) {
    host.Canvas.KeepPixels = true;
    const int t = At(5, 5), away = At(6, 20);
    const tk::PxRect r = tk::TileRect(t);
    std::set<std::vector<std::uint32_t>> looks;
    for (std::int32_t c : {101, 102, 103, 104, 105, 106, 107, 108, 109, 121, 122, 123, 124}) {
        SCOPED_TRACE(c);
        Tile(t).Kind = c;
        Pick(t);
        Pick(away);
        ASSERT_EQ(Tile(t).Kind, c);
        const std::vector<std::uint32_t> shown = DrawnAt(r, r);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(r.W) * r.H);
        EXPECT_EQ(shown, Own(c, 32, r.W, r.H)); // the tiles are 32 x 32
        looks.insert(shown);
    }
    EXPECT_EQ(looks.size(), 13u);

    const tk::PxRect box = tk::FullRect(frmMain::Face);
    const tk::PxRect face{box.X, box.Y, 85, 85};
    for (auto [kind, portrait] : {std::pair{KindCastle, 120}, std::pair{KindSoldier2, 119},
                                  std::pair{KindMage1, 118}}) {
        SCOPED_TRACE(portrait);
        if (kind == KindCastle)
            PutCastle(t, 1);
        else
            PutTroop(t, kind, 1);
        Pick(t);
        const std::vector<std::uint32_t> shown = DrawnAt(face, box);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(face.W) * face.H);
        EXPECT_EQ(shown, Own(portrait, 85, face.W, face.H)); // the portraits 85 x 85
        Pick(away);
    }
    host.Canvas.KeepPixels = false;
}

TEST_F(Pictures, TilePicOfACodeOutsideTheTableEndsTheProgram) {
    Start();
    for (std::int32_t c : {99, 125, 133, -1, 1}) {
        host.FatalReports.clear();
        tk::ResetEnded();
        std::int32_t code = c;
        EXPECT_FALSE(tk::Deliver([&] { mSetup::TilePic(code); })) << c;
        EXPECT_EQ(tk::ExitCode(), 1);
        ASSERT_EQ(host.FatalReports.size(), 1u) << c;
        EXPECT_NE(host.FatalReports[0].find(std::to_string(c)), std::string::npos);
        EXPECT_EQ(code, c);
    }
}

// 100 names slot 0 of the table, which no load fills: it answers that slot as it is, and an
// image given it draws nothing but the background.
TEST_F(Pictures, TilePicOf100AnswersTheSlotNoLoadFills) {
    Start();
    std::int32_t code = 100;
    const tk::Pic p = mSetup::TilePic(code);
    EXPECT_EQ(p, TilePics[0]);
    EXPECT_TRUE(!p || p->Width == 0);
    EXPECT_TRUE(host.FatalReports.empty());
    EXPECT_FALSE(tk::Ended());
}

// A tile within an armed reach shows its lighter picture and gets its normal one back when the
// action is cancelled; a selected tile shows its green-tinted picture until the selection moves
// on. Kinds without a lighter or tinted picture show their normal one. Either variant is loaded
// afresh each time it is shown, never the picture the table keeps for the kind.
class LitAndTinted : public ui_tests::UiTest {};

TEST_F(LitAndTinted, EachKindShowsItsOwnAndGetsItsNormalPictureBack) {
    struct Case {
        std::int32_t Kind;
        int Lit;
        int Tinted;
    };
    const Case cases[] = {
        {KindWater, 101, 125},         {KindLand, 111, 126},        {KindCastle, 110, 127},
        {KindSoldier1, 112, 128},      {KindSoldier2, 113, 129},    {KindSoldier3, 114, 130},
        {KindMage1, 115, 131},         {KindMage2, 116, 132},       {KindMage3, 117, 133},
        {KindCoastUpRight, 121, 121},  {KindCoastUpLeft, 122, 122}, {KindCoastDownRight, 123, 123},
        {KindCoastDownLeft, 124, 124},
    };
    const int soldier = At(12, 12), n = soldier + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Fresh();
        PutTroop(soldier, KindSoldier1, 1);
        if (c.Kind == KindCastle)
            PutCastle(n, 2);
        else if (IsTroopKind(c.Kind))
            PutTroop(n, c.Kind, 2);
        else
            PutGround(n, c.Kind);
        const tk::Pic& slot = TilePics[c.Kind - 100];
        Pick(soldier);
        ASSERT_TRUE(host.ClickCaption("Attack"));
        const tk::Pic lit = Board[n].Picture;
        EXPECT_EQ(PicOf(n), c.Lit);
        EXPECT_EQ(lit->Width, 32);
        EXPECT_NE(lit, slot);
        ASSERT_TRUE(host.ClickCaption("Cancel"));
        EXPECT_EQ(Board[n].Picture, slot);
        ASSERT_TRUE(host.ClickCaption("Attack"));
        EXPECT_EQ(PicOf(n), c.Lit);
        EXPECT_NE(Board[n].Picture, lit) << "the lighter picture was not loaded again";
        ASSERT_TRUE(host.ClickCaption("Cancel"));

        Pick(n);
        EXPECT_EQ(PicOf(n), c.Tinted);
        EXPECT_NE(Board[n].Picture, slot);
        Pick(soldier);
        EXPECT_EQ(Board[n].Picture, slot);
    }
}

// Every load decodes what its own temporary file held: the same bytes give the same pixels in
// a picture of its own, and a resource whose bytes are not the same any more shows the new ones,
// never a picture decoded from it before.
TEST_F(Pictures, EveryLoadShowsTheBytesOfItsOwnFile) {
    Start();
    const tk::Pic first = mSetup::LitPic(KindSoldier1); // resource 112
    const tk::Pic again = mSetup::LitPic(KindSoldier1);
    ASSERT_TRUE(first && again);
    EXPECT_NE(first, again);
    EXPECT_TRUE(first->Pixels == again->Pixels);
    EXPECT_EQ(again->Source, 112);

    const tk::Pic level2 = mSetup::LitPic(KindSoldier2); // resource 113
    ASSERT_TRUE(level2);
    ASSERT_TRUE(level2->Pixels != first->Pixels);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(tk::ReadResource(113, "CUSTOM", bytes));
    {
        const testing_support::SwappedResource swapped(112, false, bytes);
        const tk::Pic now = mSetup::LitPic(KindSoldier1);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->Source, 112);
        EXPECT_TRUE(now->Pixels == level2->Pixels) << "an earlier decode of resource 112";
    }
    EXPECT_TRUE(mSetup::LitPic(KindSoldier1)->Pixels == first->Pixels)
        << "the embedded bytes again";
    EXPECT_TRUE(Entries(AppDir()).empty());
}

TEST_F(Pictures, PutPieceSetsPictureKindGroundOwnerLevelAndCountdownOnly) {
    Start();
    struct Case {
        std::int16_t Level;
        std::int32_t Code;
        std::int32_t Owner;
        Bool16 CanMove, CanAttack;
        std::int32_t WantKind;
    };
    const Case cases[] = {
        {1, KindSoldier1, 1, True, True, KindSoldier1},
        {1, KindMage1, 3, False, True, KindMage1},
        {2, KindMage2, 2, True, False, KindMage2},
        {1, 0, 4, False, False, KindLand}, // a code of 0 becomes land, in the caller's variable too
    };
    int i = 100;
    for (const Case& c : cases) {
        ++i;
        TileRec& t = Tile(i);
        t.Ground = KindWater;
        t.Hp = 7;
        t.Money = 123;
        t.Style = 2;
        t.Target = 55;
        t.Hunters = {9, 10};
        t.HunterCount = 2;
        t.CanMove = c.CanMove;
        t.CanAttack = c.CanAttack;
        std::int16_t level = c.Level, index = static_cast<std::int16_t>(i);
        std::int32_t code = c.Code, owner = c.Owner;
        mSetup::PutPiece(level, index, code, owner);
        EXPECT_EQ(code, c.WantKind);
        EXPECT_EQ(t.Kind, c.WantKind);
        EXPECT_EQ(PicOf(i), c.WantKind);
        EXPECT_EQ(Board[i].Picture, TilePics[c.WantKind - 100]);
        EXPECT_EQ(t.Ground, KindLand);
        EXPECT_EQ(t.Owner, c.Owner);
        EXPECT_EQ(t.Level, c.Level);
        EXPECT_EQ(t.ToLv, c.Level + 1);
        EXPECT_EQ(t.CanMove, c.CanMove);
        EXPECT_EQ(t.CanAttack, c.CanAttack);
        EXPECT_EQ(t.Hp, 7);
        EXPECT_EQ(t.Money, 123);
        EXPECT_EQ(t.Style, 2);
        EXPECT_EQ(t.Target, 55);
        EXPECT_EQ(t.Hunters, (std::vector<std::int16_t>{9, 10}));
        EXPECT_EQ(t.HunterCount, 2);
        EXPECT_EQ(level, c.Level);
        EXPECT_EQ(index, i);
    }
}

TEST_F(Pictures, NothingIsLeftInTheProgramsDirectoryAfterAnyLoad) {
    const testing_support::DirWrites atStart({AppDir(), PrivateDir()});
    Start(); // LoadTilePics through BuildBoard
    EXPECT_TRUE(atStart.Written(AppDir()));
    EXPECT_FALSE(atStart.Written(PrivateDir()));
    EXPECT_TRUE(Entries(AppDir()).empty());
    const testing_support::DirWrites later({AppDir(), PrivateDir()});
    ASSERT_TRUE(tk::Deliver(mSetup::LoadTilePics));
    EXPECT_TRUE(Entries(AppDir()).empty());
    EXPECT_EQ(mSetup::LitPic(104)->Source, 112);
    EXPECT_TRUE(Entries(AppDir()).empty());
    EXPECT_EQ(mSetup::TintedPic(104)->Source, 128);
    EXPECT_TRUE(Entries(AppDir()).empty());
    EXPECT_TRUE(later.Written(AppDir()));
    EXPECT_FALSE(later.Written(PrivateDir()));
}

enum class Plant { File, Link, Directory };

class PlantedName : public Pictures, public ::testing::WithParamInterface<Plant> {};

TEST_P(PlantedName, IsNeverFollowedNorWrittenAndTheLoadGoesThePrivateWay) {
    Start();
    ScratchDir outside;
    const fs::path planted = AppDir() / "~temp.jpg";
    const fs::path victim = outside.Path / "victim.txt";
    Spit(victim, "do not touch");
    switch (GetParam()) {
    case Plant::File:
        Spit(planted, "planted");
        break;
    case Plant::Link:
        fs::create_symlink(victim, planted);
        break;
    case Plant::Directory:
        fs::create_directory(planted);
        break;
    }

    for (int k = 1; k <= 24; ++k)
        TilePics[k].reset();
    const testing_support::DirWrites blocked({AppDir(), PrivateDir()});
    ASSERT_TRUE(tk::Deliver(mSetup::LoadTilePics));
    ExpectPicturesLoaded();
    const tk::Pic lit = mSetup::LitPic(109);
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->Source, 117);
    EXPECT_EQ(mSetup::TintedPic(101)->Source, 125);

    // The planted thing is exactly as it was, and nothing else appeared beside it.
    EXPECT_EQ(Entries(AppDir()), std::vector<std::string>{"~temp.jpg"});
    switch (GetParam()) {
    case Plant::File:
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));
        EXPECT_EQ(Slurp(planted), "planted");
        break;
    case Plant::Link:
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
        EXPECT_EQ(fs::read_symlink(planted), victim);
        break;
    case Plant::Directory:
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(planted)));
        EXPECT_TRUE(Entries(planted).empty());
        break;
    }
    EXPECT_EQ(Slurp(victim), "do not touch");
    EXPECT_EQ(Entries(outside.Path), std::vector<std::string>{"victim.txt"});
    // The load went through the private directory, which is empty again.
    EXPECT_TRUE(blocked.Written(PrivateDir()));
    EXPECT_FALSE(blocked.Written(AppDir()));
    EXPECT_TRUE(Entries(PrivateDir()).empty());

    // Once the name is free again, the program's directory serves the next load.
    fs::remove(planted);
    const testing_support::DirWrites freed({AppDir(), PrivateDir()});
    EXPECT_EQ(mSetup::LitPic(102)->Source, 111);
    EXPECT_TRUE(freed.Written(AppDir()));
    EXPECT_FALSE(freed.Written(PrivateDir()));
    EXPECT_TRUE(Entries(AppDir()).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedName,
                         ::testing::Values(Plant::File, Plant::Link, Plant::Directory));

TEST_F(Pictures, AProgramDirectoryNobodyCanWriteToLoadsThroughThePrivateDirectory) {
    // Neither of these can be written even by root.
    for (const std::string& dir :
         {std::string("/proc/self/morva-no-such-dir"),
          (fs::temp_directory_path() / "morva-no-parent-xyz" / "sub").string()}) {
        host.SetAppPath(dir);
        Start();
        ExpectPicturesLoaded();
        const testing_support::DirWrites writes({PrivateDir()});
        EXPECT_EQ(mSetup::LitPic(103)->Source, 110);
        EXPECT_TRUE(writes.Written(PrivateDir())) << dir;
        EXPECT_TRUE(Entries(PrivateDir()).empty());
        EXPECT_TRUE(host.FatalReports.empty());
        EXPECT_FALSE(fs::exists(dir));
    }
}

TEST_F(Pictures, APrivateDirectoryRemovedMidGameIsMadeAnew) {
    // Something outside the game (a cleaner of the temporary folder) removes the private
    // directory between two loads; the next load makes a new one instead of ending the game.
    host.SetAppPath("/proc/self/morva-no-such-dir");
    Start();
    const fs::path before = PrivateDir();
    ASSERT_TRUE(fs::is_directory(before));
    fs::remove(before);
    const tk::Pic lit = mSetup::LitPic(104);
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->Source, 112);
    EXPECT_TRUE(host.FatalReports.empty());
    // The program's directory cannot be written, so the load went through a private
    // directory made anew under a new name; it is empty again.
    const fs::path after = PrivateDir();
    EXPECT_NE(after, before);
    EXPECT_TRUE(fs::is_directory(after));
    EXPECT_TRUE(Entries(after).empty());
}

TEST_F(Pictures, AReadOnlyProgramDirectoryStaysEmpty) {
    ScratchDir dir;
    fs::permissions(dir.Path, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    // Tried, not asked: under node's file system access() answers from the bits alone, while
    // root writes all the same.
    if (std::ofstream(dir.Path / "probe")) {
        fs::remove(dir.Path / "probe");
        GTEST_SKIP() << "running with rights that ignore permission bits (root)";
    }
    host.SetAppPath(dir.Path.string());
    const testing_support::DirWrites writes({dir.Path, PrivateDir()});
    Start();
    ExpectPicturesLoaded();
    EXPECT_TRUE(Entries(dir.Path).empty());
    EXPECT_TRUE(writes.Written(PrivateDir()));
    EXPECT_FALSE(writes.Written(dir.Path));
}

enum class Load { TilePics, Lit, Tinted };

struct FaultCase {
    const char* Name;
    Load Via;
    int Id;
    bool Remove;
    int Truncate;     // >= 0: keep this many bytes of the real picture; -1: use Text
    const char* Text; // bytes of a resource that is not a picture
    const char* Reason;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.Name; }

class BadResource : public Pictures, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BadResource, EndsTheProgramWithOneReportAndLeavesNoFile) {
    const FaultCase c = GetParam();
    Start();
    std::vector<std::uint8_t> bytes;
    if (!c.Remove) {
        if (c.Truncate >= 0) {
            ASSERT_TRUE(tk::ReadResource(c.Id, "CUSTOM", bytes));
            bytes.resize(static_cast<std::size_t>(c.Truncate));
        } else {
            bytes.assign(c.Text, c.Text + std::char_traits<char>::length(c.Text));
        }
    }
    const testing_support::SwappedResource broken(c.Id, c.Remove, bytes);
    bool afterwards = false;
    const bool went_on = tk::Deliver([&] {
        switch (c.Via) {
        case Load::TilePics:
            mSetup::LoadTilePics();
            break;
        case Load::Lit:
            mSetup::LitPic(104);
            break;
        case Load::Tinted:
            mSetup::TintedPic(107);
            break;
        }
        afterwards = true;
    });
    EXPECT_FALSE(went_on);
    EXPECT_FALSE(afterwards) << "the game went on without its picture";
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 1);
    EXPECT_TRUE(host.QuitCalled);
    EXPECT_EQ(host.QuitCode, 1);
    ASSERT_EQ(host.FatalReports.size(), 1u);
    const std::string& report = host.FatalReports.front();
    EXPECT_NE(report.find(std::to_string(c.Id)), std::string::npos) << report;
    EXPECT_NE(report.find(c.Reason), std::string::npos) << report;
    EXPECT_TRUE(Entries(AppDir()).empty());
    EXPECT_TRUE(Entries(PrivateDir()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadResource,
    ::testing::Values(FaultCase{"MissingTile", Load::TilePics, 107, true, -1, "", "missing"},
                      FaultCase{"MissingLit", Load::Lit, 112, true, -1, "", "missing"},
                      FaultCase{"MissingTinted", Load::Tinted, 131, true, -1, "", "missing"},
                      FaultCase{"TextTile", Load::TilePics, 104, false, -1, "this is no picture",
                                "not a"},
                      FaultCase{"TextLit", Load::Lit, 112, false, -1, "GIF89a", "not a"},
                      FaultCase{"HalfAJpeg", Load::TilePics, 104, false, 300, "", "JPEG"},
                      FaultCase{"Empty", Load::Tinted, 131, false, -1, "", "empty"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.Name); });

} // namespace
