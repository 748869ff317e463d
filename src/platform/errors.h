#pragma once

#include <stdexcept>
#include <string>

namespace Kyv {

/// Data that is not in the format it should be in.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The message of the exception being handled. A module may throw anything at all.
inline std::string CurrentErrorMessage() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace Kyv
