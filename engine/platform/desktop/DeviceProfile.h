#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// The kind of device the player emulates; the game's platform branches follow it.
enum class DevicePlatform { Android, IPhone, IPad };

/// An emulated device: its platform, its screen in points and how many pixels make a point.
struct DeviceProfile {
    std::string_view name;
    DevicePlatform platform;
    int widthPoints;
    int heightPoints;
    /// Pixels per point once high resolution is on (1 on screens without it).
    float contentScale;
    /// The device offers a high-resolution screen that the game may switch on.
    bool highResolution;

    /// The emulated screen in pixels: points × content scale.
    int widthPixels() const { return static_cast<int>(widthPoints * contentScale); }
    int heightPixels() const { return static_cast<int>(heightPoints * contentScale); }
};

/// Every profile, the default first.
std::span<const DeviceProfile> deviceProfiles();
/// The profile used when none is asked for: "android-720x1280".
const DeviceProfile& defaultDeviceProfile();
/// The profile of that name, or nothing.
std::optional<DeviceProfile> findDeviceProfile(std::string_view name);
/// The names of all profiles, separated by ", " (for help and error texts).
std::string deviceProfileNames();
/// "Android", "iPhone" or "iPad".
std::string_view toString(DevicePlatform platform);

} // namespace engine
