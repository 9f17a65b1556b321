/*
 * Finds a tilt input that leads the agent through a room unseen, by running copies of the real
 * room side by side in one headless engine. plan times the walk-in, then runs search for each
 * sight margin and wait, and accepts a result only after verify has replayed it in a fresh room.
 * The copies share one scene and are built, started and stepped together, so their guards and
 * cameras stay in phase and one agent can take another's place by position and input history. The
 * constructor sets up the engine's singletons for this and the destructor resets them.
 */
#include "tools/roomplan/RoomPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/director/Acceleration.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/EngineReset.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/UserDefault.h"
#include "kit/CommonFunction.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/StageHost.h"
#include "stage/StageLayer.h"
#include "stage/definition/StageGeometry.h"
#include "tools/roomplan/SightMargin.h"

namespace roomplan {

using namespace game;

namespace {

// Search and replay step by this same fixed time, so a frame number means the same moment in both.
constexpr double kFrame = 1.0 / 60;
constexpr float kStartTilt = 0.1f; // a sample beyond this, forward, starts a waiting room
// Neighbouring directions are 22.5 degrees apart. The index equal to this count means a level
// device.
constexpr int kDirections = 16;
constexpr float kCell = 16; // points: the grid that tells where the search has been

/// Stands in for the tower: keeps the run clock's flag and hears the hand-over and the capture.
class PlanHost : public engine::Layer, public StageHost {
public:
    // The new host is autoreleased, so it must be added to a parent before the next stepFrame
    // drains the pool.
    static PlanHost* create() { return engine::createAutoreleased<PlanHost>(&PlanHost::init); }

    bool getIsGameRunning() override { return running; }
    void setIsGameRunning() override { running = true; }
    void resetIsGameRunning() override { running = false; }
    void scrollStage(float) override {}
    void standByNextStage() override { handedOver = true; }
    void gameEnd() override {}

    bool running = false;
    // The hand-over alone does not end a replay: verify also waits for running to become false.
    bool handedOver = false;
};

/// One room with its own accelerometer.
struct Copy {
    // Both pointers are borrowed from the scene. They hold only while the holder node that search
    // or verify put there stays in it.
    PlanHost* host = nullptr;
    StageLayer* room = nullptr;
    engine::Acceleration tilt;
    std::vector<Tilt> tilts;
    int direction = 0; ///< index into the directions, kDirections for level
    float minMargin = std::numeric_limits<float>::infinity();
    bool alive = true;  ///< still looking
    bool intact = true; ///< its room was never seen into (a copy set aside keeps an intact room)

    PlayerSprite* agent() const { return room->getPlayerSprite(); }

