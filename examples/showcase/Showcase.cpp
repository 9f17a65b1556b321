/*
 * Builds a demonstration scene from sprite sheets, labels, a menu, running actions and particles,
 * laid out in fixed board units and fitted to the window. createScene() drives it: it loads the
 * sheets into the shared SpriteFrameCache, checks that key frames are there, then hands one scaled
 * board node to the add functions, each of which hangs its part on it. The sheets must be loaded
 * first, because both the sprites and the art scale are looked up in that cache. They stay loaded
 * after createScene() returns, until unloadSheets() is called.
 */
#include "examples/showcase/Showcase.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/Ease.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace showcase {

namespace {

// Loading and unloading both walk this list, so a sheet added here is also released.
const char* const sheets[] = {"main_gameimage.plist", "main_gameimage2.plist", "title_gameimage.plist"};

/// The scene is laid out on a 720 × 1280 portrait board, fitted into the window.
constexpr Size board{720, 1280};

/// Art scale that makes the floor as wide as the board, whichever resource directory the art
/// comes from.
float artScale(Size area) {
    // The floor frame is the yardstick for all the art: a floor 640 wide gives 720 / 640 = 1.125
    // on the board. 640 also stands in when the frame is missing or has no width, which keeps the
    // division valid.
    SpriteFrame* floor = SpriteFrameCache::instance().spriteFrameByName("main_back_floor_1.png");
    float width = floor != nullptr ? floor->getOriginalSize().width : 640;
    return area.width / (width > 0 ? width : 640);
}

// Returns null when no sprite can be made for the frame, and then sets nothing.
Sprite* sprite(const char* frame, Point at, float scale = 1) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (s != nullptr) {
        s->setPosition(at);
        s->setScale(scale);
    }
    return s;
}

/// A button as the game makes them: the same frame twice, the pressed one tinted grey.
MenuItemSprite* button(const char* frame, float scale) {
    // Two sprites are needed because each is a node of its own and only the pressed one is tinted.
    // The callback is empty, so a press shows the tint and does nothing else.
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    if (normal == nullptr || pressed == nullptr) {
        return nullptr;
    }
    pressed->setColor({166, 166, 166});
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, nullptr, [](Ref*) {});
    item->setScale(scale);
    return item;
}

// Positions mix edges taken from the area with fixed board coordinates, so the area passed has to
// be the board for the parts to line up.
void addRoom(Node* layer, Size area) {
    float s = artScale(area);
    Sprite* floor = sprite("main_back_floor_1.png", {area.width / 2, 0}, s);
    floor->setAnchorPoint({0.5f, 0});
    layer->addChild(floor, 2);
    // Each wall is centred on a side edge, x = 0 or x = 720, so half of its width lies outside the
    // board. The right one is the same frame mirrored.
    for (bool right : {false, true}) {
        Sprite* wall = sprite("main_back_wall_01.png", {right ? area.width : 0, 0}, s);
        wall->setAnchorPoint({0.5f, 0});
        wall->setFlipX(right);
        layer->addChild(wall, 3);
    }
    Sprite* gate = sprite("main_back_gate_01.png", {area.width / 2, 0}, s);
    gate->setAnchorPoint({0.5f, 0});
    layer->addChild(gate, 4);
    // Boxes: one stored rotated in its sheet, one mirrored, one tinted, one half transparent.
    struct Box {
        const char* frame;
        Point at;
        bool flip;
        Color3B tint;
        std::uint8_t opacity;
        float rotation;
    };
    const Box boxes[] = {
        {"main_box_2.png", {130, 330}, false, {255, 255, 255}, 255, 0},
        {"main_box_1.png", {160, 560}, true, {255, 255, 255}, 255, 0},
        {"main_box_3.png", {150, 830}, false, {255, 150, 150}, 255, 15},
        {"main_box_1.png", {540, 900}, false, {255, 255, 255}, 128, -30},
    };
    for (const Box& b : boxes) {
        Sprite* box = sprite(b.frame, b.at, s);
        box->setFlipX(b.flip);
        box->setColor(b.tint);
        box->setOpacity(b.opacity);
        box->setRotation(b.rotation);
        // The lower a box stands, the higher its order, so nearer things cover farther ones: y =
        // 330 gives 99670 and y = 900 gives 99100. The actors use the same formula and sort among
        // the boxes.
        layer->addChild(box, 100000 - static_cast<int>(b.at.y));
    }
}

void addActors(Node* layer, Size area) {
    float s = artScale(area);
    // The agent walks up and down with its four-frame walk.
    Sprite* agent = sprite("main_player_1.png", {320, 230}, s);
    // Frames not in the cache are left out, so the walk gets shorter instead of holding null
    // entries.
    std::vector<SpriteFrame*> walk;
    for (const char* name :
         {"main_player_1.png", "main_player_2.png", "main_player_3.png", "main_player_4.png"}) {
        if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name)) {
            walk.push_back(frame);
        }
    }
    agent->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(walk, 0.2f))));
    // Runs beside the frame animation, which changes the picture while this changes the position.
    // The two moves cancel out, so each 3 second round ends where it began and the agent does not
    // drift.
    agent->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.5f, {0, 300}), MoveBy::create(1.5f, {0, -300})})));
    // The order is set once from the starting y, so it stays 99770 while the agent walks up to y =
    // 530.
    layer->addChild(agent, 100000 - 230);
    // A guard turns on the spot; a second, anchored at its foot, swings and breathes.
    Sprite* guard = sprite("main_enemy1.png", {280, 700}, s);
    guard->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    layer->addChild(guard, 100000 - 700);
    Sprite* watcher = sprite("main_enemy3_1.png", {420, 950}, s * 1.2f);
    watcher->setAnchorPoint({0.5f, 0});
    // The targets are absolute angles: the first swing goes from 0 to 30 degrees, and later ones
    // cover the full 60 between the two ends.
    watcher->runAction(RepeatForever::create(Sequence::create(
        {EaseSineIn::create(RotateTo::create(1, 30)), EaseSineIn::create(RotateTo::create(1, -30))})));
    // ScaleTo also takes absolute values, so both targets include the art scale. The second equals
    // the starting scale, which makes the loop seamless.
    watcher->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, s * 1.4f), ScaleTo::create(0.5f, s * 1.2f)})));
    layer->addChild(watcher, 100000 - 950);
}

