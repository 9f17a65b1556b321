/*
 * Builds and runs the result screen for a finished run, cleared or lost. initWithResult lays out
 * the whole screen once, from the top down, and later steps measure or look up by tag what earlier
 * ones added, so their order matters. A lost run gets the same layout, from which the parts it
 * does not show are then hidden under a game-over image. onEnter fills in the best times and
 * decides on the new-record mark, and onEnterTransitionDidFinish starts the music and counts the
 * screen for the advertisements. The run's time must be among the records before the screen is
 * built, because the screen reads them but does not enter the time.
 */
#include "screens/ClearLayer.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/actions/Ease.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/CommonFunction.h"
#include "kit/FontNames.h"
#include "kit/MenuButton.h"
#include "kit/ScreenFlow.h"
#include "native/NativeInterface.h"
#include "save/GameRecords.h"
#include "screens/MenuBadge.h"
#include "screens/ShareText.h"

namespace game {

namespace {

// The same name loads the frames and removes them again, so both calls must keep using this
// constant.
constexpr const char* kSheet = "ending_gameimage.plist";
constexpr const char* kSecondsUnit = "秒";

engine::TargetPlatform platform() {
    return CommonFunction::getTargetPlatform();
}

// Groups the two for margins and for the portrait layout. The landscape share button still tells
// them apart, so it asks platform() directly.
bool isApplePlatform() {
    return platform() == engine::TargetPlatform::IPhone || platform() == engine::TargetPlatform::IPad;
}

void playEnterSound() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.mp3");
}

engine::Label* blackLabel(const std::string& text, float size) {
    engine::Label* label = engine::Label::create(text, kFontNames[0], size);
    label->setColor({0, 0, 0});
    return label;
}

} // namespace

// The scene is returned even when the layer could not be made; it is then empty rather than null.
engine::Scene* ClearLayer::sceneWithResult(_GameMode mode, float seconds, bool cleared) {
    engine::Scene* scene = engine::Scene::create();
    if (ClearLayer* layer = createWithResult(mode, seconds, cleared)) {
        scene->addChild(layer, 1, 1);
    }
    return scene;
}

ClearLayer* ClearLayer::createWithResult(_GameMode mode, float seconds, bool cleared) {
    return engine::createAutoreleased<ClearLayer>(&ClearLayer::initWithResult, mode, seconds, cleared);
}

// Static, so that it can run before a layer exists. The constructor calls it again, which makes
// the frames available even if nobody loaded them ahead.
void ClearLayer::loadSheetAhead() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet, engine::TextureLoading::DecodedAhead);
}

ClearLayer::ClearLayer() {
    // Mostly loaded already since the run ended (loadSheetAhead); what is not in GL yet goes there
    // in spare time or when first drawn. Its 9 MB decoded and uploaded here at once held this frame
    // for 25-50 ms.
    loadSheetAhead();
    // The texture is remembered through one of the sheet's frames now, because the destructor
    // drops the frames by file before it removes the texture and could no longer find it by frame
    // name.
    if (engine::SpriteFrame* back = engine::SpriteFrameCache::instance().spriteFrameByName("ending_back.png")) {
        sheetTexture = back->getTexture();
    }
}

ClearLayer::~ClearLayer() {
    scoreLabel = nullptr;
    scorePtLabel = nullptr;
    bestLabel = nullptr;
    bestPtLabel = nullptr;
    engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
    // Nothing else draws the sheet: its texture leaves GL with the screen's sprites.
    if (sheetTexture) {
        engine::TextureCache::instance().removeTexture(sheetTexture);
    }
}

