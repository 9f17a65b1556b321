/*
 * Builds the title screen once in init and then runs it through its button handlers. The
 * constructor registers the sprite sheet before init asks for any frame by name, and the
 * destructor takes the frames and the texture out again. The children are found by tag afterwards,
 * both by later building steps and by the handlers. onEnter refreshes what can change between
 * visits: marks, best time, ads and music. The start button leads either straight into a run or to
 * a popup offering a new or a continued one, and all these ways end in gameStart.
 */
#include "screens/TitleLayer.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/CommonFunction.h"
#include "kit/FontNames.h"
#include "kit/MenuButton.h"
#include "kit/ScreenFlow.h"
#include "native/NativeInterface.h"
#include "native/Settings.h"
#include "save/GameRecords.h"
#include "save/PrivateUserDefault.h"
#include "screens/HelpLayer.h"
#include "screens/MenuBadge.h"
#include "screens/ShareText.h"

namespace game {

namespace {

// The maker's page counts as seen for ten days.
constexpr int kMarkQuietSeconds = 863999;

engine::TargetPlatform platform() {
    return CommonFunction::getTargetPlatform();
}

bool isApplePlatform() {
    return platform() == engine::TargetPlatform::IPhone || platform() == engine::TargetPlatform::IPad;
}

// marbelMoreAppsTouched stores this value and setNewBadge subtracts the stored one from a fresh
// one, so both have to use the same clock and unit.
std::int32_t calendarNow() {
    return static_cast<std::int32_t>(std::time(nullptr));
}

void playEnterSound() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.mp3");
}

// A plain item showing the frame, for the two choices of the sound switch.
engine::MenuItem* plainItem(const char* frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    // The item gets no callback of its own: the toggle that holds it reports the press.
    return sprite ? engine::MenuItemSprite::create(sprite) : nullptr;
}

// Accepts null and hands the item back, so a button can be created and tagged in one expression
// without a check in between.
engine::MenuItem* tagged(engine::MenuItem* item, int tag) {
    if (item) {
        item->setTag(tag);
    }
    return item;
}

} // namespace

// The scene is returned even when the layer could not be created; it then has no title in it.
engine::Scene* TitleLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleLayer* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

TitleLayer* TitleLayer::create() {
    return engine::createAutoreleased<TitleLayer>(&TitleLayer::init);
}

TitleLayer::TitleLayer() {
    // Loaded already at the launch. Coming back from a run, the sheet is decoded on a worker and
    // uploaded in spare time while the fade brings the title in.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(kSheet, engine::TextureLoading::WhenWanted);
    // One known frame is enough to find the sheet's texture. The pointer is kept because the
    // destructor removes the frames first and could not look the texture up by name after that.
    if (engine::SpriteFrame* back = frames.spriteFrameByName("title_back_1.png")) {
        sheetTexture = back->getTexture();
        engine::TextureCache::instance().decodeSoon(sheetTexture);
    }
}

TitleLayer::~TitleLayer() {
    bestLabel = nullptr;
    engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
    // Nothing else draws the sheet: its texture leaves GL with the title's sprites.
    if (sheetTexture) {
        engine::TextureCache::instance().removeTexture(sheetTexture);
    }
}

