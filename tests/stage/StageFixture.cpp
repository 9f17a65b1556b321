/*
 * Builds stage data in memory in the shape the stage file has: entry() makes one object of text
 * values, and roomOf() gathers such objects into a room under the keys FLOOR, BOX, ENEMY and CAM.
 */
#include "StageFixture.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"

namespace stagetest {

engine::Dictionary* entry(const std::vector<std::pair<std::string, std::string>>& values) {
    engine::Dictionary* dict = engine::Dictionary::create();
    for (const auto& [key, value] : values) {
        dict->setObject(engine::String::create(value), key);
    }
    return dict;
}

engine::Dictionary* roomOf(int floors, const std::vector<engine::Dictionary*>& boxes,
                           const std::vector<engine::Dictionary*>& guards,
                           const std::vector<engine::Dictionary*>& cameras) {
    // An empty vector gives an empty array, so all four keys are present even in a room without
    // objects.
    auto list = [](const std::vector<engine::Dictionary*>& items) {
        engine::Array* array = engine::Array::create();
        for (engine::Dictionary* item : items) {
            array->addObject(item);
        }
        return array;
    };
    engine::Dictionary* room = engine::Dictionary::create();
    engine::Array* floor = engine::Array::create();
    for (int i = 0; i < floors; ++i) {
        floor->addObject(engine::String::create("1"));
    }
    room->setObject(floor, "FLOOR");
    room->setObject(list(boxes), "BOX");
    room->setObject(list(guards), "ENEMY");
    room->setObject(list(cameras), "CAM");
    return room;
}

} // namespace stagetest