bool ClearLayer::initWithResult(_GameMode mode, float seconds, bool clearedRun) {
    if (!engine::Layer::init()) {
        return false;
    }
    gameMode = mode;
    scorePoint = seconds;
    cleared = clearedRun;
    scaleRate = CommonFunction::getScaleRate();
    adjustRate = CommonFunction::getAdjustRate();
    isPortrait = CommonFunction::isOrientationPortrait();
    engine::Size window = engine::Director::instance().getWinSize();
    float cx = window.width / 2;
    float a = adjustRate;
    float s = scaleRate;

    // Width and height are scaled separately, so the image fills the window exactly and may be
    // stretched: 640 by 960 in a window of 1280 by 960 gets scales 2 and 1. The size check avoids
    // a division by zero.
    if (engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("ending_back.png")) {
        engine::Size size = back->getContentSize();
        if (size.width > 0 && size.height > 0) {
            back->setScaleX(window.width / size.width);
            back->setScaleY(window.height / size.height);
        }
        back->setPosition(cx, window.height / 2);
        addChild(back, 1, kBackgroundTag);
    }

    // The detail panel of portrait; landscape has none and works with the empty rectangle.
    engine::Rect detail;
    // Landscape hangs the title from the top edge and puts the run's time under it; without the
    // title image the time is measured from the window's top. Portrait measures from the detail
    // panel instead. Both images share one tag, so later lookups by that tag must check the
    // orientation.
    if (!isPortrait) {
        float margin = isApplePlatform() ? 55 : 10;
        engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("ending_title.png");
        float titleBottom = window.height;
        if (title) {
            title->setScale(s);
            title->setAnchorPoint(engine::Point(0.5f, 1.0f));
            title->setPosition(cx, window.height - margin * s);
            addChild(title, 4, kTitleOrPanelTag);
            titleBottom = title->boundingBox().getMinY();
        }
        setScoreLabel(titleBottom);
    } else {
        if (engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("ending_detailback.png")) {
            panel->setScale(s);
            panel->setPosition(0.5f * window.width, 0.54f * window.height);
            addChild(panel, 4, kTitleOrPanelTag);
            detail = panel->boundingBox();
        }
        setScoreLabel(static_cast<float>(static_cast<double>(detail.getMaxY()) - 100.0 * a));
    }
    // Needs the score block already added, because in landscape the mark is placed beside it.
    placeNewRecordMark(detail);

    engine::MenuItemSprite* share =
        createButton("ending_icon_twitter.png", s, [this](engine::Ref*) { twitterTouched(); });
    engine::Size shareSize = boundingSize(share);
    engine::Point shareAt;
    // Portrait puts the button in the panel's top left corner, 10a from both edges. In landscape
    // it hangs 5a below the window's top, and its x is a first choice that the title may still
    // push to the left.
    if (isPortrait) {
        shareAt = {detail.getMinX() + shareSize.width / 2 + 10 * a,
                   detail.getMaxY() - shareSize.height / 2 - 10 * a};
    } else if (platform() == engine::TargetPlatform::IPhone) {
        shareAt = {cx + 200, window.height - shareSize.height / 2 - 5 * a};
    } else {
        shareAt = {shareSize.width + 200 + 10 * a, window.height - shareSize.height / 2 - 5 * a};
    }
    // In landscape the share button keeps 10a clear of the title's left edge.
    if (engine::Node* title = isPortrait ? nullptr : getChildByTag(kTitleOrPanelTag)) {
        // Taking the smaller value means the button can move left but not right. With a = 1, the
        // title's left edge at 500 and a button 60 wide, the limit is 500 - 30 - 10 = 460, so an x
        // of 768 becomes 460 and an x of 300 stays.
        shareAt.x = std::min(shareAt.x, title->boundingBox().getMinX() - shareSize.width / 2 - 10 * a);
    }
    addChild(createMenuAt(share, shareAt), 29, kShareMenuTag);

    if (isPortrait) {
        engine::MenuItemSprite* icon =
            createButton("ending_icon_moreapps.png", s, [this](engine::Ref*) { moreApps2Touched(); });
        engine::Size iconSize = boundingSize(icon);
        addChild(createMenuAt(icon, {detail.getMaxX() - iconSize.width / 2 - 10 * a,
                                     detail.getMaxY() - iconSize.height / 2 - 10 * a}),
                 30, kMoreAppsIconMenuTag);
        engine::MenuItemSprite* moreApps =
            createButton("ending_btn_moreapps.png", s, [this](engine::Ref*) { moreAppsTouched(); });
        engine::Point moreAppsAt(cx, detail.getMinY() + boundingSize(moreApps).height / 2 + 5 * a);
        if (moreApps) {
            // The badge call below receives tags instead of pointers, so the item is tagged and
            // its menu added before that call.
            moreApps->setTag(kMoreAppsItemTag);
            if (cleared && isApplePlatform()) { // a lost run hides the panels
                moreAppsAt.y = fitBetweenFrameAndBestTimes(moreApps, detail);
            }
        }
        addChild(createMenuAt(moreApps, moreAppsAt), 27, kMoreAppsMenuTag);
        addPulsingBadge(this, kMoreAppsMenuTag, kMoreAppsItemTag, "ending_badge.png",
                        CommonFunction::getScaleRate(), 28, kBadgeTag);
    }

    // Starts as an empty rectangle at the point where the best-times panel stands, so that
    // everything below still has a place if the image is missing. The 40a of portrait is repeated
    // in fitBetweenFrameAndBestTimes, and the two must change together.
    engine::Rect panel(cx, isPortrait ? detail.getMinY() + 40 * a : 55 * a, 0, 0);
    if (engine::Sprite* small = engine::Sprite::createWithSpriteFrameName("ending_detailsmallback.png")) {
        small->setScale(s);
        small->setAnchorPoint(engine::Point(0.5f, 0));
        small->setPosition(panel.origin);
        addChild(small, 5, kBestPanelTag);
        panel = small->boundingBox();
    }
    // Landscape has no separate best-time block, so bestLabel and bestPtLabel stay null there.
    if (isPortrait) {
        setBestScoreLabel(panel.getMaxY());
    }
    engine::Label* heading = blackLabel("Top 3 Scores", 20 * a);
    heading->setPosition(isPortrait ? panel.getMidX() : cx, panel.getMaxY() - (isPortrait ? 15 : 16) * a);
    addChild(heading, 16, kHeadingTag);
    buildRows(panel);
    buildBottomMenu(detail, panel);

    // Landscape places this button after the best-times panel because it goes halfway between the
    // window's left edge and the panel: a panel starting at 300 puts it at 150. In a cleared run
    // the title button stands likewise in the gap on the right.
    if (!isPortrait) {
        engine::MenuItemSprite* moreApps =
            createButton("ending_btn_moreapps.png", CommonFunction::getScaleRate(),
                         [this](engine::Ref*) { moreAppsTouched(); });
        if (moreApps) {
            moreApps->setTag(kMoreAppsItemTag);
        }
        addChild(createMenuAt(moreApps, {panel.getMinX() / 2, landscapeButtonsY(panel)}), 27,
                 kMoreAppsMenuTag);
        addPulsingBadge(this, kMoreAppsMenuTag, kMoreAppsItemTag, "ending_badge.png",
                        CommonFunction::getScaleRate(), 28, kBadgeTag);
    }
    // Lets the back key reach onKeyBack.
    if (platform() == engine::TargetPlatform::Android) {
        setKeypadEnabled(true);
    }
    if (!cleared) {
        if (engine::Sprite* over = engine::Sprite::createWithSpriteFrameName("ending_gameover.png")) {
            over->setScale(CommonFunction::getScaleRateFill());
            // Above the buttons: in landscape the image would otherwise hide them.
            float y = 0.6f * window.height;
            // Needs the bottom menu in place and the image already scaled. With a = 1, a window
            // 640 high and an image 300 high, the usual centre is 384. Buttons ending at 120 ask
            // for 120 + 10 + 150 = 280, so 384 stays; buttons ending at 260 ask for 420, and the
            // image moves up.
            if (!isPortrait) {
                float buttonsTop = worldTopOf(getChildByTag(kBottomMenuTag));
                y = std::max(y, buttonsTop + 10 * a + over->boundingBox().size.height / 2);
            }
            over->setPosition(window.width / 2, y);
            addChild(over, 31, kGameOverTag);
        }
        // Runs after the layout is complete, because it finds its targets by tag and a child added
        // later would stay visible.
        hideWhatALostRunDoesNotShow();
        // The more-apps icon stays whole in front of the image's corner.
        if (engine::Node* icon = getChildByTag(kMoreAppsIconMenuTag)) {
            reorderChild(icon, 32);
        }
    }
    return true;
}