bool TitleLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    // These three values must be set before the build methods run, since those size and place
    // everything by them.
    scaleRate = CommonFunction::getScaleRate();
    adjustRate = CommonFunction::getAdjustRate();
    isPortrait = CommonFunction::isOrientationPortrait();

    // The background covers the window.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("title_back_1.png")) {
        engine::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The larger ratio covers both axes and lets the surplus hang over the edges. An 800
            // by 600 window and a 400 by 400 image give max(2, 1.5) = 2, so the image is drawn 800
            // by 800.
            background->setScale(std::max(window.width / size.width, window.height / size.height));
        }
        background->setPosition(window.width / 2, window.height / 2);
        addChild(background, 1, 1);
    }
    if (engine::Sprite* tower = engine::Sprite::createWithSpriteFrameName("title_back_2.png")) {
        tower->setScale(scaleRate);
        // The anchor lies 35% in from the art's left side and is placed at x 0, so that share of
        // the tower stands outside the window.
        tower->setAnchorPoint(engine::Point(0.35f, 0.5f));
        tower->setPosition(0, 0.6f * window.height);
        addChild(tower, 2, 2);
    }
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_title.png")) {
        title->setScale(scaleRate);
        if (isPortrait) {
            title->setAnchorPoint(engine::Point(0.5f, 0.5f));
            title->setPosition(0.5f * window.width, 0.6f * window.height);
        } else {
            title->setAnchorPoint(engine::Point(1.0f, 0.5f));
            // The right edge keeps 25a from the window's edge. The height is read after scaling,
            // so a title drawn 200 high is centred 55 above the middle of the window.
            title->setPosition(window.width - 25 * adjustRate,
                               window.height / 2 + 0.275f * title->boundingBox().size.height);
        }
        addChild(title, 6, kTitleTag);
    }
    // The order matters: buildIconMenus reads the title's box, and buildBestLabel reads the icon
    // row's position in portrait.
    buildMenus();
    buildIconMenus();
    buildBestLabel();
    // Key events are requested on Android only, where onKeyBack then answers the back key.
    if (platform() == engine::TargetPlatform::Android) {
        setKeypadEnabled(true);
    }
    createPopupMenu();
    return true;
}

// Portrait spreads four buttons over two menus, one row above the other. Landscape has a single
// menu of three, and there the ranking is reached through the right-hand menu that buildIconMenus
// adds.
void TitleLayer::buildMenus() {
    engine::Size window = engine::Director::instance().getWinSize();
    float a = adjustRate;
    engine::MenuItem* start = tagged(
        createButton("title_btn_start.png", scaleRate, [this](engine::Ref*) { startTouched(); }), kStartTag);
    engine::MenuItem* moreApps =
        tagged(createButton("title_btn_moreapps.png", scaleRate, [this](engine::Ref*) { moreAppsTouched(); }),
               kMoreAppsTag);
    engine::MenuItem* ranking = tagged(
        createButton("title_btn_worldranking.png", scaleRate, [this](engine::Ref*) { rankingTouched(); }),
        kRankingTag);
    engine::MenuItem* maker = tagged(
        createButton("title_btn_marbel.png", scaleRate, [this](engine::Ref*) { marbelMoreAppsTouched(); }),
        kMakerTag);
    if (isPortrait) {
        engine::Menu* main = engine::Menu::create({start, ranking});
        main->alignItemsHorizontallyWithPadding(20 * a);
        main->setPosition(0.5f * window.width, 0.31f * window.height);
        addChild(main, 7, kMainMenuTag);
        engine::Menu* second = engine::Menu::create({moreApps, maker});
        second->alignItemsHorizontallyWithPadding(20 * a);
        second->setPosition(0.5f * window.width, 0.17f * window.height);
        addChild(second, 8, kSecondMenuTag);
        return;
    }
    // Landscape: the three buttons stand on one line near the bottom edge.
    for (engine::MenuItem* item : {start, moreApps, maker}) {
        if (item) {
            // Anchored at the bottom, the buttons share one lower edge at the menu's height even
            // when their art differs in height.
            item->setAnchorPoint(engine::Point(0.5f, 0));
        }
    }
    engine::Menu* main = engine::Menu::create({start, moreApps, maker});
    main->alignItemsHorizontallyWithPadding(20 * a);
    main->setPosition(0.5f * window.width, 55.5f * a);
    addChild(main, 7, kMainMenuTag);
}

