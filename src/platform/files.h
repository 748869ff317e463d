#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/bytes.h"

namespace Kyv {

using Path = std::filesystem::path;

/// Its message is the path and the reason.
class FileError : public std::runtime_error {
 public:
  FileError(const Path& path, std::error_code reason)
      : std::runtime_error(path.string() + ": " + reason.message()) {}
};

/// Whole-file operations. All but the three tests throw `FileError`.
namespace Files {

/// Whether a file is at `path`. A folder is not a file.
bool Exists(const Path& path);
bool FolderExists(const Path& path);
/// Whether `path` is itself a symbolic link. The other two tests go by where a link leads.
bool IsLink(const Path& path);

std::uintmax_t Size(const Path& path);
Bytes Read(const Path& path);
/// The file as UTF-8 text, less a leading byte-order mark.
std::string ReadText(const Path& path);

constexpr auto PartSuffix = ".part";

/// Writes the sibling `path` + `PartSuffix` and renames it over `path`, creating folders as needed.
/// Wherever the process ends, `path` holds the old content or the new one. Nothing is flushed to
/// disk. A failure removes the sibling.
void Replace(const Path& path, ByteView content);

/// Does nothing when there is no such file.
void Delete(const Path& path);
/// Deletes a file, a link, or a folder with all that is in it. What a link leads to stays.
void DeleteTree(const Path& path);
void CreateFolders(const Path& path);

/// Every file below `folder`, as a path that begins with `folder`.
std::vector<Path> ListAll(const Path& folder);

/// The escaped file URI of the absolute, normalised form of `path`.
std::string ToUri(const Path& path);

}  // namespace Files
}  // namespace Kyv