    void setTilt(long frame, double x, double y) {
        // Only changes are recorded, so an entry holds until the next one. Sixty frames in one
        // direction leave a single entry, and verify depends on this when it replays the list.
        if (tilts.empty() || tilts.back().x != x || tilts.back().y != y) {
            tilts.push_back({frame, x, y});
        }
        tilt.x = x;
        tilt.y = y;
        // Completes a vector of length 1: level gives z = -1, and a full tilt to one side gives z
        // near 0. The max keeps rounding in x and y from putting a negative number under the root,
        // which would yield NaN.
        tilt.z = -std::sqrt(std::max(0.0, 1 - x * x - y * y));
        tilt.timestamp = frame * kFrame;
    }
};

/// Builds a room as the tower does and lets the agent walk in.
StageLayer* buildRoom(engine::Node& parent, int stageId, PlanHost*& host) {
    host = PlanHost::create();
    StageLayer* room = StageLayer::createWithStageID(stageId);
    if (!room) {
        // The host has no parent yet at this point, so a failed room leaves nothing in the scene.
        return nullptr;
    }
    room->startPlayerAnimation();
    host->addChild(room, 1);
    parent.addChild(host);
    return room;
}

/// The tower's rule: the first forward sample beyond the dead zone starts a waiting room, and a
/// started room gets every sample.
void handTilt(Copy& copy) {
    if (!copy.room->getIsStarted() && copy.tilt.y > kStartTilt) {
        copy.room->stageStart();
    }
    // Tested again rather than in an else, so the sample that starts the room is also the first
    // one it receives.
    if (copy.room->getIsStarted()) {
        copy.room->setAccelaration(copy.tilt);
    }
}

/// The smallest distance from the agent to any sight of the room, in points.
float marginOf(StageLayer& room) {
    const float a = CommonFunction::getAdjustRateFill();
    const engine::Point at = room.getPlayerSprite()->getPosition();
    // A room without guards and cameras keeps this infinity, and then no safety margin sets a copy
    // aside.
    float margin = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < room.getEnemies()->count(); ++i) {
        auto* guard = room.getEnemies()->objectAtIndexAs<EnemyObject>(i);
        margin = std::min(margin, guardSightMargin(guard->getPosition(), guard->getRotation(), at, a));
    }
    for (std::size_t i = 0; i < room.getCameras()->count(); ++i) {
        auto* camera = room.getCameras()->objectAtIndexAs<EnemyCamObject>(i);
        // The angle comes from the camera's circle sprite and not from the camera node itself.
        margin = std::min(margin,
                          cameraSightMargin(camera->getPosition(), camera->getCircleSprite()->getRotation(), at, a));
    }
    return margin;
}

engine::Point directionOf(int index) {
    if (index >= kDirections) {
        return {0, 0};
    }
    // The angle is measured from straight up toward +x, hence sine for x and cosine for y. Index 0
    // is (0, 1) and index 4 is (1, 0).
    const double u = index * 2 * 3.14159265358979323846 / kDirections;
    return {static_cast<float>(std::sin(u)), static_cast<float>(std::cos(u))};
}

/// The middle of the exit gate, between its posts: an agent whose step ends in it clears the room.
engine::Rect openingOf(StageLayer& room) {
    engine::Node* exit = room.getChildByTag(StageLayer::kExitGateTag);
    if (!exit) {
        return {};
    }
    const stagedef::ExitGate gate = stagedef::exitGateOf(exit->boundingBox(), CommonFunction::getAdjustRateFill());
    // The opening runs from the right edge of the left post to the left edge of the right one.
    // Posts covering 100 to 120 and 200 to 220 leave 120 to 200.
    const float left = gate.leftPost.origin.x + gate.leftPost.size.width;
    return {left, gate.gate.origin.y, gate.rightPost.origin.x - left, gate.gate.size.height};
}

float distanceToRect(engine::Point p, const engine::Rect& r) {
    // The middle value is 0 whenever the point lies within the span, so a point inside the
    // rectangle has distance 0. For a span of 10 to 20, a point at 25 gives 5.
    const float dx = std::max({r.origin.x - p.x, 0.0f, p.x - (r.origin.x + r.size.width)});
    const float dy = std::max({r.origin.y - p.y, 0.0f, p.y - (r.origin.y + r.size.height)});
    return std::hypot(dx, dy);
}

void stepFrame() {
    engine::Director::instance().stepFrame(kFrame);
    // Draining after each frame keeps autoreleased objects from piling up over thousands of
    // frames. Anything made since the last step must have an owner by now.
    engine::AutoreleasePool::instance().drain();
}

} // namespace

/// The game asks the application which platform it runs on (an iPhone lays rooms out by its own
/// design size); the planner stands in for the game's application, launching nothing.
class PlannerApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct RoomPlanner::Impl {
    engine::DeviceProfile device;
    PlannerApplication application;
    std::filesystem::path dataDir; ///< the rooms read the sound setting: a store of the planner's own
    std::unique_ptr<engine::HeadlessGLView> view;
    engine::Scene* scene = nullptr;

    /// What one search found: the input of a copy that cleared the room, or how far it got.
    struct Search {
        std::optional<std::vector<Tilt>> tilts;
        float closest = std::numeric_limits<float>::infinity(); ///< nearest an agent came to the opening
        long frames = 0;
    };

    /// Frames until the walk-in has ended in a fresh room.
    long walkInFrames(int stageId) {
        engine::Node* holder = engine::Node::create();
        scene->addChild(holder);
        PlanHost* host = nullptr;
        StageLayer* room = buildRoom(*holder, stageId, host);
        long frames = 0;
        // Gives up after 1800 frames, 30 seconds of game time, and then returns that number as the
        // length of the walk-in.
        while (room && frames < 60 * 30) {
            stepFrame();
            ++frames;
            // Once the walk-in's sequence is over only the two walking loops run on the agent.
            if (room->getPlayerSprite()->numberOfRunningActions() <= 2) {
                break;
            }
        }
        // The trial room has to leave the scene, or it would go on running beside the copies of
        // the search.
        scene->removeChild(holder);
        return room ? frames : -1;
    }