void ClearLayer::placeNewRecordMark(const engine::Rect& detail) {
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("ending_newrecord.png");
    if (mark == nullptr) {
        return;
    }
    float a = adjustRate;
    // Scaled before it is measured, since the positions below use the size as drawn.
    mark->setScale(0.8f * scaleRate);
    engine::Size size = mark->boundingBox().size;
    engine::Node* block = getChildByTag(kScoreBlockTag);
    if (isPortrait && isApplePlatform()) {
        // Inside the panel the mark would sit on the frame and touch the printed "YOUR TIME" below
        // it: on iPhone and iPad it rides the panel's top edge, a tag pinned to the frame.
        mark->setPosition(detail.getMaxX() - size.width - 15 * a, detail.getMaxY());
    } else if (isPortrait || block == nullptr) {
        mark->setPosition(detail.getMaxX() - size.width - 15 * a, detail.getMaxY() - size.height / 2 - 5 * a);
    } else {
        // Landscape has no detail panel: the mark stands just right of the run's time.
        engine::Rect time = block->boundingBox();
        // Leaves 10a between time and mark: with a = 1, a time ending at 400 and a mark 80 wide,
        // the centre is 400 + 10 + 40 = 450.
        mark->setPosition(time.getMaxX() + 10 * a + size.width / 2, time.getMidY());
    }
    // Stays hidden until onEnter has compared the run's time with the records.
    mark->setVisible(false);
    addChild(mark, 24, kNewRecordTag);
}

