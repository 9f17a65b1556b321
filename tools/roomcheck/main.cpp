// roomcheck: reports every structural fault of a stage file, room by room.
// Usage: roomcheck [--sheets DIR] STAGE.plist
// DIR holds main_gameimage.plist and main_gameimage2.plist (default: iphonehd/ beside the stage file).
// Exit status: 0 when no fault was found, 1 when some were, 2 when the files cannot be read.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "stage/definition/StageDefinition.h"
#include "tools/roomcheck/RoomCheck.h"

int main(int argc, char** argv) {
    std::string stagePath;
    std::string sheets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheets" && i + 1 < argc) {
            sheets = argv[++i];
        } else if (stagePath.empty() && arg.rfind("--", 0) != 0) {
            stagePath = arg;
        } else {
            std::fprintf(stderr, "usage: roomcheck [--sheets DIR] STAGE.plist\n");
            return 2;
        }
    }
    if (stagePath.empty()) {
        std::fprintf(stderr, "usage: roomcheck [--sheets DIR] STAGE.plist\n");
        return 2;
    }
    if (sheets.empty()) {
        const auto slash = stagePath.find_last_of('/');
        sheets = (slash == std::string::npos ? std::string(".") : stagePath.substr(0, slash)) + "/iphonehd";
    }

    int status = 0;
    {
        std::vector<std::string> errors;
        const auto frames = roomcheck::readFrameSizes({sheets + "/main_gameimage.plist", sheets + "/main_gameimage2.plist"}, errors);
        std::string error;
        auto* stage = stagedef::parseStageFile(stagePath, &error);
        for (const auto& e : errors) std::fprintf(stderr, "roomcheck: %s\n", e.c_str());
        if (!stage) {
            std::fprintf(stderr, "roomcheck: %s: %s\n", stagePath.c_str(), error.empty() ? "not a dictionary" : error.c_str());
            status = 2;
        } else if (!errors.empty()) {
            status = 2;
        } else {
            const auto faults = roomcheck::checkStage(*stage, frames);
            for (const auto& f : faults) std::printf("%s\n", f.text().c_str());
            std::printf("%s: %zu fault%s\n", stagePath.c_str(), faults.size(), faults.size() == 1 ? "" : "s");
            status = faults.empty() ? 0 : 1;
        }
    }
    engine::AutoreleasePool::instance().drain();
    return status;
}