    // Runs one beam search: all copies wait level until startFrame, then each holds a direction
    // between decisions, where poor copies are replaced by better ones. It ends when a copy clears
    // the room, none is left looking, or maxPlayFrames have passed. The rooms are used without a
    // null check, since plan has already built this room once in walkInFrames. settings.copies
    // must be at least 1, because the first copy supplies the room's measures.
    Search search(int stageId, long startFrame, float safety, const PlanSettings& settings, engine::Random& random) {
        Search result;
        engine::Node* holder = engine::Node::create();
        scene->addChild(holder);
        std::vector<Copy> copies(settings.copies);
        for (Copy& copy : copies) {
            copy.room = buildRoom(*holder, stageId, copy.host);
        }
        const float roomHeight = copies[0].room->getContentSize().height;
        const engine::Rect opening = openingOf(*copies[0].room);
        const engine::Point goal(copies[0].room->getContentSize().width / 2, roomHeight);
        // Counts, for each grid cell, how often a living copy stood there at a decision. It lasts
        // for the whole search, so crowded places lose their appeal over time.
        std::map<std::pair<int, int>, int> visits;

        auto chooseDirection = [&](Copy& copy, bool starting) {
            const engine::Point at = copy.agent()->getPosition();
            // The arguments are x first and then y, to measure the angle from straight up as
            // directionOf does.
            const float towardGoal = std::atan2(goal.x - at.x, goal.y - at.y);
            double total = 0;
            double weights[kDirections + 1];
            for (int i = 0; i <= kDirections; ++i) {
                const engine::Point d = directionOf(i);
                // At the start only clearly forward directions may be drawn: indices 0 to 3 and 13
                // to 15. Each of them exceeds kStartTilt, so all the rooms start on the same frame
                // and their guards and cameras stay in phase.
                if (starting && d.y <= 0.2f) {
                    weights[i] = 0;
                } else if (i == kDirections) {
                    weights[i] = 0.3;
                } else {
                    const float u = static_cast<float>(i) * 2 * 3.14159265f / kDirections;
                    // Straight toward the goal weighs about 7.39, sideways 1 and straight away
                    // about 0.14, against 0.3 for standing level. Detours stay possible but rare.
                    weights[i] = std::exp(2.0 * std::cos(u - towardGoal));
                }
                total += weights[i];
            }
            // Draws by weight: the pick is a point on the weights laid end to end, and the entry
            // that uses it up is chosen. Weights of 0 are passed over even when the pick is
            // exactly 0.
            double pick = random.uniform() * total;
            for (int i = 0; i <= kDirections; ++i) {
                pick -= weights[i];
                if (pick <= 0 && weights[i] > 0) {
                    copy.direction = i;
                    return;
                }
            }
            copy.direction = kDirections - 1 < 0 ? 0 : 0;
        };
        auto score = [&](const Copy& copy) {
            const engine::Point at = copy.agent()->getPosition();
            const auto cell = std::make_pair(static_cast<int>(at.x / kCell), static_cast<int>(at.y / kCell));
            auto found = visits.find(cell);
            const int seen = found == visits.end() ? 0 : found->second;
            // Height in the room counts most, less up to a fifth of it for being off the centre
            // line, plus a bonus for little-visited cells. Halfway up at a side wall gives 0.5 -
            // 0.1 = 0.4, with 0.25 added in a new cell or 0.125 in one counted three times.
            return at.y / roomHeight - 0.2f * std::fabs(at.x - goal.x) / goal.x * (at.y / roomHeight) +
                   0.25f / std::sqrt(1.0f + static_cast<float>(seen));
        };

        long frame = 0;
        for (; frame < startFrame; ++frame) {
            for (Copy& copy : copies) {
                // The rooms are not handed this sample and stay waiting. It only puts the level
                // stretch at the head of each history, so that the replay waits too.
                copy.setTilt(frame, 0, 0);
            }
            stepFrame();
        }
        for (Copy& copy : copies) {
            chooseDirection(copy, true);
        }
        const long lastFrame = startFrame + settings.maxPlayFrames;
        for (; frame < lastFrame; ++frame) {
            // The first decision comes one full interval after the start, as the directions for
            // the first interval were drawn just above.
            if ((frame - startFrame) % settings.decisionFrames == 0 && frame > startFrame) {
                std::vector<Copy*> live;
                for (Copy& copy : copies) {
                    if (copy.alive) {
                        live.push_back(&copy);
                        const engine::Point at = copy.agent()->getPosition();
                        // Counting comes before sorting, so the scores below already include this
                        // decision's visits.
                        ++visits[{static_cast<int>(at.x / kCell), static_cast<int>(at.y / kCell)}];
                    }
                }
                if (live.empty()) {
                    break;
                }
                std::sort(live.begin(), live.end(), [&](Copy* a, Copy* b) { return score(*a) > score(*b); });
                // The worst eighth gives way to the better ones, as do the copies set aside.
                for (std::size_t i = live.size() - live.size() / 8; i < live.size(); ++i) {
                    live[i]->alive = false;
                }
                live.resize(live.size() - live.size() / 8);
                for (Copy& copy : copies) {
                    // A room that was seen into cannot be reused, whereas one set aside for its
                    // margin has kept running in step and can take in a new agent.
                    if (copy.alive || !copy.intact) {
                        continue;
                    }
                    // A tournament of three picks whom to follow.
                    Copy* from = live[random.next() % live.size()];
                    for (int t = 0; t < 2; ++t) {
                        // The best of three random picks usually favours good copies without
                        // letting the single best one take every place.
                        Copy* other = live[random.next() % live.size()];
                        if (score(*other) > score(*from)) {
                            from = other;
                        }
                    }
                    // Only the agent is moved, since guards and cameras already stand alike in
                    // both rooms.
                    copy.agent()->setPosition(from->agent()->getPosition());
                    copy.agent()->setRotation(from->agent()->getRotation());
                    // The whole history is replaced, including the level tilts recorded while this
                    // copy stood aside. The list must read as one unbroken run that leads to the
                    // new position.
                    copy.tilts = from->tilts;
                    copy.minMargin = from->minMargin;
                    copy.direction = from->direction;
                    copy.alive = true;
                    // A fresh direction, or the newcomer would walk exactly the same way as the
                    // copy it follows.
                    chooseDirection(copy, false);
                }
                for (Copy* copy : live) {
                    // On average four in ten of the survivors turn at a decision, and the others
                    // keep their direction.
                    if (random.uniform() < 0.4f) {
                        chooseDirection(*copy, false);
                    }
                }
            }
            for (Copy& copy : copies) {
                if (!copy.intact) {
                    continue;
                }
                // A copy set aside stands still until it takes over another's place.
                const engine::Point d = copy.alive ? directionOf(copy.direction) : engine::Point(0, 0);
                copy.setTilt(frame, d.x, d.y);
                handTilt(copy);
            }
            stepFrame();
            int living = 0;
            for (Copy& copy : copies) {
                // Copies set aside are tested as well: their agents stand still in running rooms
                // and can still be seen. This comes before the cleared test, so a copy that was
                // seen never counts as a success.
                if (copy.intact && copy.room->getIsFound()) {
                    // Seen: its guards and cameras have stopped, so the room no longer runs as the others.
                    copy.alive = copy.intact = false;
                }
                if (!copy.alive) {
                    continue;
                }
                // Tested before the margin, so a copy that gets through the door is accepted
                // however near a sight it is on that frame.
                if (copy.room->getIsCleared()) {
                    result.tilts = copy.tilts;
                    result.closest = 0;
                    result.frames = frame;
                    scene->removeChild(holder);
                    return result;
                }
                const float margin = marginOf(*copy.room);
                copy.minMargin = std::min(copy.minMargin, margin);
                // Measured before the margin can rule the copy out, so the failure text also
                // counts attempts that ended on this frame.
                result.closest = std::min(result.closest, distanceToRect(copy.agent()->getPosition(), opening));
                if (margin < safety) {
                    // The room stays intact, so the next decision may give this copy another
                    // agent's place.
                    copy.alive = false;
                    continue;
                }
                ++living;
            }
            if (living == 0) {
                bool any = false;
                for (Copy& copy : copies) {
                    any = any || copy.intact;
                }
                if (!any) {
                    break;
                }
                // Everyone came too near at once: nothing to follow.
                break;
            }
        }
        result.frames = frame;
        scene->removeChild(holder);
        return result;
    }
};