// The more-apps button of portrait on iPhone and iPad: in the middle of the space between the detail
// panel's frame and the best-times panel (which stands 40a above the panel's bottom), made smaller
// where that space would not leave 3a clear of both. Returns the height of its centre.
float ClearLayer::fitBetweenFrameAndBestTimes(engine::Node* button, const engine::Rect& detail) const {
    float a = adjustRate;
    // With a = 1, the panel's bottom at 100 and a frame 10 thick, the free space runs from 110 to
    // 140. Less 3 on each side that leaves 24, so a button 48 high is scaled to half, and the
    // returned centre is 125.
    float bottom = detail.getMinY() + kDetailFrameShare * detail.size.width;
    float top = detail.getMinY() + 40 * a;
    float fits = top - bottom - 2 * 3 * a;
    float height = boundingSize(button).height;
    // Shrinks but does not enlarge. The new scale multiplies the one the button already has, and
    // the check for 0 keeps the division valid.
    if (height > fits && height > 0) {
        button->setScale(button->getScale() * fits / height);
    }
    return (bottom + top) / 2;
}

void ClearLayer::buildRows(const engine::Rect& panel) {
    float a = adjustRate;
    // The three rows lie 22.5a apart, so they span 45a, and spare is half of what the panel has
    // left. With a = 1, a panel 105 high and its bottom at 100, spare is 30 and the rows stand at
    // 162.5, 140 and 117.5, the best time on top.
    float spare = (panel.size.height - 45 * a) / 2;
    for (int i = 0; i < 3; ++i) {
        float y = panel.getMinY() + 10 * a + spare - 22.5f * a * static_cast<float>(i - 1);
        // Created empty; onEnter writes the time. It looks the labels up as tags 21 to 23, so
        // kFirstRowTag has to match that numbering.
        engine::Label* time = blackLabel("", 20 * a);
        time->setAnchorPoint(engine::Point(1.0f, 0.5f));
        time->setPosition(panel.getMaxX() - 30 * a, y);
        addChild(time, kFirstRowTag + i, kFirstRowTag + i);
        engine::Label* rank =
            blackLabel(engine::String::createWithFormat("%d:", i + 1)->getCString(), 20 * a);
        rank->setAnchorPoint(engine::Point(0, 0.5f));
        rank->setPosition(panel.getMinX() + 10 * a, y);
        // The rank numbers get no tag, so hideWhatALostRunDoesNotShow cannot reach them. Their
        // visibility is settled here instead.
        rank->setVisible(cleared);
        addChild(rank, kFirstRowTag + i);
    }
}