void addHud(Node* layer, Size area) {
    float s = artScale(area);
    Sprite* frame = sprite("main_frame_score.png", {area.width * 0.975f, area.height - 60}, s);
    frame->setAnchorPoint({1, 0.5f});
    layer->addChild(frame, 7);
    Label* time = Label::create("12.35秒", fontFile, 40);
    // The label is a sibling of the frame, not its child, so the art scale does not enlarge its
    // text. The bounding box depends on the frame's position, scale and anchor, so those must be
    // set before it is read here.
    time->setPosition({frame->boundingBox().getMidX(), frame->getPositionY()});
    layer->addChild(time, 8);
    Label* room = Label::create("3/15", fontFile, 40);
    room->setColor({255, 220, 120});
    room->setPosition({130, area.height - 60});
    layer->addChild(room, 8);
    Sprite* tap = sprite("main_taptostart.png", {area.width / 2, 170}, s);
    // One blink takes 1.25 seconds, with a quarter second spent invisible.
    tap->runAction(RepeatForever::create(
        Sequence::create({FadeOut::create(0.5f), DelayTime::create(0.25f), FadeIn::create(0.5f)})));
    layer->addChild(tap, 9);
}

void addMenuPanel(Node* layer, Size area) {
    float s = artScale(area);
    // A see-through panel: its opacity does not reach the label on it.
    LayerColor* panel = LayerColor::create({0, 0, 0, 128}, 330, 400);
    panel->setPosition({area.width - 360, 300});
    // 200000 is above every 100000 - y order, so the panel covers boxes and actors.
    layer->addChild(panel, 200000);
    Label* title = Label::create("Menu 秒", fontFile, 30, {300, 50}, TextAlignment::Center,
                                 VerticalTextAlignment::Center);
    // Children use the panel's own coordinates: 165 is half its width of 330, and a 50 high label
    // centred at 365 ends at 390, inside the height of 400.
    title->setPosition({165, 365});
    panel->addChild(title);
    MenuItemSprite* back = button("main_btn_backgame.png", s * 0.65f);
    MenuItemSprite* title2 = button("main_btn_backtitle.png", s * 0.65f);
    MenuItemToggle* sound = MenuItemToggle::create(
        [](Ref*) {},
        {MenuItemSprite::create(Sprite::createWithSpriteFrameName("title_icon_speaker_on.png")),
         MenuItemSprite::create(Sprite::createWithSpriteFrameName("title_icon_speaker_off.png"))});
    sound->setScale(s);
    Menu* menu = Menu::create({back, title2, sound});
    menu->alignItemsVerticallyWithPadding(18);
    menu->setPosition({165, 180});
    panel->addChild(menu);
}

void addParticles(Node* layer, Size area) {
    // A particle system that cannot be created is left out and the scene goes on without it. This
    // one starts 40 units above the board's top edge, and both are ordered over the panel.
    if (ParticleSystem* shower = ParticleSystem::create("ending_particle.plist")) {
        shower->setPosition({area.width / 2, area.height + 40});
        layer->addChild(shower, 300000);
    }
    if (ParticleSystem* flowers = ParticleSystem::create("flower_particle2.plist")) {
        flowers->setPosition({140, 1000});
        layer->addChild(flowers, 300001);
    }
}

} // namespace

void loadSheets() {
    for (const char* sheet : sheets) {
        SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }
}

void unloadSheets() {
    for (const char* sheet : sheets) {
        SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
    }
}

Scene* createScene() {
    loadSheets();
    // Checked before any node is built, so missing art gives a logged error and a null scene,
    // which the caller must handle, instead of a partly built one.
    if (SpriteFrameCache::instance().spriteFrameByName("main_back_floor_1.png") == nullptr ||
        SpriteFrameCache::instance().spriteFrameByName("main_player_1.png") == nullptr ||
        SpriteFrameCache::instance().spriteFrameByName("title_icon_speaker_on.png") == nullptr) {
        log(LogPriority::Error, "SHOWCASE",
            "the game's sprite sheets are missing: is the resource root the assets folder?");
        return nullptr;
    }
    Size window = Director::instance().getWinSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({24, 28, 48, 255}));
    // The board, scaled to fit the window and centred in it (1:1 on a 720 × 1280 window).
    float fit = std::min(window.width / board.width, window.height / board.height);
    Node* layer = Node::create();
    layer->setScale(fit);
    layer->setPosition({(window.width - board.width * fit) / 2, (window.height - board.height * fit) / 2});
    scene->addChild(layer);
    addRoom(layer, board);
    addActors(layer, board);
    addHud(layer, board);
    addMenuPanel(layer, board);
    addParticles(layer, board);
    return scene;
}

void prefetchImages() {
    TextureCache::instance().prefetchImages(imageFiles());
}

// The names pair with the sheets listed above and the two particle files, so a change to either
// belongs here too.
std::vector<std::string> imageFiles() {
    return {"main_gameimage.png", "main_gameimage2.png", "title_gameimage.png", "ending_particle.png",
            "flower_particle2.png"};
}

} // namespace showcase
