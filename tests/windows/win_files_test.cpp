// The Windows services of the toolkit layer: the resources in the program and the file route.
#include <windows.h>
// windows.h names DeleteFile as a macro; the layer's own function keeps its name.
#undef DeleteFile

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/mSetup.h"
#include "support/TestSupport.h"
#include "ui/toolkit/Services.h"
#include "ui/toolkit/windows/Wide.h"

using namespace mGlobals;
namespace fs = std::filesystem;

namespace {

using testing_support::DirWrites;
using testing_support::Entries;
using testing_support::ScratchDir;
using testing_support::Slurp;
using testing_support::Spit;

// Narrows from the wide form, so letters beyond ASCII don't depend on how path::string() would
// convert them.
std::string Utf8(const fs::path& p) { return tk::win::Narrow(p.wstring()); }

// A folder name with letters beyond ASCII, as a user name on Windows may have.
const wchar_t* const Accented = L"J\u00f6rg \u00c5s\u00e9 \u041c\u043e\u0440\u0432\u0430";

TEST(WindowsResources, TheProgramHoldsTheThirtyThreePicturesAsCustomResources) {
    const std::vector<tk::Resource>& table = tk::EmbeddedResources();
    ASSERT_EQ(table.size(), 33u);
    // Ids 101 to 133 are the 33 entries counted above; the two reads after the loop try the ids
    // just outside, 100 and 134, which must be refused.
    for (int id = 101; id <= 133; ++id) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(tk::ReadResource(id, "CUSTOM", bytes)) << id;
        std::string why;
        const tk::Pic pic = tk::DecodeJpeg(bytes, why);
        ASSERT_TRUE(pic) << id << ": " << why;
        // Ids 118, 119 and 120 are 85 pixels square (7225 pixels), the rest 32 (1024 pixels).
        const int side = id >= 118 && id <= 120 ? 85 : 32;
        EXPECT_EQ(pic->Width, side) << id;
        EXPECT_EQ(pic->Height, side) << id;
        EXPECT_EQ(pic->Pixels.size(), static_cast<std::size_t>(side * side));
        for (std::uint32_t px : pic->Pixels)
            ASSERT_EQ(px >> 24, 0xFFu) << id;
    }
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(tk::ReadResource(100, "CUSTOM", none));
    EXPECT_FALSE(tk::ReadResource(134, "CUSTOM", none));
}

TEST(WindowsFiles, WideNamesAreWrittenReadAndDeleted) {
    ScratchDir dir;
    const fs::path folder = dir.Path / Accented;
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string path = tk::JoinPath(Utf8(folder), "~temp.jpg");
    // Widening the narrowed path must give back the same wide name, or the calls below would work
    // on a differently named file.
    EXPECT_EQ(fs::path(tk::win::Widen(path)), folder / L"~temp.jpg");
    std::string why;
    ASSERT_TRUE(tk::WriteNewFile(path, {1, 2, 3, 250}, why)) << why;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(tk::ReadWholeFile(path, back, why)) << why;
    EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3, 250}));
    ASSERT_TRUE(tk::DeleteFile(path, why)) << why;
    EXPECT_TRUE(Entries(folder).empty());
    // The file is gone by now, so a second delete has to fail and say why.
    EXPECT_FALSE(tk::DeleteFile(path, why));
    EXPECT_FALSE(why.empty());
}

TEST(WindowsFiles, ANameTakenAlreadyIsNeverWrittenThrough) {
    ScratchDir dir;
    const fs::path file = dir.Path / "~temp.jpg";
    Spit(file, "planted");
    const fs::path folder = dir.Path / "taken";
    fs::create_directory(folder);
    // The name may be held by a file or by a folder; either way the write must fail with a reason
    // and leave what is there unchanged.
    for (const fs::path& taken : {file, folder}) {
        std::string why;
        EXPECT_FALSE(tk::WriteNewFile(Utf8(taken), {9, 9, 9}, why)) << taken;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(Slurp(file), "planted");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(Entries(folder).empty());
    std::vector<std::uint8_t> bytes;
    std::string why;
    EXPECT_FALSE(tk::ReadWholeFile(Utf8(folder), bytes, why));
}

class WindowsPictures : public testing_support::GameTest {
protected:
    // Asks the layer afresh on each call, because the folder can change during a run: once
    // removed, the next one has another path.
    fs::path PrivateDir() {
        std::string why;
        return fs::path(tk::win::Widen(tk::PrivateTempDir(why)));
    }
    // Slot k holds resource 100 + k, so slot 24 holds 124. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void ExpectPicturesLoaded() {
        for (int k = 1; k <= 24; ++k) {
            ASSERT_TRUE(TilePics[k]) << "slot " << k;
            EXPECT_EQ(TilePics[k]->Source, 100 + k);
        }
    }
};

