// Platform services shared by every host: embedded resources, files and JPEG decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// One embedded resource: its number, its type and its bytes.
struct Resource {
    int Id;
    const char* Type;
    const std::uint8_t* Data;
    std::size_t Size;
};

/// The resources compiled into the program. The table itself is not const, so that a fault
/// test may change an entry in place for a while (tests/support/SwappedResource.h).
const std::vector<Resource>& EmbeddedResources();
/// Reads resource `id` of type `type` as bytes; false when there is none.
bool ReadResource(int id, const std::string& type, std::vector<std::uint8_t>& bytes);

/// `dir` joined with `name` by the platform's path rules.
std::string JoinPath(const std::string& dir, const std::string& name);
/// Creates a new file and writes `bytes` to it. Never follows or writes through a file, link
/// or directory already at `path`. On failure nothing is left behind and `why` says why.
bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& why);
/// Reads a whole file without following a link at `path`.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);
/// Deletes a file.
bool DeleteFile(const std::string& path, std::string& why);
/// A directory only this user can write to, made on first need (anew if that one was removed
/// meanwhile) and removed when the run ends; empty (with `why`) when none can be made.
std::string PrivateTempDir(std::string& why);
/// On POSIX, makes SIGTERM, SIGINT and SIGHUP remove the temporary picture file and the
/// private directory before the program dies of them, as a normal exit does; does nothing on
/// Windows, whose programs are not ended by those signals.
void CleanUpOnSignals();
/// Decodes JPEG bytes; nullptr (with `why`) when they are not a picture.
Pic DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& why);

} // namespace tk
