// DirWrites on Windows: a directory's change notification tells whether an entry was made in it.
#include <windows.h>

#include "support/TestSupport.h"

namespace testing_support {

DirWrites::DirWrites(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {
    for (const std::filesystem::path& d : dirs_) {
        HANDLE h = FindFirstChangeNotificationW(
            d.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
        watches_.push_back(h == INVALID_HANDLE_VALUE ? nullptr : h);
    }
}

DirWrites::~DirWrites() {
    for (void* h : watches_)
        if (h)
            FindCloseChangeNotification(h);
}

bool DirWrites::Written(const std::filesystem::path& dir) const {
    for (std::size_t i = 0; i < dirs_.size(); ++i) {
        if (dirs_[i] != dir)
            continue;
        // The notice may come a little after the change (under Wine, from the host's own file
        // notifications); a second is long enough for it and short for a directory untouched.
        return watches_[i] && WaitForSingleObject(watches_[i], 1000) == WAIT_OBJECT_0;
    }
    ADD_FAILURE() << dir << " is not one of the directories watched";
    return false;
}

} // namespace testing_support
