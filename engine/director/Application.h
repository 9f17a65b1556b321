#pragma once

#include <optional>

namespace engine {

/// The kind of device the game runs on (the device profile on the desktop).
enum class TargetPlatform { Linux, Windows, MacOS, Android, IPhone, IPad };

/// The user's language.
enum class LanguageType {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Russian,
    Korean,
    Japanese,
    Portuguese
};

/// The game's application object: the platform creates it once, runs it, and calls its handlers
/// when the application goes to the background and comes back.
class Application {
public:
    /// Becomes the process's application (the last one made).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Called once by run(): set up and run the first scene. Return false to give up.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// The application comes back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Sets the director's frame interval in seconds.
    virtual void setAnimationInterval(double interval);
    /// The language of the device (the platform's setting, else the LANG environment variable).
    virtual LanguageType getCurrentLanguage();
    /// The kind of device (the platform's setting, else the system built for).
    virtual TargetPlatform getTargetPlatform();

    /// Launches: calls applicationDidFinishLaunching and returns what it returned.
    bool run();

    /// The process's application, or null.
    static Application* instance();

    /// The platform says what device it emulates or runs on; nullopt goes back to the default.
    static void setTargetPlatformOverride(std::optional<TargetPlatform> platform);
    static void setCurrentLanguageOverride(std::optional<LanguageType> language);
    /// The host tilts the device with keys (a computer's), not with a motion sensor; off by default.
    static void setTiltByKeys(bool keys);
    static bool isTiltByKeys();
};

} // namespace engine
