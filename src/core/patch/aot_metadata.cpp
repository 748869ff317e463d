#include "core/patch/aot_metadata.h"

#include <optional>
#include <vector>

#include "core/patch/packed_files.h"
#include "core/splash/player_texts.h"
#include "platform/gzip.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/module_loader.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

Task<Bytes> ReadAotFile(const std::string& name) { return ReadPackedOrEmpty("aot_meta/" + name); }

std::vector<std::string> ParseList(ByteView listBytes) {
  const std::string list = Text::DecodeDocument(listBytes);
  std::vector<std::string> names;
  for (const std::string_view line : Text::Split(list, "\r\n")) {
    if (const std::string_view name = Text::Trim(line); !name.empty()) names.emplace_back(name);
  }
  return names;
}

Task<Bytes> ReadImageOrTwin(std::string dllName) {
  Bytes dllBytes = co_await ReadAotFile(dllName);
  const std::string twin = GetAotFallbackFileName(dllName);
  if (dllBytes.empty() && !twin.empty()) {
    dllBytes = co_await ReadAotFile(twin);
  }
  co_return dllBytes;
}

// On a failure, returns how the file is to be listed to the player.
std::optional<std::string> LoadImage(const std::string& dllName, Bytes dllBytes) {
  if (dllBytes.empty()) {
    Log::Error("[PatchManager] Missing AOT metadata: " + dllName);
    return dllName;
  }
  try {
    dllBytes = DecompressGzipIfNeeded(std::move(dllBytes));
  } catch (const std::exception& error) {
    Log::Error("[PatchManager] Decompress AOT metadata " + dllName + " failed: " + error.what());
    return dllName;
  }

  const AotResult result = Host::Modules().LoadAotMetadata(dllBytes);
  if (result == AotResult::Success || result == AotResult::AlreadyLoaded) return std::nullopt;
  Log::Error("[PatchManager] LoadAotMetadata " + dllName + " returned " + NameOf(result));
  return dllName + " (" + NameOf(result) + ")";
}

// Returns the text for the player; empty when all is loaded.
Task<std::string> LoadListedImages() {
  const Bytes listBytes = co_await ReadAotFile("aot_list.txt");
  if (listBytes.empty()) {
    Log::Error("[PatchManager] Missing or empty aot_meta/aot_list.txt.");
    co_return PlayerTexts::AotListMissing;
  }
  const std::vector<std::string> names = ParseList(listBytes);
  if (names.empty()) co_return PlayerTexts::AotListEmpty;

  std::vector<std::string> failedNames;
  for (const std::string& dllName : names) {
    Bytes dllBytes = co_await ReadImageOrTwin(dllName);
    if (const auto failure = LoadImage(dllName, std::move(dllBytes))) {
      failedNames.push_back(*failure);
    }
  }
  if (!failedNames.empty()) {
    co_return PlayerTexts::AotFailedBeforeNames + Text::Join(failedNames, ", ") +
        PlayerTexts::AotFailedAfterNames;
  }
  Log::Info("[PatchManager] Loaded " + std::to_string(names.size()) + " AOT metadata assemblies.");
  co_return "";
}

}  // namespace

Task<> LoadAotMetadataCoroutine(ErrorCallback onError) {
  const std::string error = co_await LoadListedImages();
  if (!error.empty() && onError) onError(error);
}

Bytes DecompressGzipIfNeeded(Bytes data) {
  if (Gzip::HasSignature(data)) return Gzip::Decompress(data);
  return data;
}

std::string GetAotFallbackFileName(std::string_view dllName) {
  constexpr std::string_view Suffix = ".gz";
  if (!Text::ToLower(dllName).ends_with(Suffix)) return {};
  return std::string(dllName.substr(0, dllName.size() - Suffix.size()));
}

}  // namespace Kyv::Core::PatchManager
