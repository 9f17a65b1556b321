/*
 * Compares rendered scenes with stored reference pictures. A test builds its nodes under the scene
 * from runScene(), lets step(n) advance n frames and return the last picture, and hands that to
 * matchesReference with the name of its reference. The sprites come from one packed sheet held in
 * the shared SpriteFrameCache, so the sheet must be added before a sprite is created by frame
 * name. Where randomness or lost graphics state is involved, the test fixes the seed or compares
 * two of its own frames byte for byte as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneTestSupport.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;
using namespace rendertest;

namespace {

const char* const font = "fonts/Mplus1-subset.otf";

// A missing frame fails the test under its own name and null is returned. EXPECT is used because
// ASSERT returns without a value, which only a void function allows.
Sprite* frameSprite(const char* name, Point at) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    EXPECT_NE(sprite, nullptr) << name;
    if (sprite != nullptr) {
        sprite->setPosition(at);
    }
    return sprite;
}

/// Sprites of the packer sheet, each showing one property of a node.
void addSprites(Node* parent) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    // Added before the sprites so that they are drawn on top of it.
    parent->addChild(LayerColor::create({40, 40, 60, 255}));
    Sprite* turned = frameSprite("block.png", {30, 130});
    turned->setRotation(30);
    turned->setScale(1.5f);
    parent->addChild(turned);
    Sprite* anchored = frameSprite("block.png", {60, 100});
    // With the anchor at the corner, the position names the sprite's lower left instead of its
    // centre: the 24 by 24 block, halved in width, covers x 60 to 72 and y 100 to 124 at content
    // scale 1.
    anchored->setAnchorPoint({0, 0});
    anchored->setScaleX(0.5f);
    parent->addChild(anchored);
    Sprite* mirrored = frameSprite("arrow.png", {110, 135});
    mirrored->setFlipX(true);
    mirrored->setColor({255, 128, 0});
    parent->addChild(mirrored);
    Sprite* faded = frameSprite("ring.png", {30, 60});
    faded->setOpacity(128);
    faded->setFlipY(true);
    parent->addChild(faded);
    Sprite* flag = frameSprite("flag.png", {80, 50}); // stored rotated in the sheet
    flag->setRotation(-45);
    flag->setScale(0.8f);
    parent->addChild(flag);
    Sprite* bar = frameSprite("bar.png", {150, 80}); // rotated and trimmed
    // Hangs the sprite from its upper right corner: at content scale 1 the 12 by 56 bar covers x
    // 138 to 150 and y 24 to 80.
    bar->setAnchorPoint({1, 1});
    parent->addChild(bar);
    // Sprite opacity does not cascade: the child shows at full opacity on a faint parent.
    Sprite* faint = frameSprite("arrow.png", {120, 30});
    faint->setOpacity(60);
    // A child's position counts from its parent's lower left corner. The arrow is 48 by 24, so
    // {24, 12} is its centre at scale 1; at scale 2 it measures 24 by 12 points and the ring sits
    // on its corner instead.
    Sprite* child = frameSprite("ring.png", {24, 12});
    child->setScale(0.5f);
    faint->addChild(child);
    parent->addChild(faint);
    Sprite* hidden = frameSprite("block.png", {80, 80});
    // Must leave no mark: if visibility were ignored, a block would appear in the middle of the
    // picture.
    hidden->setVisible(false);
    parent->addChild(hidden);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ScreenshotTest : public SceneFixture {};

} // namespace

TEST_F(ScreenshotTest, SpritesWithTransformFlipTintAndOpacity) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    // The positions in points stay the same in both passes while the sprites shrink: the 24-pixel
    // block is 24 points wide at scale 1 and 12 at scale 2. The two pictures therefore need
    // separate references.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        initScene(160, 160, scale);
        // At scale 2 the same sheet is taken as a 2× sheet: every sprite is half as big in points.
        addSprites(runScene());
        EXPECT_TRUE(matchesReference(step(1), scale == 1 ? "sprites" : "sprites-scale2"));
    }
}

TEST_F(ScreenshotTest, LabelsAlignInTheirBoxesAndShowKanji) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({20, 60, 40, 255}));
    Label* time = Label::create("12.35秒", font, 22);
    time->setPosition({80, 145});
    scene->addChild(time);
    Label* tinted = Label::create("best 83.47 秒", font, 16);
    tinted->setColor({255, 210, 0});
    // The right edge stays at x 155 however wide the text turns out, and the position lies a
    // quarter of the label's height above its bottom.
    tinted->setAnchorPoint({1, 0.25f});
    tinted->setPosition({155, 118});
    scene->addChild(tinted);
    // One alignment pair and the lower left corner of the box that shows it.
    struct Boxed {
        TextAlignment h;
        VerticalTextAlignment v;
        Point at;
    };
    // The 70 by 50 boxes form a grid: columns at x 5 to 75 and 85 to 155, rows at y 5 to 55 and 60
    // to 110, so none overlap. Each horizontal and each vertical alignment occurs at least once.
    const Boxed boxes[] = {{TextAlignment::Left, VerticalTextAlignment::Top, {5, 60}},
                           {TextAlignment::Center, VerticalTextAlignment::Center, {85, 60}},
                           {TextAlignment::Right, VerticalTextAlignment::Bottom, {5, 5}},
                           {TextAlignment::Center, VerticalTextAlignment::Bottom, {85, 5}}};
    for (const Boxed& b : boxes) {
        // Makes the label's bounds visible, so that the picture shows where the text sits within
        // them.
        LayerColor* box = LayerColor::create({0, 0, 0, 160}, 70, 50);
        box->setPosition(b.at);
        scene->addChild(box);
        // The label has the same size as its parent box and, with its anchor at the corner, covers
        // it exactly. The line break checks that both lines are aligned, not just the block as a
        // whole.
        Label* label = Label::create("1/15\n秒", font, 14, {70, 50}, b.h, b.v);
        label->setAnchorPoint({0, 0});
        box->addChild(label);
    }
    EXPECT_TRUE(matchesReference(step(1), "labels"));
    // A new text replaces the old one.
    time->setString("0.00秒");
    EXPECT_TRUE(matchesReference(step(1), "labels-changed"));
}

TEST_F(ScreenshotTest, ColourLayersAndTheirChildren) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({200, 200, 200, 255}));
    // The block covers 68 to 92 both ways, wholly under the dim layer at x 20 to 140 and y 60 to
    // 120, so the picture shows the layer blending over a sprite and over the plain background.
    scene->addChild(frameSprite("block.png", {80, 80}));
    LayerColor* dim = LayerColor::create({0, 0, 0, 128}, 120, 60);
    dim->setPosition({20, 60});
    scene->addChild(dim);
    // A transparent layer still shows its label: colour layers do not cascade opacity.
    LayerColor* clear = LayerColor::create({255, 0, 0, 0}, 160, 40);
    clear->setPosition({0, 115});
    Label* label = Label::create("visible 秒", font, 18);
    label->setColor({0, 0, 160});
    // Relative to the 160 by 40 layer, this is its centre; in the scene it comes to y 135.
    label->setPosition({80, 20});
    clear->addChild(label);
    scene->addChild(clear);
    LayerColor* tinted = LayerColor::create({0, 120, 255, 200}, 40, 40);
    tinted->setPosition({110, 10});
    tinted->setScale(0.75f);
    tinted->setRotation(20);
    scene->addChild(tinted);
    EXPECT_TRUE(matchesReference(step(1), "colour-layers"));
}

TEST_F(ScreenshotTest, MenuInNormalAndPressedState) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({30, 30, 30, 255}));
    // Both states use the same frame and differ only in tint, about 65% brightness when pressed
    // (166 of 255), so the tint alone tells which sprite is drawn.
    auto button = [](const char* frame) {
        Sprite* normal = Sprite::createWithSpriteFrameName(frame);
        Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
        pressed->setColor({166, 166, 166});
        return MenuItemSprite::create(normal, pressed, nullptr, [](Ref*) {});
    };
    MenuItemSprite* block = button("block.png");
    MenuItemSprite* arrow = button("arrow.png");
    // The toggle's callback holds a reference to this counter, so it has to live as long as taps
    // can arrive.
    int toggled = 0;
    MenuItemToggle* toggle = MenuItemToggle::create(
        [&](Ref*) { ++toggled; }, {MenuItemSprite::create(Sprite::createWithSpriteFrameName("ring.png")),
                                   MenuItemSprite::create(Sprite::createWithSpriteFrameName("block.png"))});
    Menu* menu = Menu::create({block, arrow, toggle});
    menu->alignItemsVerticallyWithPadding(10);
    menu->setPosition({80, 80});
    menu->setOpacity(220); // menus cascade their opacity to their items
    scene->addChild(menu);
    // Kept for the comparison after the release, not only for the reference.
    Image normal = step(1);
    EXPECT_TRUE(matchesReference(normal, "menu-normal"));
    // The alignment gives the items positions in the menu's own space, whereas the touch is given
    // in world coordinates.
    Point blockCentre = menu->convertToWorldSpace(block->getPosition());
    touchDown(blockCentre);
    EXPECT_TRUE(matchesReference(step(1), "menu-pressed"));
    touchUp(blockCentre);
    // Releasing must undo the pressed look completely. Both frames come from the same run, so they
    // are compared without any tolerance.
    EXPECT_EQ(step(1).rgba, normal.rgba);
    Point toggleCentre = menu->convertToWorldSpace(toggle->getPosition());
    touchDown(toggleCentre);
    touchUp(toggleCentre);
    // One tap, down and up with no frame between them, must call the callback exactly once.
    EXPECT_EQ(toggled, 1);
    EXPECT_TRUE(matchesReference(step(1), "menu-toggled"));
}

TEST_F(ScreenshotTest, ParticleSystemsAfterAFixedNumberOfFrames) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    // Seeded before the systems exist, so that they draw the same random numbers on every run;
    // otherwise no fixed reference could match.
    Random::shared().setSeed(42);
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({10, 10, 30, 255}));
    ParticleSystem* fountain = ParticleSystem::create("particles/fountain.plist");
    ParticleSystem* swirl = ParticleSystem::create("particles/swirl-embedded-gzip.plist");
    // Stops here if either file fails to load, since both pointers are used below.
    ASSERT_TRUE(fountain && swirl);
    fountain->setPosition({45, 30});
    swirl->setPosition({110, 100});
    scene->addChild(fountain);
    scene->addChild(swirl);
    EXPECT_TRUE(matchesReference(step(45), "particles"));
}

TEST_F(ScreenshotTest, NextFrameAfterTheContextIsRecreatedIsTheSame) {
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    Scene* scene = runScene();
    addSprites(scene);
    Label* label = Label::create("12.35秒", font, 22);
    label->setPosition({80, 80});
    scene->addChild(label);
    ParticleSystem* swirl = ParticleSystem::create("particles/swirl-embedded-png.plist");
    ASSERT_NE(swirl, nullptr);
    swirl->setPosition({80, 40});
    scene->addChild(swirl);
    // Gives the particles time to spread, so that the restored frame has moving content to get
    // right.
    step(20);
    Image before = step(0); // a frame of no time: nothing moves
    view->destroyContext();
    // Zero is OpenGL's name for no texture: the label's texture object survives the loss of the
    // context but no longer refers to anything in it.
    EXPECT_EQ(label->getTexture()->getName(), 0u);
    ASSERT_TRUE(view->recreateContext());
    Image after = step(0);
    // Equality shows that nothing was lost, and the reference below shows that the frame is right,
    // which two equally blank frames would not be.
    EXPECT_EQ(before.rgba, after.rgba);
    EXPECT_TRUE(matchesReference(after, "context-restored"));
}
