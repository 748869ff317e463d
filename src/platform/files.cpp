#include "platform/files.h"

#include <cerrno>
#include <cstdio>

#include "platform/large_buffer.h"
#include "platform/owned.h"
#include "platform/text.h"

namespace Kyv::Files {
namespace {

namespace fs = std::filesystem;

using Stream = Owned<std::FILE, std::fclose>;

[[noreturn]] void ThrowErrno(const Path& path) {
  throw FileError(path, {errno, std::generic_category()});
}

Stream Open(const Path& path, const char* mode) {
  Stream stream(std::fopen(path.c_str(), mode));
  if (!stream) ThrowErrno(path);
  // Files move in one piece, which a buffer would only split.
  std::setvbuf(stream.get(), nullptr, _IONBF, 0);
  return stream;
}

void Write(const Path& path, ByteView content) {
  Stream stream = Open(path, "wb");
  if (!content.empty() && std::fwrite(content.data(), content.size(), 1, stream.get()) != 1) {
    ThrowErrno(path);
  }
  if (std::fclose(stream.release()) != 0) ThrowErrno(path);
}

void Rename(const Path& from, const Path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) throw FileError(to, error);
}

}  // namespace

bool Exists(const Path& path) {
  std::error_code ignored;
  const fs::file_status status = fs::status(path, ignored);
  return fs::exists(status) && !fs::is_directory(status);
}

bool FolderExists(const Path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool IsLink(const Path& path) {
  std::error_code ignored;
  return fs::is_symlink(path, ignored);
}

std::uintmax_t Size(const Path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) throw FileError(path, error);
  return size;
}

Bytes Read(const Path& path) {
  const std::size_t size = Size(path);
  Bytes content;
  content.reserve(size);
  PrepareToFill(content.data(), size);
  content.resize(size);

  const Stream stream = Open(path, "rb");
  if (!content.empty()) content.resize(std::fread(content.data(), 1, content.size(), stream.get()));
  if (std::ferror(stream.get())) ThrowErrno(path);
  return content;
}

std::string ReadText(const Path& path) { return Text::DecodeDocument(Read(path)); }

void Replace(const Path& path, ByteView content) {
  if (path.has_parent_path()) CreateFolders(path.parent_path());
  const Path part = Path(path) += PartSuffix;
  try {
    Write(part, content);
    Rename(part, path);
  } catch (const FileError&) {
    // On a full disk it holds the last free bytes, without which not even a small file fits.
    std::error_code ignored;
    if (Exists(part)) fs::remove(part, ignored);
    throw;
  }
}

void Delete(const Path& path) {
  if (FolderExists(path)) return;
  std::error_code error;
  fs::remove(path, error);
  if (error) throw FileError(path, error);
}

void DeleteTree(const Path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) throw FileError(path, error);
}

void CreateFolders(const Path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) throw FileError(path, error);
}

std::vector<Path> ListAll(const Path& folder) {
  std::vector<Path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    if (!entry->is_directory(ignored)) files.push_back(entry->path());
  }
  if (error) throw FileError(folder, error);
  return files;
}

std::string ToUri(const Path& path) {
  return "file://" +
         Text::EscapeUriData(fs::absolute(path).lexically_normal().generic_string(), "/");
}

}  // namespace Kyv::Files
