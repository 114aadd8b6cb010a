// Resources and paths for every host; files and signals live in the platform's own file.
#include "ui/toolkit/Services.h"

#include <filesystem>

namespace tk {

bool ReadResource(int id, const std::string& type, std::vector<std::uint8_t>& bytes) {
    for (const Resource& r : EmbeddedResources()) {
        if (r.Id == id && type == r.Type) {
            bytes.assign(r.Data, r.Data + r.Size);
            return true;
        }
    }
    return false;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    // Joined as text, not through std::filesystem::path: on Windows a path made from a narrow
    // string reads it in the ANSI code page, and the game's strings are UTF-8.
    if (dir.empty())
        return name;
    const auto separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (dir.back() == '/' || dir.back() == separator)
        return dir + name;
    return dir + separator + name;
}

} // namespace tk
