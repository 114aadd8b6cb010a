// JPEG decoding with stb's single-file reader: the one decoder of every platform, so that a
// picture has the very same pixels on every host.
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <climits>
#include <memory>

#include "ui/toolkit/Services.h"

namespace tk {

Pic DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        why = "not a JPEG picture (too large)";
        return nullptr;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header first, so that a huge picture is refused before any memory is taken for it.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > 4096 || height > 4096) {
        why = std::string("not a JPEG picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // The reader keeps no state between calls, so a failed decode cannot spoil the next one.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4), stbi_image_free);
    if (!rgba) {
        why = std::string("not a valid JPEG picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    pic->Width = width;
    pic->Height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pic->Pixels.resize(count);
    const stbi_uc* p = rgba.get();
    for (std::size_t i = 0; i < count; ++i, p += 4)
        pic->Pixels[i] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) |
                         std::uint32_t{p[2]};
    return pic;
}

} // namespace tk
