#include "core/patch/ui_sync.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

#include "core/patch/asset_crypt.h"
#include "core/patch/patch_crypto.h"
#include "core/patch/patch_settings.h"
#include "core/patch/patch_store.h"
#include "core/patch/progress.h"
#include "core/resources/game_resources.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

namespace AssetCrypt = Assets::Scripts::Networks::AssetCrypt;
using GameResources::Normalize;

using FileList = std::vector<UiPatchFile>;
using PathSet = std::set<std::string>;

// Ends the run because of one listed file.
struct FileFailure {
  std::string path;
  std::string reason;
};

bool StaysInCache(std::string_view path) {
  const std::vector<std::string_view> segments = Text::Split(path, "/");
  return std::ranges::find(segments, "..") == segments.end() &&
         path.find('\0') == std::string_view::npos;
}

// The one name of the file that a path leads to: "a//b" and "a/./b" are both stored as "a/b".
std::string StoredName(std::string_view path) {
  std::string name;
  const std::string normalized = Normalize(path);
  for (const std::string_view segment : Text::Split(normalized, "/")) {
    if (segment.empty() || segment == ".") continue;
    if (!name.empty()) name += '/';
    name += segment;
  }
  return name;
}

PathSet StoredNames(const FileList& files) {
  PathSet names;
  for (const UiPatchFile& file : files) names.insert(StoredName(file.path));
  return names;
}

bool HasAnyBelow(const PathSet& names, const std::string& folderName) {
  const std::string prefix = folderName + '/';
  const auto first = names.lower_bound(prefix);
  return first != names.end() && first->starts_with(prefix);
}

// The file or link that stands where `name` needs a folder. A link counts even when it leads to a
// folder, since what lies behind it is not the cache's to replace or remove.
std::optional<std::string> ObstacleAbove(const Path& cache, const std::string& name) {
  for (auto end = name.find('/'); end != std::string::npos; end = name.find('/', end + 1)) {
    const Path above = cache / name.substr(0, end);
    if (Files::IsLink(above) || Files::Exists(above)) return name.substr(0, end);
  }
  return std::nullopt;
}

// A path may turn from a file into a folder, or back, and the prune comes too late for that.
void MakeWay(const Path& cache, const std::string& path, const PathSet& remoteSet) {
  const std::string name = StoredName(path);
  // That would be the cache itself.
  if (name.empty()) return;

  if (const auto obstacle = ObstacleAbove(cache, name)) {
    if (remoteSet.contains(*obstacle)) throw FileFailure{path, *obstacle + " is listed as a file"};
    Files::DeleteTree(cache / *obstacle);
  }
  for (const std::string& place : {name, name + Files::PartSuffix}) {
    if (Files::FolderExists(cache / place) && !HasAnyBelow(remoteSet, place))
      Files::DeleteTree(cache / place);
  }
}

// The files to download, under their normalized paths. No cached file is read to decide.
FileList Plan(const FileList& remoteFiles, const LocalUiManifest& local) {
  std::unordered_map<std::string, std::string> localDigests;
  for (const UiPatchFile& file : local.files) {
    if (!file.path.empty()) localDigests[Normalize(file.path)] = file.sha256.value_or("");
  }

  const Path folder = UiDir();
  FileList toDownload;
  for (UiPatchFile file : remoteFiles) {
    if (file.path.empty()) continue;
    file.path = Normalize(file.path);
    if (!StaysInCache(file.path)) throw FileFailure{file.path, "invalid path"};

    const auto recorded = localDigests.find(file.path);
    const bool current = recorded != localDigests.end() && file.sha256 &&
                         Text::EqualsIgnoreCase(recorded->second, *file.sha256) &&
                         Files::Exists(folder / file.path) &&
                         !ObstacleAbove(folder, StoredName(file.path));
    if (!current) toDownload.push_back(std::move(file));
  }
  return toDownload;
}

// The record must stop vouching for a file before that file changes. Were the run to fail and the
// server to go back to the old content, the old digest would match again over the new bytes.
void DropFromRecord(LocalUiManifest local, const FileList& toDownload) {
  const PathSet changing = StoredNames(toDownload);
  const auto dropped = std::erase_if(local.files, [&](const UiPatchFile& file) {
    return changing.contains(StoredName(file.path));
  });
  if (dropped > 0) WriteTextAtomic(LocalUiManifestPath(), local.ToJson());
}

std::int64_t TotalSize(const FileList& files) {
  std::int64_t total = 0;
  for (const UiPatchFile& file : files) {
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - total;
    total += std::clamp<std::int64_t>(file.size, 0, room);
  }
  return total;
}

// Fetches and stores the planned files, a few at a time.
class Downloads {
 public:
  Downloads(std::string baseUrl, std::int32_t uiVersion, const PathSet& remoteSet,
            FileList toDownload)
      : baseUrl_(std::move(baseUrl)),
        uiVersion_(uiVersion),
        remoteSet_(remoteSet),
        toDownload_(std::move(toDownload)) {}
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;
  ~Downloads() { AbortAll(); }

