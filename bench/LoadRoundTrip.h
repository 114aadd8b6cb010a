// The file work of one picture load, which the bench's bare programs do where the game loads one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Services.h"

namespace bench {

/// The file work of one picture load, through the layer's calls: a new file of a tile
/// picture's size written at `path`, read back whole and deleted. A bare program names a file
/// of its own, so that nothing counting the game's loads sees it.
inline void LoadRoundTrip(const std::string& path) {
    static const std::vector<std::uint8_t> bytes(1800, 0x5a);
    std::string why;
    std::vector<std::uint8_t> back;
    if (tk::WriteNewFile(path, bytes, why))
        tk::ReadWholeFile(path, back, why);
    tk::DeleteFile(path, why);
}

} // namespace bench