void ClearLayer::buildBottomMenu(const engine::Rect& detail, const engine::Rect& panel) {
    engine::Size window = engine::Director::instance().getWinSize();
    float a = adjustRate;
    engine::MenuItemSprite* title =
        createButton("ending_btn_title.png", scaleRate, [this](engine::Ref*) { titleTouched(); });
    // A lost run can be continued, so it gets a second button; a cleared one has the title button
    // alone.
    engine::MenuItemSprite* retry = cleared ? nullptr
                                            : createButton("ending_btn_continue.png", scaleRate,
                                                           [this](engine::Ref*) { retryTouched(); });
    engine::Menu* bottom = engine::Menu::create({title, retry});
    bottom->alignItemsHorizontallyWithPadding(10 * a);
    // The menu's position is the centre line of its buttons. In portrait they hang 5a below the
    // detail panel: with a = 1, the panel's bottom at 200 and a button 60 high, y is 165.
    if (isPortrait) {
        bottom->setPosition(window.width / 2, detail.getMinY() - (boundingSize(title).height / 2 + 5 * a));
    } else if (cleared) {
        bottom->setPosition((panel.getMaxX() + window.width) / 2, landscapeButtonsY(panel));
    } else {
        // A lost run hides the panel: its two buttons take the panel's place, on screen.
        bottom->setPosition(window.width / 2, landscapeButtonsY(panel));
    }
    addChild(bottom, 26, kBottomMenuTag);
}

// Gives the more-apps button and the bottom menu one common height in landscape. For a lost run
// the buttons' lower edge sits on the panel's bottom: a panel at 55 and a button 80 high at scale
// 0.5 give 55 + 20 = 75. The height comes from the sprite frame, so no button has to exist yet.
float ClearLayer::landscapeButtonsY(const engine::Rect& panel) const {
    if (cleared) {
        return panel.getMidY();
    }
    // Low, so that the game-over image fits above them.
    engine::SpriteFrame* button =
        engine::SpriteFrameCache::instance().spriteFrameByName("ending_btn_title.png");
    float height = button ? button->getOriginalSize().height * scaleRate : 0;
    return panel.getMinY() + height / 2;
}

// Item boxes are relative to the menu, so the menu's own y is added to reach the layer's
// coordinates. A null or empty menu gives 0, the bottom of the window.
float ClearLayer::worldTopOf(const engine::Node* menu) {
    float top = 0;
    if (menu) {
        for (const engine::Node* item : menu->getChildren()) {
            top = std::max(top, menu->getPositionY() + item->boundingBox().getMaxY());
        }
    }
    return top;
}

void ClearLayer::hideWhatALostRunDoesNotShow() {
    // Absent children are skipped, since portrait and landscape do not build the same set. The tag
    // shared by title and panel hides whichever of the two this orientation has.
    for (int tag :
         {kFirstRowTag, kFirstRowTag + 1, kFirstRowTag + 2, kHeadingTag, kTitleOrPanelTag, kBestPanelTag}) {
        if (engine::Node* child = getChildByTag(tag)) {
            child->setVisible(false);
        }
    }
    // The best-time block is hidden through its two labels; the block itself is fully transparent
    // and draws nothing. In landscape those two pointers are null.
    for (engine::Label* label : {scoreLabel.get(), scorePtLabel.get(), bestLabel.get(), bestPtLabel.get()}) {
        if (label) {
            label->setVisible(false);
        }
    }
    for (int tag : {kScoreBlockTag, kShareMenuTag, kNewRecordTag, kParticleTag}) {
        if (engine::Node* child = getChildByTag(tag)) {
            child->setVisible(false);
        }
    }
}

