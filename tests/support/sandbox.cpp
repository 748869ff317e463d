#include "support/sandbox.h"

#include <cstdlib>
#include <thread>

#include "platform/log.h"

namespace Kyv::Testing {
namespace {

namespace fs = std::filesystem;

Path MakeTempFolder() {
  std::string name = fs::temp_directory_path() / "kyv-test-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("Cannot create " + name);
  return name;
}

void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

TempFolder::TempFolder() : path(MakeTempFolder()) {}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  if (const char* before = std::getenv(name)) before_ = before;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_, before_); }

LogCapture::LogCapture() {
  Log::Redirect([this](Log::Level level, std::string_view text) {
    lines.push_back(Log::Format(level, text));
  });
}

LogCapture::~LogCapture() { Log::Redirect({}); }

void Put(const Path& path, std::string_view content) { Files::Replace(path, AsBytes(content)); }

std::string Content(const Path& path) {
  return Files::Exists(path) ? Str(Files::Read(path)) : "<missing>";
}

std::map<std::string, std::string> Snapshot(const Path& folder) {
  std::map<std::string, std::string> files;
  if (!Files::FolderExists(folder)) return files;
  for (const Path& file : Files::ListAll(folder)) {
    if (!fs::is_symlink(file)) files[file.lexically_relative(folder)] = Content(file);
  }
  return files;
}

void FillDiskFor(const Path& path) {
  Files::CreateFolders(path.parent_path());
  fs::create_symlink("/dev/full", path.string() + ".part");
}

Bytes Hex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  for (std::size_t i = 0; i < packed.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(packed.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string Str(ByteView bytes) { return std::string(AsChars(bytes)); }

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace Kyv::Testing