// Chooses between three layouts. Portrait has one row of four icons at the upper left. Landscape
// splits them into a left menu with sound and help and a right menu with the ranking; on an iPhone
// the right menu holds the ranking alone, while elsewhere, the iPad included, the share icon joins
// it.
void TitleLayer::buildIconMenus() {
    engine::Size window = engine::Director::instance().getWinSize();
    float a = adjustRate;
    auto* sound = engine::MenuItemToggle::create(
        [this](engine::Ref*) { soundTouched(); },
        {plainItem("title_icon_speaker_on.png"), plainItem("title_icon_speaker_off.png")});
    if (sound) {
        sound->setScale(scaleRate);
        sound->setTag(kSoundTag);
        // Index 0 is the speaker-on picture and 1 the speaker-off one; soundTouched depends on
        // this order.
        sound->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);
    }
    engine::MenuItem* moreAppsIcon = tagged(
        createButton("title_icon_moreapps.png", scaleRate, [this](engine::Ref*) { moreAppsIconTouched(); }),
        kMoreAppsIconTag);
    engine::MenuItem* help =
        tagged(createButton("title_icon_help.png", scaleRate, [this](engine::Ref*) { helpTouched(); }),
               kHelpIconTag);
    const char* rankingFrame =
        isApplePlatform() ? "title_btn_worldranking.png" : "title_icon_worldranking_android.png";
    engine::MenuItem* rankingIcon =
        createButton(rankingFrame, scaleRate, [this](engine::Ref*) { rankingTouched(); });
    engine::MenuItem* share =
        tagged(createButton("title_icon_twitter.png", scaleRate, [this](engine::Ref*) { twitterTouched(); }),
               kShareTag);
    engine::Size soundSize = boundingSize(sound);

    if (isPortrait) {
        constexpr int kIcons = 4;
        engine::Menu* icons = engine::Menu::create({sound, share, moreAppsIcon, help});
        icons->alignItemsHorizontallyWithPadding(10 * a);
        // The menu is placed by the middle of its row, so this is the centre of a row starting 10a
        // from the left, taking all four icons to be as wide as the share icon. With a = 1 and
        // icons 50 wide, (60 * 4 - 10) * 0.5 + 10 = 125, and the row runs from 10 to 240.
        float x = ((boundingSize(share).width + 10 * a) * kIcons - 10 * a) * 0.5f + 10 * a;
        float yIcons = window.height - soundSize.height / 2 - 60 * a;
        icons->setPosition(x, yIcons);
        addChild(icons, 9, kIconMenuTag);
        return;
    }
    engine::Menu* icons = engine::Menu::create({sound, help});
    if (platform() != engine::TargetPlatform::IPhone) {
        icons->alignItemsHorizontallyWithPadding(10 * a);
        float y = window.height - soundSize.height - 100;
        icons->setPosition(soundSize.width + boundingSize(help).width, y);
        addChild(icons, 9, kIconMenuTag);
        // The ranking icon stands at the menu's point, one icon in from the right edge, level with
        // the sound switch's row; the share icon at its left.
        engine::Menu* right = engine::Menu::create({share, rankingIcon});
        right->alignItemsHorizontallyWithPadding(10 * a);
        // Alignment centres the pair on the menu's point. Taking the ranking icon's x off both
        // moves that icon onto the point and keeps the gap: -30 and 30 become -60 and 0.
        const float shift = rankingIcon->getPositionX();
        for (engine::MenuItem* item : {share, rankingIcon}) {
            item->setPositionX(item->getPositionX() - shift);
        }
        // Where the game's name reaches that high (a short landscape window), the row rises just
        // clear of it.
        float rightY = y;
        if (engine::Node* title = getChildByTag(kTitleTag)) {
            const engine::Rect art = title->boundingBox();
            const float half = boundingSize(rankingIcon).height / 2;
            // The row moves only if its lower edge is below the title's top and the title reaches
            // into the window. With a window 320 high, half = 20, rightY = 200 and the title's top
            // at 210, 180 < 210 holds and the row goes to min(230, 300) = 230, resting on the
            // title. The second bound keeps the icons from leaving the window at the top.
            if (rightY - half < art.getMaxY() && art.getMinX() < window.width) {
                rightY = std::min(art.getMaxY() + half, window.height - half);
            }
        }
        right->setPosition(window.width - boundingSize(rankingIcon).width, rightY);
        addChild(right, 10, kRightIconMenuTag);
        return;
    }
    float y = window.height - soundSize.height / 2 - 5 * a;
    if (window.width > 480) {
        icons->alignItemsHorizontallyWithPadding(20 * a);
        icons->setPosition(window.width / 2 - 220 * a, y);
    } else {
        // A narrow iPhone: the row starts 10a in from the left edge, level with the ranking icon.
        icons->alignItemsHorizontallyWithPadding(5 * a);
        // The menu's position is the middle of the row, so half of this width is added to the 10a
        // margin. Two icons 40 wide with a = 1 make a row of 85, centred at 52.5.
        float rowWidth = soundSize.width + 5 * a + boundingSize(help).width;
        icons->setPosition(10 * a + rowWidth / 2, y);
    }
    addChild(icons, 9, kIconMenuTag);
    // On a narrow iPhone the ranking button would reach past the right edge: it keeps 10a clear.
    float rankingX =
        std::min(window.width / 2 + 200 * a, window.width - boundingSize(rankingIcon).width / 2 - 10 * a);
    engine::Menu* right = createMenuAt(rankingIcon, engine::Point(rankingX, y));
    addChild(right, 10, kRightIconMenuTag);
}

