// The score clock's text and the release date.

#include <ctime>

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

int CommonFunction::getEntryReleaseDate() {
    std::tm date{};
    date.tm_year = 2013 - 1900;
    date.tm_mon = 5; // June
    date.tm_mday = 9;
    date.tm_isdst = -1; // the C library decides whether daylight saving applies
    return static_cast<int>(std::mktime(&date));
}

} // namespace game
