#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/errors.h"

/// The process's log. Any thread may write to it.
namespace Kyv::Log {

enum class Level { Info, Warning, Error, Exception };

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Exception(std::string_view message);

/// Runs `action`; an error that leaves it is logged and goes no further.
void Guarded(auto&& action) {
  try {
    action();
  } catch (...) {
    Exception(CurrentErrorMessage());
  }
}

/// An entry as one line with its level. Control characters are escaped, so that text from a server
/// can neither forge an entry nor steer a terminal.
std::string Format(Level level, std::string_view message);

/// Sends entries to `sink` in place of standard error. An empty sink undoes that.
using Sink = std::function<void(Level, std::string_view)>;
void Redirect(Sink sink);

}  // namespace Kyv::Log