// Sets the digits and the seconds unit side by side in a transparent block as wide as both,
// centred in the window, with its bottom at corner.y. In a window 640 wide, digits of 120 and a
// unit of 30 make a block of 150 at x 245. The labels are also handed back through the two
// references so that the layer can reach them later.
engine::Node* ClearLayer::addTimeBlock(const char* digits, const TimeBlockStyle& style, engine::Point corner,
                                       int zOrder, int tag, engine::RefPtr<engine::Label>& digitsLabel,
                                       engine::RefPtr<engine::Label>& unitLabel) {
    engine::Label* number = engine::Label::create(digits, kFontNames[0], style.digitsSize);
    number->setAnchorPoint(engine::Point(0, 0));
    number->setPosition(0, 0);
    number->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    number->setHorizontalAlignment(engine::TextAlignment::Right);
    digitsLabel = number;
    engine::Size digitsSize = number->boundingBox().size;

    engine::Label* unit = engine::Label::create(kSecondsUnit, kFontNames[0], style.unitSize);
    // The anchor at 0.6 sets the unit slightly below the middle of the digits: with digits 40 high
    // and a unit 30 high, the unit reaches from 2 to 32. Its place is computed once from the
    // digits' present width, so longer text set later would not move it.
    unit->setAnchorPoint(engine::Point(0, 0.6f));
    unit->setPosition(digitsSize.width, digitsSize.height / 2);
    unit->setVerticalAlignment(engine::VerticalTextAlignment::Bottom);
    unit->setHorizontalAlignment(engine::TextAlignment::Left);
    unitLabel = unit;
    engine::Size unitSize = unit->boundingBox().size;

    engine::Size size(digitsSize.width + unitSize.width, std::max(digitsSize.height, unitSize.height));
    engine::LayerColor* block = engine::LayerColor::create({0, 0, 0, 0}, size.width, size.height);
    block->setPosition((engine::Director::instance().getWinSize().width - size.width) / 2, corner.y);
    block->addChild(number, style.digitsTag, style.digitsTag);
    block->addChild(unit, style.unitTag, style.unitTag);
    addChild(block, zOrder, tag);
    return block;
}

// The meaning of y depends on the orientation. In portrait it is already the block's bottom; in
// landscape it is the title's lower edge, and the block's bottom goes 40a under it. The time is
// rounded to two decimals, so 83.456 shows as 83.46.
void ClearLayer::setScoreLabel(float y) {
    std::string digits =
        engine::String::createWithFormat("%0.2f", static_cast<double>(scorePoint))->getCString();
    float bottom = isPortrait ? y : y - 40 * adjustRate;
    addTimeBlock(digits.c_str(), {40 * adjustRate, 30 * adjustRate, 10, 11}, {0, bottom}, 9, kScoreBlockTag,
                 scoreLabel, scorePtLabel);
}

// Reads rank 1 while the screen is being built, and onEnter does not refresh it. A record entered
// after that would appear in the rows but not here.
void ClearLayer::setBestScoreLabel(float y) {
    double best = GameRecords::getBestPoint(gameMode, 1);
    std::string digits = engine::String::createWithFormat("%.2lf", best)->getCString();
    addTimeBlock(digits.c_str(), {30 * adjustRate, 20 * adjustRate, 14, 15}, {0, y}, 13, kBestBlockTag,
                 bestLabel, bestPtLabel);
}