void TitleLayer::buildBestLabel() {
    engine::Size window = engine::Director::instance().getWinSize();
    float a = adjustRate;
    // The text given in either branch lasts only until onEnter writes the real best time or
    // empties the label.
    engine::Label* label;
    if (isPortrait) {
        label = engine::Label::create("best 0秒", kFontNames[0], 16 * a);
        label->setColor({0, 0, 0});
        // With the anchor on the right edge, a longer time grows to the left and stays 5a inside
        // the window.
        label->setAnchorPoint(engine::Point(1.0f, 0.25f));
        engine::Node* icons = getChildByTag(kIconMenuTag);
        label->setPosition(window.width - 5 * a, icons ? icons->getPositionY() : window.height);
    } else {
        label = engine::Label::create(std::string("best ") +
                                          CommonFunction::getFormatTimerString(0)->getCString(),
                                      kFontNames[0], 16 * a);
        label->setAnchorPoint(engine::Point(0.5f, 0));
        engine::Node* title = getChildByTag(6);
        engine::Rect box = title ? title->boundingBox() : engine::Rect();
        // The label is centred in the space left of the title, shifted 5a to the right: a title
        // starting at x 200 with a = 1 gives 105.
        label->setPosition(box.getMinX() / 2 + 5 * a, box.getMinY() - 8 * a);
    }
    bestLabel = label;
    addChild(label, 24, kBestLabelTag);
}

