// JPEG decoding with TurboJPEG, for the hosts whose platform has no decoder of its own.
#include <turbojpeg.h>

#include <memory>

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

using Handle = std::unique_ptr<void, int (*)(tjhandle)>;

// One decompressor kept between decodes: starting one costs about as much as decoding a tile,
// and every picture shown is decoded afresh. After a failed decode the handle may keep state
// of the broken stream (the next good one then fails with "missing SOS marker"), so a failure
// throws it away and the next decode starts a fresh one.
Handle& Decompressor() {
    static Handle handle(nullptr, tjDestroy);
    if (!handle)
        handle.reset(tjInitDecompress());
    return handle;
}

} // namespace

Pic DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    Handle& handle = Decompressor();
    tjhandle tj = handle.get();
    if (!tj) {
        why = "the JPEG decoder could not be started";
        return nullptr;
    }
    auto fail = [&](const char* what) {
        why = std::string(what) + " (" + tjGetErrorStr2(tj) + ")";
        handle.reset();
        return nullptr;
    };
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, data, size, &width, &height, &subsamp, &colorspace) != 0 ||
        width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return fail("not a JPEG picture");
    auto pic = std::make_shared<Picture>();
    pic->Width = width;
    pic->Height = height;
    pic->Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // BGRA in memory is 0xAARRGGBB as a little-endian 32-bit word.
    int fmt = TJPF_BGRA;
    if (tjDecompress2(tj, data, size, reinterpret_cast<unsigned char*>(pic->Pixels.data()), width,
                      width * 4, height, fmt, TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING) != 0)
        // Even a damaged stream that would decode in part is refused: a tile drawn from half
        // a picture is a fault the player should hear about.
        return fail("not a valid JPEG picture");
    for (auto& px : pic->Pixels)
        px |= 0xFF000000u;
    return pic;
}

} // namespace tk
