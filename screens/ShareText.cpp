/*
 * Composes the share message in two steps: a format string grows from the opening words and a
 * platform line, is filled with the seconds, unit and title, and then gets the store page and
 * hashtag appended.
 */
#include "screens/ShareText.h"

#include "engine/base/Numbers.h"
#include "engine/base/String.h"
#include "kit/CommonFunction.h"
#include "native/Settings.h"

namespace game {

namespace {
constexpr const char* kGameTitle = "ピムラン";
constexpr const char* kSecondsUnit = "秒";
} // namespace

std::string buildShareText(const char* opening, float seconds) {
    // The opening words become part of the format, so they must not contain a '%' of their own.
    // Both platform lines add exactly one %s, which keeps the three arguments below in step; 12.9
    // seconds gives "[12秒]".
    std::string format = std::string(opening) + "[%d%s] ";
    std::string storePage;
    switch (CommonFunction::getTargetPlatform()) {
    case engine::TargetPlatform::Android:
        format += "Androidゲーム「%s」";
        storePage =
            std::string(PIM_ANDROID_STORE_URL) + "/store/apps/details?id=" + PIM_PACKAGE_PREFIX + "Pim";
        break;
    case engine::TargetPlatform::IPhone:
    case engine::TargetPlatform::IPad:
        format += "iPhoneゲーム「%s」";
        storePage = std::string(PIM_IOS_STORE_URL) + "/app/id531904768";
        break;
    default:
        return {};
    }
    // The store page may hold '%' (an escaped address), so it is joined after formatting.
    std::string head = engine::String::createWithFormat(format.c_str(), engine::truncateToInt32(seconds),
                                                        kSecondsUnit, kGameTitle)
                           ->getCString();
    return head + storePage + " #" + kGameTitle;
}

} // namespace game
