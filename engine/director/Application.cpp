/*
 * Keeps the process's application pointer and the platform's overrides, and answers device and
 * language queries from them. An override wins; otherwise the build target or the LANG variable
 * decides. This state belongs to the process, not to an object, so overrides can be set before an
 * application exists and they outlive it.
 */
#include "engine/director/Application.h"

#include <cstdlib>
#include <cstring>

#include "engine/director/Director.h"

namespace engine {

namespace {

Application* current = nullptr;
std::optional<TargetPlatform> platformOverride;
std::optional<LanguageType> languageOverride;
bool tiltByKeys = false;

LanguageType languageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    if (lang == nullptr || std::strlen(lang) < 2) {
        return LanguageType::English;
    }
    struct Code {
        const char* code;
        LanguageType language;
    };
    static const Code codes[] = {
        {"zh", LanguageType::Chinese}, {"fr", LanguageType::French},   {"it", LanguageType::Italian},
        {"de", LanguageType::German},  {"es", LanguageType::Spanish},  {"ru", LanguageType::Russian},
        {"ko", LanguageType::Korean},  {"ja", LanguageType::Japanese}, {"pt", LanguageType::Portuguese},
    };
    for (const Code& code : codes) {
        // Two letters decide, so "pt_BR.UTF-8" gives Portuguese, while "C.UTF-8" matches no entry
        // and ends as English.
        if (std::strncmp(lang, code.code, 2) == 0) {
            return code.language;
        }
    }
    return LanguageType::English;
}

} // namespace

Application::Application() {
    current = this;
}

Application::~Application() {
    // Destroying an older application must not clear the pointer to a newer one.
    if (current == this) {
        current = nullptr;
    }
}

void Application::setAnimationInterval(double interval) {
    Director::instance().setAnimationInterval(interval);
}

LanguageType Application::getCurrentLanguage() {
    // LANG is read anew on each call; nothing is cached.
    return languageOverride.value_or(languageFromEnvironment());
}

TargetPlatform Application::getTargetPlatform() {
    // This is the one way to get IPhone or IPad, which the build checks below do not choose.
    if (platformOverride) {
        return *platformOverride;
    }
#if defined(__ANDROID__)
    return TargetPlatform::Android;
#elif defined(_WIN32)
    return TargetPlatform::Windows;
#elif defined(__APPLE__)
    return TargetPlatform::MacOS;
#else
    return TargetPlatform::Linux;
#endif
}

bool Application::run() {
    return applicationDidFinishLaunching();
}

Application* Application::instance() {
    return current;
}

void Application::setTargetPlatformOverride(std::optional<TargetPlatform> platform) {
    platformOverride = platform;
}

void Application::setCurrentLanguageOverride(std::optional<LanguageType> language) {
    languageOverride = language;
}

void Application::setTiltByKeys(bool keys) {
    tiltByKeys = keys;
}

bool Application::isTiltByKeys() {
    return tiltByKeys;
}

} // namespace engine
