// Each component class is named once, in its folder's list (a list macro of
// the *_registration.cpp files), which both emits its description and adds
// it to the registry: a class written with DD_COMPONENT and left out of
// every list cannot be named by a scene, and is caught here. And every
// timer the code starts or stops by name calls a method its class describes:
// a name left out of Describe would be a timer that never fires.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/AllComponents.h"
#include "platform/fields.h"
#include "support/files.h"

namespace dd::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SourcesUnder(const std::string& folder, const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(std::string(DD_SOURCE_DIR) + "/" + folder))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  return out;
}

std::string Relative(const fs::path& p) { return fs::relative(p, DD_SOURCE_DIR).string(); }

TEST(RegistrationTest, EveryComponentClassIsInItsFoldersList) {
  RegisterAllComponents();
  const std::regex declared(R"(DD_COMPONENT\((\w+)\))");
  int classes = 0;
  for (const fs::path& header : SourcesUnder("src", ".h")) {
    const std::string text = ReadFile(header.string());
    for (std::sregex_iterator m(text.begin(), text.end(), declared), end; m != end; ++m) {
      const std::string name = (*m)[1];
      if (name == "T") continue;  // the macro's own definition
      ++classes;
      EXPECT_NE(ComponentRegistry::Find(name), nullptr)
          << name << " (" << Relative(header) << ") is in no folder's list: add X(" << name
          << ") to the list in its folder's *_registration.cpp";
    }
  }
  EXPECT_GT(classes, 30) << "the scan found the game's classes";
}

// Invoke("X"), InvokeRepeating("X", ...), CancelInvoke("X") and
// IsInvoking("X") in a file that defines methods of class C need C (or one
// of the file's classes) to describe X.
TEST(RegistrationTest, EveryTimerNamedInTheCodeIsADescribedMethodOfItsClass) {
  RegisterAllComponents();
  const std::regex timer(R"(\b(?:Invoke|InvokeRepeating|CancelInvoke|IsInvoking)\(\s*"(\w+)\")");
  const std::regex defines(R"(\b(\w+)::\w+\()");
  int timers = 0;
  for (const char* folder : {"src/core", "src/level", "src/menu", "src/training", "src/ads", "src/robots"}) {
    for (const fs::path& file : SourcesUnder(folder, ".cpp")) {
      const std::string text = ReadFile(file.string());
      std::set<std::string> classes;
      for (std::sregex_iterator m(text.begin(), text.end(), defines), end; m != end; ++m)
        if (ComponentRegistry::Find((*m)[1])) classes.insert((*m)[1]);
      for (std::sregex_iterator m(text.begin(), text.end(), timer), end; m != end; ++m) {
        const std::string method = (*m)[1];
        ++timers;
        bool described = false;
        for (const std::string& c : classes) {
          const ClassInfo::Method* found = ComponentRegistry::Find(c)->FindMethod(method);
          described |= found && found->call;
        }
        EXPECT_TRUE(described) << Relative(file) << ": the timer \"" << method
                               << "\" is no method described by any of its classes; list it with .Method(\"" << method
                               << "\", ...) in the class's Describe";
      }
    }
  }
  EXPECT_GE(timers, 10) << "the scan found the game's timers";
}

}  // namespace
}  // namespace dd::test
