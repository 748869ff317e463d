#include "desktop/desktop_application.h"

#include <SDL.h>
#include <langinfo.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>

#include "platform/log.h"
#include "platform/owned.h"
#include "platform/text.h"

namespace Kyv::Desktop {
namespace {

std::atomic<bool> quitSignalled;

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// The loop may never come to look at the first one, as when a module hangs.
void OnQuitSignal(int signal) {
  if (!quitSignalled.exchange(true)) return;
  Handle(signal, SIG_DFL);
  std::raise(signal);
}

Path EnvironmentPath(const char* name) {
  const char* const value = std::getenv(name);
  return value ? value : "";
}

Path HomeFolder() {
  if (Path home = EnvironmentPath("HOME"); !home.empty()) return home;
  const passwd* const user = getpwuid(getuid());
  if (!user) throw std::runtime_error("The user has no home folder.");
  return user->pw_dir;
}

Path DataFolder() {
  // By convention, a relative value counts as none.
  const Path dataHome = EnvironmentPath("XDG_DATA_HOME");
  return (dataHome.is_absolute() ? dataHome : HomeFolder() / ".local" / "share") / "kyv";
}

// Asked of a locale object of its own, so that no other number in the process is affected.
std::string UserDecimalSeparator() {
  const Owned<std::remove_pointer_t<locale_t>, freelocale> locale(
      newlocale(LC_NUMERIC_MASK, "", nullptr));
  return locale ? nl_langinfo_l(RADIXCHAR, locale.get()) : ".";
}

}  // namespace

Path ExecutableFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

bool IsOpenableUrl(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || std::ranges::any_of(url, Text::IsControl)) return false;

  const std::string scheme = Text::ToLower(url.substr(0, colon));
  return !scheme.empty() && scheme[0] >= 'a' && scheme != "file" &&
         scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") == std::string::npos;
}

DesktopApplication::DesktopApplication(Path packedFolder)
    : packedFolder_(std::move(packedFolder)),
      dataFolder_(DataFolder()),
      decimalSeparator_(UserDecimalSeparator()) {
  quitSignalled = false;
  for (const int signal : {SIGINT, SIGTERM}) Handle(signal, OnQuitSignal);
  // A closed log must not end the game. Unlike SIG_IGN, a handler is not passed on to a browser.
  Handle(SIGPIPE, [](int) {});
}

void DesktopApplication::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("[Application] Refused to open " + url);
  } else if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("[Application] Cannot open " + url + ": " + SDL_GetError());
  }
}

bool DesktopApplication::IsQuitting() const { return quitting_ || quitSignalled; }

}  // namespace Kyv::Desktop
