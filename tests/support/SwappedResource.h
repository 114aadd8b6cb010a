// A fault of the embedded pictures for tests: one resource gone or its bytes replaced.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/toolkit/Services.h"

namespace testing_support {

/// The embedded resource table with resource `id` removed (`remove`) or holding `bytes`, in
/// force from its construction until it goes out of scope; then the embedded table is back.
struct SwappedResource {
    std::vector<tk::Resource> Table;
    std::vector<std::uint8_t> Bytes;

    SwappedResource(int id, bool remove, std::vector<std::uint8_t> bytes)
        : Bytes(std::move(bytes)) {
        for (const tk::Resource& r : tk::EmbeddedResources()) {
            if (r.Id != id) {
                Table.push_back(r);
            } else if (!remove) {
                tk::Resource bad = r;
                bad.Data = Bytes.data();
                bad.Size = Bytes.size();
                Table.push_back(bad);
            }
        }
        tk::SetResourceTable(&Table);
    }
    ~SwappedResource() { tk::SetResourceTable(nullptr); }
    SwappedResource(const SwappedResource&) = delete;
    SwappedResource& operator=(const SwappedResource&) = delete;
};

} // namespace testing_support
