// The score clock's text, the hundredths a time shows, and the release date.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/base/Numbers.h"
#include "engine/base/String.h"
#include "kit/CommonFunction.h"

namespace game {

engine::String* CommonFunction::getFormatTimerString(float seconds) {
    int whole = engine::truncateToInt32(seconds);
    int scaled = engine::truncateToInt32(seconds * 100.0f);
    int hundredths = scaled % 100;
    return engine::String::createWithFormat("%02d:%02d", whole, hundredths);
}

int CommonFunction::getShownHundredths(float seconds) {
    if (!std::isfinite(seconds)) {
        return engine::truncateToInt32(seconds);
    }
    // The digits the text shows, read back without the point, so the two can never disagree.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
    std::string digits(text);
    digits.erase(digits.find('.'), 1);
    return engine::truncateToInt32(std::strtod(digits.c_str(), nullptr));
}

int CommonFunction::getEntryReleaseDate() {
    std::tm date{};
    date.tm_year = 2013 - 1900;
    date.tm_mon = 5; // June
    date.tm_mday = 9;
    date.tm_isdst = -1; // the C library decides whether daylight saving applies
    return static_cast<int>(std::mktime(&date));
}

} // namespace game