  bool AreDone() const { return doneCount_ == toDownload_.size(); }

  void Send() {
    while (nextIdx_ < toDownload_.size() && active_.size() < MaxUiConcurrent) {
      const UiPatchFile& file = toDownload_[nextIdx_++];
      active_.push_back({&file, Host::Http().Send({UrlOf(file), FileTimeoutSeconds})});
    }
  }

  void Collect() {
    for (std::size_t i = active_.size(); i-- > 0;) {
      if (!active_[i].request->IsDone()) continue;
      const Download finished = std::move(active_[i]);
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
      Store(*finished.file, finished.request->TakeResponse());
    }
  }

  void ShowProgress(PatchSplashUI& splash) const {
    std::string detail = std::to_string(doneCount_) + "/" + std::to_string(toDownload_.size()) +
                         PlayerTexts::FilesUnit;
    if (totalBytes_ > 0) {
      detail += " (" + FormatMb(doneBytes_) + " / " + FormatMb(totalBytes_) + ")";
    }
    const float fraction = static_cast<float>(doneCount_) / static_cast<float>(toDownload_.size());
    splash.ShowProgress(PlayerTexts::DownloadingUi, std::move(detail), BarForUiFiles.At(fraction));
  }

 private:
  struct Download {
    const UiPatchFile* file;
    std::unique_ptr<HttpRequest> request;
  };

  // The query changes with the content, so that no cache on the way serves an older file.
  std::string UrlOf(const UiPatchFile& file) const {
    constexpr std::size_t VersionLength = 8;
    const std::string digest = file.sha256.value_or("");
    const std::string version = digest.size() >= VersionLength ? digest.substr(0, VersionLength)
                                                               : std::to_string(uiVersion_);
    return baseUrl_ + "/ui/" + EscapePathSegments(file.path) + "?v=" + Text::EscapeUriData(version);
  }

  void Store(const UiPatchFile& file, HttpResponse response) {
    if (!response.Succeeded()) throw FileFailure{file.path, response.error};

    const Bytes body = std::move(response.body).value_or(Bytes());
    const std::string expected = file.sha256.value_or("");
    if (!expected.empty() &&
        !Text::EqualsIgnoreCase(expected, PatchCrypto::ComputeSha256Hex(body))) {
      throw FileFailure{file.path, "SHA-256 mismatch"};
    }
    MakeWay(folder_, file.path, remoteSet_);
    AssetCrypt::Write(folder_ / file.path, body);
    ++doneCount_;
    doneBytes_ += std::ssize(body);
  }

  void AbortAll() {
    for (const Download& download : active_) download.request->Abort();
    active_.clear();
  }

  const std::string baseUrl_;
  const std::int32_t uiVersion_;
  const PathSet& remoteSet_;
  const FileList toDownload_;
  const std::int64_t totalBytes_ = TotalSize(toDownload_);
  const Path folder_ = UiDir();
  std::size_t nextIdx_ = 0;
  std::size_t doneCount_ = 0;
  std::int64_t doneBytes_ = 0;
  std::vector<Download> active_;
};

void Prune(const PathSet& remoteSet) {
  const Path folder = UiDir();
  if (!Files::FolderExists(folder)) return;

  const std::size_t prefixLength = folder.string().size();
  try {
    for (const Path& file : Files::ListAll(folder)) {
      if (!remoteSet.contains(Normalize(file.string().substr(prefixLength)))) Files::Delete(file);
    }
  } catch (const FileError& error) {
    Log::Warning(std::string("[PatchManager] Prune stale UI patch warning: ") + error.what());
  }
}

Task<> Synchronise(std::string baseUrl, const PatchManifest& manifest, PatchSplashUI& splash) {
  LocalUiManifest local = ReadLocalUiManifest().value_or(LocalUiManifest());
  FileList toDownload = Plan(manifest.uiFiles, local);
  if (!toDownload.empty()) DropFromRecord(std::move(local), toDownload);

  const PathSet remoteSet = StoredNames(manifest.uiFiles);
  Downloads downloads(std::move(baseUrl), manifest.uiVersion, remoteSet, std::move(toDownload));
  while (!downloads.AreDone()) {
    downloads.Send();
    downloads.Collect();
    downloads.ShowProgress(splash);
    co_await NextFrame();
  }

  Prune(remoteSet);
  WriteTextAtomic(LocalUiManifestPath(),
                  LocalUiManifest{manifest.uiVersion, manifest.uiFiles}.ToJson());
  GameResources::ClearCache();
}

}  // namespace

Task<> SyncUiFiles(std::string baseUrl, const PatchManifest& manifest, PatchSplashUI& splash,
                   ErrorCallback onError) {
  try {
    co_await Synchronise(std::move(baseUrl), manifest, splash);
  } catch (const FileFailure& failure) {
    if (onError) onError(failure.path + ": " + failure.reason);
  } catch (const FileError& error) {
    if (onError) onError(error.what());
  }
}

std::string EscapePathSegments(std::string_view path) { return Text::EscapeUriData(path, "/"); }

}  // namespace Kyv::Core::PatchManager