RoomPlanner::RoomPlanner(const engine::DeviceProfile& device, const std::string& assetsDir) : impl_(new Impl) {
    impl_->device = device;
    // The context is created first, as the sprite sheets loaded further down need it for their
    // textures.
    impl_->view = engine::HeadlessGLView::create(device.widthPixels(), device.heightPixels());
    if (!impl_->view) {
        error_ = "no headless GL context";
        return;
    }
    engine::Director& director = engine::Director::instance();
    engine::Application::setTargetPlatformOverride(device.platform == engine::DevicePlatform::Android
                                                       ? engine::TargetPlatform::Android
                                                   : device.platform == engine::DevicePlatform::IPhone
                                                       ? engine::TargetPlatform::IPhone
                                                       : engine::TargetPlatform::IPad);
    director.setFrameSize({static_cast<float>(device.widthPixels()), static_cast<float>(device.heightPixels())});
    director.setContentScaleFactor(device.contentScale);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SilentBackend>());
    engine::FileUtils::instance().setResourceRoot(assetsDir);
    char dataDir[] = "/tmp/roomplan-XXXXXX";
    // mkdtemp writes the chosen name into the array, so this has to be a modifiable buffer and not
    // a string literal.
    if (!mkdtemp(dataDir)) {
        error_ = "cannot make a data directory in /tmp";
        return;
    }
    impl_->dataDir = dataDir;
    engine::FileUtils::instance().setWritableDirectory(dataDir);
    // Only an iPhone with a content scale of 1 gets the small graphics.
    engine::FileUtils::instance().setResourceDirectory(device.contentScale > 1 || device.platform != engine::DevicePlatform::IPhone
                                                           ? "iphonehd"
                                                           : "iphone");
    for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist"}) {
        if (!engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) {
            error_ = std::string("cannot read the sprite sheet ") + sheet;
            return;
        }
    }
    impl_->scene = engine::Scene::create();
    director.runWithScene(impl_->scene);
    // One frame lets the scene take over before any room is built in it.
    stepFrame();
}

