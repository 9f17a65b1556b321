// What libpim.so shows a host: it exports the contract the README gives and nothing else, and it
// needs nothing of SDL's window, event or input parts (its sound may use SDL's audio).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "native/Settings.h"

namespace {

#define PIM_STRING_(x) #x
#define PIM_STRING(x) PIM_STRING_(x)

/// The names `nm -D` lists for the library with this option, without symbol versions.
std::set<std::string> dynamicSymbols(const char* option) {
    std::string command = std::string("nm -D ") + option + " '" PIM_LIBRARY_PATH "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::set<std::string> names;
    char line[1024];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string field, last;
        while (fields >> field) {
            last = field;
        }
        names.insert(last.substr(0, last.find('@')));
    }
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command;
    return names;
}

/// The rows of the README's table whose header row starts with `header`.
std::vector<std::string> tableRows(const std::string& readme, const std::string& header) {
    std::vector<std::string> rows;
    std::size_t at = readme.find("\n" + header);
    EXPECT_NE(at, std::string::npos) << "no table " << header << " in the README";
    std::istringstream lines(readme.substr(at + 1));
    std::string line;
    std::getline(lines, line); // the header
    std::getline(lines, line); // the rule under it
    while (std::getline(lines, line) && line.starts_with("|")) {
        rows.push_back(line.substr(0, line.find('|', 1)));
    }
    return rows;
}

/// JNI_OnLoad, every native of the renderer table and one C function per host method.
std::set<std::string> documentedExports() {
    std::ifstream file(PIM_SOURCE_DIR "/README.md");
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names = {"JNI_OnLoad"};
    const std::regex native(R"(\b(native\w+)\()");
    for (const std::string& cell : tableRows(readme, "| Native |")) {
        for (std::sregex_iterator i(cell.begin(), cell.end(), native), end; i != end; ++i) {
            names.insert(PIM_STRING(PIM_RENDERER_JNI_PREFIX) + (*i)[1].str());
        }
    }
    const std::regex method(R"(`(\w+)`)");
    for (const std::string& cell : tableRows(readme, "| Method |")) {
        for (std::sregex_iterator i(cell.begin(), cell.end(), method), end; i != end; ++i) {
            names.insert((*i)[1].str() + "JNI");
        }
    }
    return names;
}

TEST(LibraryExports, AreTheHostContractOfTheReadmeAndNothingElse) {
    std::set<std::string> documented = documentedExports();
    std::set<std::string> exported = dynamicSymbols("--defined-only");
    for (const std::string& name : documented) {
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    }
    for (const std::string& name : exported) {
        EXPECT_TRUE(documented.count(name)) << "exported but not in the host contract: " << name;
    }
}

TEST(LibraryImports, HaveNoSdlWindowEventOrInputFunction) {
    const std::regex desktopOnly(
        "SDL_(.*(Window|Event|Keyboard|Key|Mouse|Touch|Cursor|TextInput|Clipboard|Display|Joystick|"
        "GameController|Haptic|Sensor|Video|Renderer).*|GL_.*|OpenURL)");
    std::set<std::string> needed = dynamicSymbols("--undefined-only");
    EXPECT_FALSE(needed.empty());
    for (const std::string& name : needed) {
        EXPECT_FALSE(std::regex_match(name, desktopOnly)) << "libpim.so needs " << name;
    }
}

} // namespace
