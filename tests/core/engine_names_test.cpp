// The ports are named once, in the engine table; the prose beside it (the README, the manual
// page, the package's suggestions, --help) must name the same ports, or it has gone stale.

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/arguments.h"
#include "core/engines.h"
#include "support/test_support.h"

namespace {

std::string SourceFile(const std::string& name) {
  std::ifstream file(std::string(BHR_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What stands between `open` and `close` on one line, at every place in `text`.
std::set<std::string> Between(const std::string& text, const std::string& open,
                              const std::string& close) {
  std::set<std::string> found;
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const size_t start = at + open.size();
    const size_t end = text.find(close, start);
    if (end != std::string::npos && text.find('\n', start) > end) {
      found.insert(text.substr(start, end - start));
    }
  }
  return found;
}

}  // namespace

TEST(EngineNamesTest, TheProseNamesThePortsOfTheTable) {
  const std::string readme = SourceFile("README.md");
  const std::string manual = SourceFile("doc/bhrstart.6");
  const std::string cmake = SourceFile("CMakeLists.txt");
  ASSERT_FALSE(readme.empty() || manual.empty() || cmake.empty()) << BHR_SOURCE_DIR;

  std::set<std::string> packages, names;
  for (const Engine& engine : engines) {
    SCOPED_TRACE(std::string(engine.name));
    packages.insert(std::string(engine.package));
    names.insert(std::string(engine.name));
    // Each port's package has its row in the README's dependencies, and the manual page points
    // to the port's own page.
    EXPECT_NE(readme.find("| `" + std::string(engine.package) + "`"), std::string::npos);
    EXPECT_NE(readme.find("`" + std::string(engine.name) + "`"), std::string::npos);
    EXPECT_NE(manual.find(".BR " + std::string(engine.name) + " (6)"), std::string::npos);
  }
  // The package suggests exactly the table's ports, one of them, beside the IWAD.
  const std::set<std::string> suggests = Between(cmake, "CPACK_DEBIAN_PACKAGE_SUGGESTS \"", "\"");
  ASSERT_EQ(suggests.size(), 1u);
  std::set<std::string> alternatives;
  std::stringstream list(suggests.begin()->substr(0, suggests.begin()->find(',')));
  for (std::string word; list >> word;) {
    if (word != "|") alternatives.insert(word);
  }
  EXPECT_EQ(alternatives, packages);
  // The manual page's list of the ports that get a port's line.
  std::set<std::string> pages = Between(manual, ".BR ", " (6)");
  pages.erase("deutex");
  EXPECT_EQ(pages, names);

  std::ostringstream out, err;
  std::string engineProgram;
  const char* const argv[] = {"bhrstart", "--help"};
  ASSERT_EQ(AnswerArguments(2, argv, out, err, engineProgram), 0);
  std::string help = out.str();
  for (size_t at; (at = help.find("\n ")) != std::string::npos;) help.replace(at, 2, "\n");
  for (size_t at; (at = help.find('\n')) != std::string::npos;) help[at] = ' ';
  EXPECT_NE(help.find("(" + EngineNames("and") + " get the line"), std::string::npos) << help;
}
