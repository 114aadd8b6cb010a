// A fault of the embedded pictures for tests: one resource gone or its bytes replaced.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/toolkit/Services.h"

namespace testing_support {

/// The embedded resource table with resource `id` removed (`remove`) or holding `bytes`, from
/// its construction until it goes out of scope; then the table is as it was. The program's own
/// table is changed in place (it is not a const object), so the game reads it as ever.
struct SwappedResource {
    std::vector<tk::Resource>& Table;
    std::vector<tk::Resource> Saved;
    std::vector<std::uint8_t> Bytes;

    SwappedResource(int id, bool remove, std::vector<std::uint8_t> bytes)
        : Table(const_cast<std::vector<tk::Resource>&>(tk::EmbeddedResources())),
          Saved(Table), Bytes(std::move(bytes)) {
        std::vector<tk::Resource> changed;
        for (const tk::Resource& r : Saved) {
            if (r.Id != id) {
                changed.push_back(r);
            } else if (!remove) {
                tk::Resource bad = r;
                bad.Data = Bytes.data();
                bad.Size = Bytes.size();
                changed.push_back(bad);
            }
        }
        Table = std::move(changed);
    }
    ~SwappedResource() { Table = Saved; }
    SwappedResource(const SwappedResource&) = delete;
    SwappedResource& operator=(const SwappedResource&) = delete;
};

} // namespace testing_support