// Builds the dialog once and leaves it hidden; startTouched and closeTouched then only switch its
// visibility. Its z-order of 26 is the highest the title uses, above the best-time label at 24 and
// the help overlay at 25.
void TitleLayer::createPopupMenu() {
    engine::Size window = engine::Director::instance().getWinSize();
    float f = CommonFunction::getScaleRateFill();
    float af = CommonFunction::getAdjustRateFill();
    engine::LayerColor* popup = engine::LayerColor::create({0, 0, 0, 128}, window.width, window.height);
    popup->setPosition(0, 0);
    addChild(popup, 26, kPopupTag);

    // The clear item takes every touch the popup's buttons do not, so nothing under it responds.
    if (engine::Sprite* clear = engine::Sprite::createWithSpriteFrameName("title_clear.png")) {
        engine::MenuItemSprite* absorber = engine::MenuItemSprite::create(clear);
        absorber->setScale(2 * f);
        popup->addChild(createMenuAt(absorber, engine::Point(window.width / 2, window.height / 2)));
    }
    // Without the panel's frame, this box of no size in the middle of the window still gives the
    // close button and the two choices a place.
    engine::Rect panelBox(window.width / 2, window.height / 2, 0, 0);
    if (engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("title_popup.png")) {
        panel->setScale(f);
        panel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        panel->setPosition(window.width / 2, window.height / 2);
        popup->addChild(panel);
        panelBox = panel->boundingBox();
    }
    engine::MenuItemSprite* close =
        createButton("title_close_button.png", f, [this](engine::Ref*) { closeTouched(); });
    engine::Size closeSize = boundingSize(close);
    // The point lies one whole button size in from the panel's upper right corner, on both axes,
    // so the button stays within the panel.
    popup->addChild(createMenuAt(
        close, engine::Point(panelBox.getMaxX() - closeSize.width, panelBox.getMaxY() - closeSize.height)));
    engine::Menu* choices = engine::Menu::create(
        {createButton("title_btn_begin.png", scaleRate, [this](engine::Ref*) { beginTouched(); }),
         createButton("title_btn_continue.png", scaleRate, [this](engine::Ref*) { continueTouched(); })});
    choices->alignItemsVerticallyWithPadding(15 * af);
    choices->setPosition(panelBox.getMidX(), panelBox.getMidY());
    popup->addChild(choices);
    popup->setVisible(false);
}

void TitleLayer::onEnter() {
    engine::Layer::onEnter();
    setNewBadge();
    // A best time of zero or less counts as no record and leaves the label empty; 12.5 shows as
    // "best 12.50 秒". Reading it on entry, not in init, picks up a record made since the label was
    // built.
    float best = GameRecords::getBestPoint(GameModeNormal, 1);
    if (bestLabel) {
        bestLabel->setString(
            best <= 0 ? std::string()
                      : engine::String::createWithFormat("best %.2lf %s", static_cast<double>(best), "秒")
                            ->getCString());
    }
    NativeInterface::showAd(true);
    NativeInterface::showHouseAd(true);
    NativeInterface::showGenuineAd(false);
    NativeInterface::showIconAd(1);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3", true);
}

void TitleLayer::onExit() {
    engine::Layer::onExit();
}

// The mark is due when the maker's page was last opened before the release date, or when the quiet
// time is over. The comparison is strict, so a view 863999 seconds ago still counts as seen and
// one 864000 seconds ago does not.
void TitleLayer::setNewBadge() {
    int release = CommonFunction::getEntryReleaseDate();
    int last = GameRecords::getLastViewDateMoreApps();
    // 64-bit, so a view date far in the past cannot wrap the difference.
    bool due = last < release || static_cast<long long>(calendarNow()) - last > kMarkQuietSeconds;
    // A non-null newMark means the mark is already standing, so entering the title again does not
    // add a second one.
    if (due && newMark == nullptr) {
        newMark = addMarkOnButton(this, kSecondMenuTag, kMakerTag, "title_new.png",
                                  CommonFunction::getScaleRate(), 0.25f, 21, kMarkTag);
    }
    addPulsingBadge(this, kSecondMenuTag, kMoreAppsTag, "title_badge.png", CommonFunction::getScaleRate(), 21,
                    kMarkTag);
}

void TitleLayer::gameStart(_GameMode mode, bool continueRun) {
    // The game draws the shared sheets half way through the fade: decode and upload them meanwhile.
    engine::TextureCache::instance().decodeWantedSoon();
    // Without a current ScreenFlow the request is dropped and the title stays as it is.
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showRun(mode, continueRun);
    }
}

// With no cleared room there is nothing to continue, so a new run starts at once. Otherwise the
// popup asks first, and the music plays on because the player may still close it and stay on the
// title.
void TitleLayer::startTouched() {
    if (GameRecords::getClearRoomNumber() == 0) {
        playEnterSound();
        CommonFunction::stopBackPlayMusic();
        gameStart(GameModeNormal, false);
        return;
    }
    engine::Node* popup = getChildByTag(kPopupTag);
    if (popup && !popup->isVisible()) {
        popup->setVisible(true);
    }
    playEnterSound();
}

