// The JPEG decoder, the same on every platform: the pictures' pixels, and what it refuses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Services.h"

namespace {

// One decoder on every platform: the 33 pictures decode to the same pixels on Linux, under
// Windows and in WebAssembly, so that every host can show a tile's very pixels. The figure is
// a hash of all their pixels as this decoder gives them; a decoder that rounds one channel of
// one pixel otherwise changes it.
TEST(JpegDecoder, EveryPlatformDecodesThePicturesToTheSamePixels) {
    std::uint64_t hash = 14695981039346656037u;
    for (int id = 101; id <= 133; ++id) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(tk::ReadResource(id, "CUSTOM", bytes)) << id;
        std::string why;
        const tk::Pic pic = tk::DecodeJpeg(bytes, why);
        ASSERT_TRUE(pic) << id << ": " << why;
        for (const std::uint32_t px : pic->Pixels)
            hash = (hash ^ (px & 0xFFFFFFu)) * 1099511628211u;
    }
    EXPECT_EQ(hash, 0x4400668ac98aad03u) << std::hex << hash;
}

// The decoder refuses what is not a whole JPEG and says why, and the whole picture decoded right
// after a refusal comes out whole: nothing of a broken stream lingers. Its channels lie where
// the pixels' format has them: the water tile is plain dark blue.
TEST(JpegDecoder, RefusesWhatIsNotAWholeJpegAndDecodesTheNextOne) {
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(tk::ReadResource(101, "CUSTOM", whole));
    std::string firstWhy;
    const tk::Pic first = tk::DecodeJpeg(whole, firstWhy);
    ASSERT_TRUE(first) << firstWhy;
    ASSERT_EQ(first->Width, 32);
    ASSERT_EQ(first->Height, 32);
    const std::uint32_t px = first->Pixels[16 * 32 + 16];
    EXPECT_GT(px & 0xFF, (px >> 16) & 0xFF);
    EXPECT_GT(px & 0xFF, (px >> 8) & 0xFF);
    const auto cut = [&](std::size_t keep) {
        return std::vector<std::uint8_t>(whole.begin(),
                                         whole.begin() + static_cast<std::ptrdiff_t>(keep));
    };
    const std::string png = "\x89PNG\r\n\x1a\n";
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", {'G', 'I', 'F', '8', '9', 'a'}, "not a"},
        {"png", std::vector<std::uint8_t>(png.begin(), png.end()), "not a"},
        {"half", cut(whole.size() / 2), "JPEG"},
        {"300 bytes", cut(300), "JPEG"},
        {"head", cut(4), "JPEG"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(tk::DecodeJpeg(c.Bytes, why)) << c.Name;
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Name << ": " << why;
        why.clear();
        const tk::Pic pic = tk::DecodeJpeg(whole, why);
        ASSERT_TRUE(pic) << "after " << c.Name << ": " << why;
        EXPECT_EQ(pic->Pixels, first->Pixels) << c.Name;
    }
}

} // namespace
