#include "desktop/Autopilot.h"

#include <cstdio>

#include "desktop/ReplayStart.h"
#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"
#include "stage/StageLayer.h"

namespace pim {

using namespace game;

namespace {

constexpr long kResultFrames = 180; ///< how long the result screen is shown before the run ends
constexpr long kScrollFrames = 60;  ///< the next room scrolls in for a second

template <class T>
T* layerOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

bool Autopilot::load(const std::string& directory, std::string& error) {
    plans_.clear();
    for (int room = 1; room <= GameLayer::kRoomCount; ++room) {
        char name[32];
        std::snprintf(name, sizeof name, "/room-%02d.plan", room);
        engine::InputScript plan = engine::InputScript::load(directory + name);
        if (!plan.ok()) {
            error = plan.error();
            return false;
        }
        if (std::string start = startLineError(plan.header()); !start.empty()) {
            error = directory + name + ": " + start;
            return false;
        }
        plans_.push_back(std::move(plan));
    }
    return true;
}

engine::ScriptEvent Autopilot::tap(long frame, engine::ScriptEvent::Kind kind, float x, float y) const {
    engine::ScriptEvent event;
    event.frame = frame;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

std::vector<engine::ScriptEvent> Autopilot::eventsFor(long frame) {
    using Kind = engine::ScriptEvent::Kind;
    std::vector<engine::ScriptEvent> out;
    if (frame == liftAt_) {
        out.push_back(tap(frame, Kind::Up, fingerX_, fingerY_));
        liftAt_ = -1;
        return out;
    }
    engine::Director& director = engine::Director::instance();
    if (HelloWorld* game = room_ == 0 ? HelloWorld::sharedHelloWorldLayer() : nullptr) {
        // The first room is built with the game scene (by the start button's handler, or at launch
        // for a run begun in a room), before the frame before this one was stepped; its clock runs
        // from then, through the fade.
        auto* tower = dynamic_cast<GameLayer*>(game->getGameLayer());
        engine::Array* rooms = tower ? tower->getStageLayers() : nullptr;
        room_ = rooms && rooms->count() ? rooms->objectAtIndexAs<StageLayer>(0)->getStageId() : 1;
        roomBase_ = frame - 1;
        // A run begun in a room (--room N) plays that room alone.
        onlyRoom_ = startTapped_ ? 0 : room_;
    }
    if (onlyRoom_ != 0 && room_ != onlyRoom_ && frame - roomBase_ >= kScrollFrames) {
        finished_ = true; // the next room has scrolled in
        return {};
    }
    engine::Scene* scene = director.getRunningScene();
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene) || liftAt_ >= 0) {
        return out;
    }
    auto press = [&](float x, float y) {
        fingerX_ = x;
        fingerY_ = y;
        liftAt_ = frame + 1;
        out.push_back(tap(frame, Kind::Down, x, y));
    };
    if (auto* title = layerOf<TitleLayer>(scene); title && !startTapped_) {
        engine::Node* menu = title->getChildByTag(TitleLayer::kMainMenuTag);
        engine::Node* start = menu ? menu->getChildByTag(TitleLayer::kStartTag) : nullptr;
        if (start) {
            const engine::Point at = menu->convertToWorldSpace(start->getPosition());
            startTapped_ = true;
            press(at.x, at.y);
        }
        return out;
    }
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    if (game && !runTapped_) {
        runTapped_ = true;
        const engine::Size window = director.getWinSize();
        press(window.width / 2, window.height / 2);
        return out;
    }
    if (game && !game->getIsGameOver()) {
        followRoom(frame, out);
        return out;
    }
    if (layerOf<ClearLayer>(scene)) {
        if (resultSince_ < 0) {
            resultSince_ = frame;
        }
        finished_ = frame - resultSince_ >= kResultFrames;
    }
    return out;
}

void Autopilot::followRoom(long frame, std::vector<engine::ScriptEvent>& out) {
    auto* tower = dynamic_cast<GameLayer*>(HelloWorld::sharedHelloWorldLayer()->getGameLayer());
    engine::Array* rooms = tower ? tower->getStageLayers() : nullptr;
    if (!rooms || rooms->count() == 0) {
        return;
    }
    auto* newest = rooms->objectAtIndexAs<StageLayer>(rooms->count() - 1);
    if (newest->getStageId() != room_) {
        // Built during the frame before this one, whose step already ran its first actions: that
        // frame is the plan's frame 0.
        room_ = newest->getStageId();
        roomBase_ = frame - 1;
    }
    for (std::size_t i = 0; i < rooms->count(); ++i) {
        auto* room = rooms->objectAtIndexAs<StageLayer>(i);
        if (room->getIsFound() && failure_.empty()) {
            failure_ = "the agent was caught in room " + std::to_string(room->getStageId()) + " at frame " +
                       std::to_string(frame);
            finished_ = true;
            return;
        }
    }
    if (room_ < 1 || room_ > static_cast<int>(plans_.size())) {
        return;
    }
    // The plan's tilt at this frame: the last tilt line at or before it.
    const long at = frame - roomBase_;
    double x = 0, y = 0;
    for (const engine::ScriptEvent& event : plans_[room_ - 1].events()) {
        if (event.frame > at) {
            break;
        }
        if (event.kind == engine::ScriptEvent::Kind::Tilt) {
            x = event.x;
            y = event.y;
        }
    }
    if (!tilted_ || x != tiltX_ || y != tiltY_) {
        tilted_ = true;
        tiltX_ = x;
        tiltY_ = y;
        engine::ScriptEvent tilt;
        tilt.frame = frame;
        tilt.kind = engine::ScriptEvent::Kind::Tilt;
        tilt.x = x;
        tilt.y = y;
        out.push_back(tilt);
    }
}

} // namespace pim