TEST_F(WindowsPictures, AFolderWithAccentedLettersServesEveryLoad) {
    ScratchDir dir;
    const fs::path folder = dir.Path / Accented;
    ASSERT_TRUE(fs::create_directory(folder));
    host.SetAppPath(Utf8(folder));
    Start();
    ExpectPicturesLoaded();
    // Watched only after Start(), so that the start-up loads don't count as the write looked for
    // here.
    const DirWrites writes({folder, PrivateDir()});
    // Resource 112 already sits in slot 12, yet this call is expected to go through a file again.
    EXPECT_EQ(mSetup::LitPic(104)->Source, 112);
    EXPECT_TRUE(writes.Written(folder));
    // Written() finds a folder by its exact path, so PrivateDir() must still return what it did
    // when the watch was made. A false answer takes the full second's wait.
    EXPECT_FALSE(writes.Written(PrivateDir()));
    // The watch saw an entry made, and an empty folder now shows that it was deleted again.
    EXPECT_TRUE(Entries(folder).empty());
    EXPECT_TRUE(host.FatalReports.empty());
}

TEST_F(WindowsPictures, AFolderThatCannotBeWrittenLoadsThroughThePrivateFolder) {
    ScratchDir dir;
    // The parent is missing too, so no file can be made there; the load must not create either
    // folder.
    const fs::path missing = dir.Path / "no such folder" / "sub";
    host.SetAppPath(Utf8(missing));
    Start();
    ExpectPicturesLoaded();
    const fs::path used = PrivateDir();
    {
        // Closed again before the folder is removed below: a watched folder cannot be.
        const DirWrites writes({used});
        EXPECT_EQ(mSetup::LitPic(103)->Source, 110);
        EXPECT_TRUE(writes.Written(used));
    }
    // Under the user's own temporary folder, and empty between loads.
    EXPECT_EQ(used.parent_path() / "", fs::temp_directory_path() / "");
    EXPECT_TRUE(Entries(used).empty());
    EXPECT_FALSE(fs::exists(missing));

    // Removed from outside between two loads, it is made anew.
    fs::remove(used);
    EXPECT_EQ(mSetup::TintedPic(104)->Source, 128);
    const fs::path after = PrivateDir();
    EXPECT_TRUE(fs::is_directory(after));
    EXPECT_NE(after, used);
    EXPECT_TRUE(Entries(after).empty());
    EXPECT_TRUE(host.FatalReports.empty());
}

TEST_F(WindowsPictures, APlantedNameIsLeftAsItWasAndTheLoadGoesThePrivateWay) {
    ScratchDir dir;
    host.SetAppPath(Utf8(dir.Path));
    Start();
    const fs::path planted = dir.Path / "~temp.jpg";
    Spit(planted, "planted");
    // Made after the planting, which would itself signal the watch on this folder and fail the
    // check for no write below.
    const DirWrites blocked({dir.Path, PrivateDir()});
    EXPECT_EQ(mSetup::LitPic(109)->Source, 117);
    EXPECT_EQ(Slurp(planted), "planted");
    EXPECT_EQ(Entries(dir.Path), std::vector<std::string>{"~temp.jpg"});
    EXPECT_TRUE(blocked.Written(PrivateDir()));
    EXPECT_FALSE(blocked.Written(dir.Path));
    EXPECT_TRUE(Entries(PrivateDir()).empty());
    fs::remove(planted);
    // A new watch is needed, since the private folder's notice in the old one has already fired
    // and is not re-armed. It comes after the removal because deleting a file signals a watch as
    // well.
    const DirWrites freed({dir.Path, PrivateDir()});
    EXPECT_EQ(mSetup::LitPic(102)->Source, 111);
    EXPECT_TRUE(freed.Written(dir.Path));
    EXPECT_FALSE(freed.Written(PrivateDir()));
    EXPECT_TRUE(Entries(dir.Path).empty());
}

} // namespace
