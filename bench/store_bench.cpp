// What one save of the key-value store costs the game thread (a setter's write and flush), with the
// store the game itself makes (every key it ever writes) and with stores made larger by entries from
// elsewhere (a file of many keys that the store keeps and writes back whole), side by side with the
// durable write alone of a file of the same size. Prints milliseconds per save.
#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/WholeFile.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/UserDefault.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path path = fs::temp_directory_path() / ("pim-store-bench-" + std::to_string(::getpid()));
    return path;
}

// The values the game saves, as their names and kinds are (best times, the run to continue, the
// counters, the sound setting, the date of the more-apps page).
void fillLikeTheGame(engine::UserDefault& store) {
    for (int rank = 1; rank <= 3; ++rank) {
        store.setFloatForKey(("Pim_BestScore_Point_" + std::to_string(rank)).c_str(), 88.4877548f + rank);
    }
    store.setIntegerForKey("Pim_CLEAR_ROOM_NUMBER", 14);
    store.setFloatForKey("Pim_CLEAR_TIME", 80.25f);
    store.setIntegerForKey("Pim_adCount", 12345);
    store.setIntegerForKey("Pim_ExitAdCount", 678);
    store.setIntegerForKey("Pim_LastViewDateMoreApps", 1766620800);
    store.setBoolForKey("Pim_Sound", true);
}

// Opens a store in `directory` holding the game's values and `extra` foreign entries of 48 bytes
// of text each, saved.
void openFilled(engine::UserDefault& store, const fs::path& directory, int extra) {
    fs::remove_all(directory);
    store.open(directory.string());
    fillLikeTheGame(store);
    for (int i = 0; i < extra; ++i) {
        store.setStringForKey(("foreign key " + std::to_string(i)).c_str(), std::string(48, 'x'));
    }
    store.flush();
}

void BM_Save(benchmark::State& state) {
    const auto extra = static_cast<int>(state.range(0));
    const fs::path directory = scratch() / ("store-" + std::to_string(extra));
    engine::UserDefault store;
    openFilled(store, directory, extra);
    int room = 0;
    for (auto _ : state) {
        store.setIntegerForKey("Pim_CLEAR_ROOM_NUMBER", ++room % 15);
        store.flush();
    }
    state.counters["file bytes"] = static_cast<double>(fs::file_size(store.filePath()));
    store.close();
    fs::remove_all(directory);
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The durable write alone (temporary file, sync, rename, sync of the folder) of the same bytes.
void BM_DurableWrite(benchmark::State& state) {
    const auto extra = static_cast<int>(state.range(0));
    const fs::path directory = scratch() / ("write-" + std::to_string(extra));
    std::string bytes;
    {
        engine::UserDefault store;
        openFilled(store, directory, extra);
        std::string problem;
        engine::readWholeFile(store.filePath(), bytes, problem);
        store.close();
    }
    const std::string path = (directory / "copy.plist").string();
    for (auto _ : state) {
        engine::writeFileDurably(path, bytes);
    }
    fs::remove_all(directory);
}
BENCHMARK(BM_DurableWrite)->Arg(0)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nms per save (the setter's write and flush) / the durable write alone of the same file:\n");
    for (int extra : {0, 1000, 1000000}) {
        const std::string arg = "/" + std::to_string(extra) + "/min_time:0.500";
        const double save = reporter.nanoseconds["BM_Save" + arg] / 1e6;
        const double write = reporter.nanoseconds["BM_DurableWrite" + arg] / 1e6;
        std::printf("  game's values + %7d foreign entries: %9.3f / %9.3f ms (%.2f)\n", extra, save, write,
                    write > 0 ? save / write : 0.0);
    }
    fs::remove_all(scratch());
    return 0;
}
