#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

/// CPU time of this process so far, every thread's (llvmpipe rasterises on threads of its own), in
/// nanoseconds.
inline long long processCpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

/// User and system time of another process so far, in nanoseconds (0 when it cannot be read).
inline long long processCpuOf(long pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long user = 0, system = 0;
    // The fields after the name, which is in brackets and may hold spaces.
    int got = std::fscanf(file, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
    std::fclose(file);
    return got == 2 ? static_cast<long long>((user + system) * (1e9 / sysconf(_SC_CLK_TCK))) : 0;
}
