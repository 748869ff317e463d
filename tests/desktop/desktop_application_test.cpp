/*
 * Checks the parts of the desktop application that depend on the environment, and which links it
 * agrees to open. The variables are set before an application is constructed and asked.
 */
#include "desktop/desktop_application.h"

#include "support/process.h"

namespace Kyv::Testing {
namespace {

using namespace Desktop;
using namespace std::string_literals;

TEST(DesktopApplication, KeepsItsDataWhereTheUserWantsIt) {
  const ScopedEnv home("HOME", "/home/player");
  // A relative XDG_DATA_HOME is treated like an unset one, and both fall back to the folder under
  // HOME.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"/data", "/data/kyv"},
      {"relative", "/home/player/.local/share/kyv"},
      {std::nullopt, "/home/player/.local/share/kyv"},
  };
  for (const auto& [setting, folder] : cases) {
    const ScopedEnv dataHome("XDG_DATA_HOME", setting);
    EXPECT_EQ(DesktopApplication("").PersistentDataPath(), folder);
  }
}

TEST(DesktopApplication, ReadsTheDecimalSeparatorWithoutAdoptingTheLocale) {
  const TempFolder locales;
  RunCommand({"localedef", "-i", "vi_VN", "-f", "UTF-8", locales / "vi_VN"});
  const ScopedEnv path("LOCPATH", locales.path);
  for (const auto& [name, separator] : {std::pair{"vi_VN", ","}, {"missing", "."}}) {
    const ScopedEnv locale("LC_ALL", name);
    EXPECT_EQ(DesktopApplication("").DecimalSeparator(), separator);
    // std::to_string follows the C locale of the process, so a comma here would mean that the
    // lookup had changed it.
    EXPECT_EQ(std::to_string(0.5), "0.500000");
  }
}

TEST(DesktopApplication, OpensOnlyLinksWithASchemeOtherThanFile) {
  for (const char* url :
       {"https://example.com/a?b=$(c);d", "market://details?id=a", "Itms-Apps:x"}) {
    EXPECT_TRUE(IsOpenableUrl(url)) << url;
  }
  // The scheme is compared without regard to case, and a leading space or an embedded control
  // character is refused.
  for (const std::string& url :
       {""s, "example.com"s, "/bin/sh"s, "./a:b"s, "--help:"s, ":a"s, "FILE:///bin/sh"s,
        " file:/a"s, "https://a\nb"s, "https://a\0b"s}) {
    EXPECT_FALSE(IsOpenableUrl(url)) << url;
  }
}

}  // namespace
}  // namespace Kyv::Testing