// Also runs after a constructor that stopped early with error_ set, which is why dataDir may be
// empty. The settings store is closed before its directory is removed, and impl_ goes last because
// it owns the GL view.
RoomPlanner::~RoomPlanner() {
    engine::Director& director = engine::Director::instance();
    engine::resetEngine();
    engine::AudioEngine::instance().setBackend(nullptr);
    engine::Application::setTargetPlatformOverride(std::nullopt);
    director.setContentScaleFactor(1);
    engine::UserDefault::instance().close();
    if (!impl_->dataDir.empty()) {
        std::error_code error;
        std::filesystem::remove_all(impl_->dataDir, error);
    }
    delete impl_;
}

RoomPlan RoomPlanner::plan(int stageId, const PlanSettings& settings) {
    RoomPlan plan;
    plan.stageId = stageId;
    const long walkIn = impl_->walkInFrames(stageId);
    if (walkIn < 0) {
        plan.failure = "the room cannot be built (the log says why)";
        return plan;
    }
    // Each room gets its own repeatable sequence: seed 1 and room 3 give 1003. All searches of one
    // plan draw from this one generator, so changing the order of margins or waits changes the
    // later searches.
    engine::Random random(settings.seed * 1000 + static_cast<std::uint64_t>(stageId));
    float closest = std::numeric_limits<float>::infinity();
    float lastSafety = 0;
    // Margins are the outer loop, so every wait is tried at one margin before the next margin in
    // the list gets its turn.
    for (float safety : settings.safeties) {
        for (long wait : settings.waits) {
            ++plan.searches;
            // The agent must have finished walking in. With a walk-in of 120 frames, an
            // earliestStart of 90 and a wait of 30, the room starts at frame 150.
            const long start = std::max(walkIn, settings.earliestStart) + wait;
            Impl::Search found = impl_->search(stageId, start, safety, settings, random);
            closest = std::min(closest, found.closest);
            lastSafety = safety;
            if (!found.tilts) {
                continue;
            }
            // verify fills a copy, so a replay that fails leaves no failure text or tilts behind
            // in plan, and the next search begins clean.
            RoomPlan checked = plan;
            verify(stageId, *found.tilts, checked);
            if (checked.cleared) {
                return checked;
            }
        }
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "no way to the door unseen: %d searches (sight margins down to %.0f points, waits of up to %ld "
                  "frames) came no nearer than %.1f points to the exit opening",
                  plan.searches, lastSafety, settings.waits.empty() ? 0L : settings.waits.back(), closest);
    plan.failure = text;
    return plan;
}

