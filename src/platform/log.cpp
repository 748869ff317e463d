#include "platform/log.h"

#include <cstdio>
#include <mutex>

#include "platform/text.h"

namespace Kyv::Log {
namespace {

std::mutex mutex;
Sink redirection;

void Write(Level level, std::string_view message) {
  const std::lock_guard lock(mutex);
  if (redirection) {
    redirection(level, message);
  } else {
    std::fputs((Format(level, message) + '\n').c_str(), stderr);
  }
}

}  // namespace

void Info(std::string_view message) { Write(Level::Info, message); }
void Warning(std::string_view message) { Write(Level::Warning, message); }
void Error(std::string_view message) { Write(Level::Error, message); }
void Exception(std::string_view message) { Write(Level::Exception, message); }

std::string Format(Level level, std::string_view message) {
  constexpr const char* Prefixes[] = {"info: ", "warning: ", "error: ", "exception: "};
  std::string line = Prefixes[static_cast<int>(level)];
  for (const char c : message) {
    if (c == '\n') {
      line += "\\n";
    } else if (Text::IsControl(c)) {
      line += "\\x" + Text::ToHex(AsBytes({&c, 1}));
    } else {
      line += c;
    }
  }
  return line;
}

void Redirect(Sink sink) {
  const std::lock_guard lock(mutex);
  redirection = std::move(sink);
}

}  // namespace Kyv::Log