void ClearLayer::onEnter() {
    engine::Layer::onEnter();
    for (int rank = 1; rank <= 3; ++rank) {
        float best = GameRecords::getBestPoint(gameMode, rank);
        if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(20 + rank))) {
            // A place with 0 or less is empty and shows no time, though its rank number stays.
            label->setString(best <= 0 ? std::string()
                                       : engine::String::createWithFormat(
                                             "%.2lf %s", static_cast<double>(best), kSecondsUnit)
                                             ->getCString());
        }
    }
    engine::Node* mark = getChildByTag(kNewRecordTag);
    if (cleared && mark) {
        float best = GameRecords::getBestPoint(gameMode, 1);
        // The run's own time is already among the records, so a new best is found by equality:
        // 83.4 just entered at rank 1 gives 83.4 <= 83.4. With 80.0 at rank 1 the mark stays
        // hidden. Matching an older best counts too, and a time of 0 does not.
        bool newBest = scorePoint > 0 && scorePoint <= best;
        mark->setVisible(newBest);
        if (newBest) {
            particleEnding();
        }
    }
    NativeInterface::showAd(true);
    NativeInterface::showGenuineAd(true);
    NativeInterface::showHouseAd(true);
}

void ClearLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Result.mp3", true);
    NativeInterface::showIconAd(2);
    // The review request comes one second after the transition has ended, and not after a lost
    // run.
    if (cleared) {
        scheduleOnce([this](float) { callReview(); }, 1.0f, "callReview");
    }
    int count = GameRecords::getADCount();
    // True for 0, 8, 16 and so on, so the first result screen asks for an advertisement and then
    // every eighth one. The count is tested before it is raised. When nextCount starts again at 0
    // the rhythm holds, because the largest int leaves 7 in these three bits.
    if ((count & 7) == 0) {
        NativeInterface::showOptionalAd();
    }
    GameRecords::setADCount(GameRecords::nextCount(count));
}

void ClearLayer::onExit() {
    engine::Layer::onExit();
}

void ClearLayer::particleEnding() {
    engine::Size window = engine::Director::instance().getWinSize();
    if (engine::ParticleSystem* shower = engine::ParticleSystem::create("ending_particle.plist")) {
        shower->setScale(scaleRate);
        // Starts 150 above the window's top edge, centred, so the source itself is out of view.
        shower->setPosition(window.width * 0.5f, window.height + 150);
        // It falls behind the panels and numbers, over the background only.
        addChild(shower, kParticleZ, kParticleTag);
    }
}

void ClearLayer::callReview() {
    NativeInterface::showReviewPopup();
}

// The music stops even if there is no current flow; then the screen just stays.
void ClearLayer::titleTouched() {
    playEnterSound();
    CommonFunction::stopBackPlayMusic();
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showTitle();
    }
}

// Goes back to a run in the mode this screen was built with. The game-over image is looked up
// after showRun has been called, so this layer must still be alive when that call returns.
void ClearLayer::retryTouched() {
    playEnterSound();
    CommonFunction::stopBackPlayMusic();
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showRun(gameMode, true);
    }
    if (engine::Node* over = getChildByTag(kGameOverTag)) {
        // Tilts the image by 1 for 0.2 s and then fades it to nothing in another 0.2 s, 0.4 s in
        // all.
        over->runAction(
            engine::Sequence::create({engine::EaseSineIn::create(engine::RotateBy::create(0.2f, 1)),
                                      engine::FadeTo::create(0.2f, 0)}));
    }
}

void ClearLayer::twitterTouched() {
    playEnterSound();
    // The unrounded time goes to the text builder. An empty text launches nothing, and the local
    // string stays alive for the whole call that receives its characters.
    std::string text = buildShareText("今回の結果", scorePoint);
    if (!text.empty()) {
        NativeInterface::launchTwitter(text.c_str());
    }
}

// Serves the more-apps button of both orientations, while moreApps2Touched belongs to the portrait
// icon and opens a different offer.
void ClearLayer::moreAppsTouched() {
    playEnterSound();
    NativeInterface::showGameFeat();
}

void ClearLayer::moreApps2Touched() {
    playEnterSound();
    NativeInterface::showGREEAdsNonIncentive();
}

// Asks for the exit advertisement and does not change the screen itself.
void ClearLayer::onKeyBack() {
    NativeInterface::showExitAd();
}

// The menu key is deliberately without effect on this screen.
void ClearLayer::onKeyMenu() {}

} // namespace game