// Replays the tilts in a single room that no agent was ever moved into, and measures the plan from
// what happens there. It succeeds only when the room has handed over and the run clock has
// stopped, and not merely when the agent reaches the door.
void RoomPlanner::verify(int stageId, const std::vector<Tilt>& tilts, RoomPlan& plan) {
    engine::Node* holder = engine::Node::create();
    impl_->scene->addChild(holder);
    Copy copy;
    copy.room = buildRoom(*holder, stageId, copy.host);
    plan.cleared = false;
    plan.tilts = tilts;
    plan.minMargin = std::numeric_limits<float>::infinity();
    long runningFrames = 0;
    std::size_t next = 0;
    // The last tilt stays in force after the list ends, and the room gets 30 more seconds to
    // finish.
    const long lastFrame = (tilts.empty() ? 0 : tilts.back().frame) + 60 * 30;
    for (long frame = 0; copy.room && frame < lastFrame; ++frame) {
        // Entries must be in rising frame order: one whose frame has already passed would never
        // match and would hold up all that follow.
        while (next < tilts.size() && tilts[next].frame == frame) {
            copy.setTilt(frame, tilts[next].x, tilts[next].y);
            ++next;
        }
        // setTilt runs only when the tilt changes, but every sample needs its own time, as it had
        // in the search.
        copy.tilt.timestamp = frame * kFrame;
        // The same test as in handTilt, made just before it, because afterwards the room already
        // counts as started.
        if (!copy.room->getIsStarted() && copy.tilt.y > kStartTilt) {
            plan.startFrame = frame;
        }
        handTilt(copy);
        stepFrame();
        if (copy.host->running) {
            ++runningFrames;
        }
        if (copy.room->getIsFound()) {
            plan.failure = "seen at frame " + std::to_string(frame);
            break;
        }
        // The margin counts only during play, so the walk-in and the time after clearing do not
        // lower it.
        if (copy.room->getIsStarted() && !copy.room->getIsCleared()) {
            plan.minMargin = std::min(plan.minMargin, marginOf(*copy.room));
        }
        if (copy.room->getIsCleared() && plan.clearFrame == 0) {
            plan.clearFrame = frame;
        }
        if (copy.host->handedOver && !copy.host->running) {
            plan.cleared = true;
            plan.endFrame = frame;
            break;
        }
    }
    // Counts only frames with the run clock on: 90 of them make 1.5 seconds.
    plan.playSeconds = runningFrames * kFrame;
    if (!plan.cleared && plan.failure.empty()) {
        plan.failure = "the input found does not reach the door in a fresh room";
    }
    impl_->scene->removeChild(holder);
}

std::string planScript(const RoomPlan& plan, const engine::DeviceProfile& device) {
    char line[400];
    std::string out;
    std::snprintf(line, sizeof line,
                  "# Room %d on %s: cleared in %.2f s of play, never nearer than %.1f points to a sight.\n"
                  "# Frames count from the room's building; the tilt at frame %ld starts it.\n",
                  plan.stageId, std::string(device.name).c_str(), plan.playSeconds, plan.minMargin, plan.startFrame);
    out += line;
    out += "device " + std::string(device.name) + "\nseed 1\nstart room " + std::to_string(plan.stageId) + "\n";
    for (const Tilt& tilt : plan.tilts) {
        // Seventeen significant digits are enough for a double to be read back as exactly the same
        // value, so the script repeats the verified input without rounding.
        std::snprintf(line, sizeof line, "%ld tilt %.17g %.17g\n", tilt.frame, tilt.x, tilt.y);
        out += line;
    }
    out += std::to_string(plan.endFrame) + " quit\n";
    return out;
}

} // namespace roomplan