// Differs from continueTouched in passing false for continueRun and in calling forgetRun. The
// direct start in startTouched does not call it, as it is taken only when the cleared room number
// is 0.
void TitleLayer::beginTouched() {
    playEnterSound();
    CommonFunction::stopBackPlayMusic();
    gameStart(GameModeNormal, false);
    GameRecords::forgetRun();
}

void TitleLayer::continueTouched() {
    playEnterSound();
    CommonFunction::stopBackPlayMusic();
    gameStart(GameModeNormal, true);
}

// The popup is hidden, not removed, because startTouched looks it up by its tag to show it again.
void TitleLayer::closeTouched() {
    if (engine::Node* popup = getChildByTag(kPopupTag)) {
        popup->setVisible(false);
    }
}

void TitleLayer::helpTouched() {
    playEnterSound();
    // The overlay takes itself off the title when touched, so no pointer to it is kept here. At
    // z-order 25 it covers everything but the popup.
    if (HelpLayer* help = HelpLayer::create(scaleRate)) {
        addChild(help, 25, kHelpTag);
    }
}

void TitleLayer::rankingTouched() {
    playEnterSound();
    NativeInterface::leaderBoard();
}

void TitleLayer::marbelMoreAppsTouched() {
    playEnterSound();
    if (platform() == engine::TargetPlatform::Android) {
        NativeInterface::launchUrl((std::string(PIM_ANDROID_STORE_URL) + "/store/search?q=Marbel").c_str());
    } else if (isApplePlatform()) {
        NativeInterface::launchUrl(
            (std::string(PIM_MAKER_INFO_URL) + "/appinfo/appinfo_ending.html").c_str());
    }
    // The date is stored on every platform, even where no page was opened above, and it is what
    // setNewBadge checks on the next entry.
    GameRecords::setLastViewDateMoreApps(calendarNow());
    // The badge carries the same tag, so the mark is removed as itself.
    if (newMark) {
        newMark->removeFromParentAndCleanup(true);
        // Clearing the pointer is what allows setNewBadge to put up a new mark once one is due
        // again.
        newMark = nullptr;
    }
}

void TitleLayer::soundTouched() {
    engine::Node* icons = getChildByTag(kIconMenuTag);
    // If the icon menu or the switch is missing, or the tagged child is of another type, this is
    // null and the sound setting stays untouched.
    auto* sound = icons ? dynamic_cast<engine::MenuItemToggle*>(icons->getChildByTag(kSoundTag)) : nullptr;
    if (sound == nullptr) {
        return;
    }
    // The switch has already moved to its new choice.
    if (sound->getSelectedIndex() == 0) {
        // The stored setting also decides which picture the switch starts with the next time
        // buildIconMenus runs.
        PrivateUserDefault::setSound(true);
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3", true);
    } else {
        PrivateUserDefault::setSound(false);
        CommonFunction::stopBackPlayMusic();
    }
}

void TitleLayer::twitterTouched() {
    playEnterSound();
    // The shared text carries whole seconds only: a best time of 12.9 is sent as 12, while the
    // label on the title shows 12.90.
    std::string text = buildShareText("ベストスコア", GameRecords::getBestPoint(GameModeNormal, 1));
    if (!text.empty()) {
        NativeInterface::launchTwitter(text.c_str());
    }
}

void TitleLayer::moreAppsTouched() {
    playEnterSound();
    NativeInterface::showGameFeat();
}

void TitleLayer::moreAppsIconTouched() {
    playEnterSound();
    NativeInterface::showGREEAdsNonIncentive();
}

// The back key is passed on to showExitAd; the title itself neither closes nor changes any of its
// state here.
void TitleLayer::onKeyBack() {
    NativeInterface::showExitAd();
}

// The menu key deliberately has no effect on the title.
void TitleLayer::onKeyMenu() {}

} // namespace game
