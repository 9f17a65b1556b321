/*
 * Holds the fixed table of emulated screens and answers every query from it, in table order.
 */
#include "engine/platform/desktop/DeviceProfile.h"

#include <array>

namespace engine {

namespace {

// The first entry is the default, so reordering the table changes what defaultDeviceProfile()
// returns. The array size is part of the type and must grow with a new entry.
constexpr std::array<DeviceProfile, 7> kProfiles = {{
    {"android-720x1280", DevicePlatform::Android, 720, 1280, 1, false},
    {"android-480x800", DevicePlatform::Android, 480, 800, 1, false},
    {"android-1280x720", DevicePlatform::Android, 1280, 720, 1, false},
    {"iphone-320x480@2x", DevicePlatform::IPhone, 320, 480, 2, true},
    {"iphone-320x480", DevicePlatform::IPhone, 320, 480, 1, false},
    {"ipad-768x1024", DevicePlatform::IPad, 768, 1024, 1, false},
    {"android-1080x2340", DevicePlatform::Android, 1080, 2340, 1, false},
}};

} // namespace

std::span<const DeviceProfile> deviceProfiles() {
    return kProfiles;
}

const DeviceProfile& defaultDeviceProfile() {
    return kProfiles[0];
}

// Names match exactly, including case. The caller gets a copy, whose name still points at a string
// literal and so stays valid.
std::optional<DeviceProfile> findDeviceProfile(std::string_view name) {
    for (const DeviceProfile& profile : kProfiles) {
        if (profile.name == name) {
            return profile;
        }
    }
    return std::nullopt;
}

std::string deviceProfileNames() {
    std::string names;
    for (const DeviceProfile& profile : kProfiles) {
        if (!names.empty()) {
            names += ", ";
        }
        names += profile.name;
    }
    return names;
}

std::string_view toString(DevicePlatform platform) {
    switch (platform) {
    case DevicePlatform::Android:
        return "Android";
    case DevicePlatform::IPhone:
        return "iPhone";
    case DevicePlatform::IPad:
        return "iPad";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

} // namespace engine
