#include "core/patch/packed_files.h"

#include "platform/application.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

bool IsUrl(std::string_view location) { return location.find("://") != std::string_view::npos; }

std::optional<Bytes> ReadFromFolder(const Path& folder, const std::string& relativePath) {
  try {
    const Path path = folder / Text::TrimStart(relativePath, "/\\");
    if (Files::Exists(path)) return Files::Read(path);
  } catch (const std::exception& error) {
    Log::Warning("[PatchManager] ReadStreamingBytes local read failed for " + relativePath + ": " +
                 error.what());
  }
  return std::nullopt;
}

}  // namespace

Task<> ReadStreamingBytes(std::string relativePath,
                          std::function<void(std::optional<Bytes>)> callback) {
  const std::string location = Host::App().PackedFilesLocation();
  if (location.empty() || IsUrl(location)) {
    const auto request = Host::Http().Send({.url = GetPackedFileUri(relativePath)});
    co_await *request;
    if (callback) callback(request->TakeResponse().body);
  } else if (callback) {
    callback(ReadFromFolder(location, relativePath));
  }
}

Task<Bytes> ReadPackedOrEmpty(std::string relativePath) {
  std::optional<Bytes> content;
  co_await ReadStreamingBytes(std::move(relativePath),
                              [&](std::optional<Bytes> bytes) { content = std::move(bytes); });
  co_return std::move(content).value_or(Bytes());
}

std::string GetPackedFileUri(std::string_view relativePath) {
  std::string joined(Text::TrimEnd(Host::App().PackedFilesLocation(), "/\\"));
  joined += '/';
  joined += Text::TrimStart(relativePath, "/");
  return IsUrl(joined) ? joined : Files::ToUri(joined);
}

}  // namespace Kyv::Core::PatchManager
