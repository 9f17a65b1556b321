// TitleLayer: the title screen.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "save/GameMode.h"

namespace engine {
class Scene;
class Texture2D;
}

namespace game {

/// The layer of the title screen, the first screen of the game: start or continue a run, help, the
/// sound switch, sharing the best time, the leaderboard and the other apps. Constructing it loads
/// the title's sprite sheet; destroying it removes that sheet's frames and its texture again.
class TitleLayer : public engine::Layer {
public:
    /// The title's own sprite sheet.
    static constexpr const char* kSheet = "title_gameimage.plist";

    /// Tags of the children other code looks up.
    static constexpr int kTitleTag = 6;
    static constexpr int kMainMenuTag = 7;
    static constexpr int kSecondMenuTag = 8;
    static constexpr int kIconMenuTag = 9;
    static constexpr int kRightIconMenuTag = 10;
    static constexpr int kStartTag = 12;
    static constexpr int kRankingTag = 13;
    static constexpr int kMoreAppsTag = 15;
    static constexpr int kMakerTag = 16;
    static constexpr int kSoundTag = 17;
    static constexpr int kShareTag = 18;
    static constexpr int kMoreAppsIconTag = 19;
    static constexpr int kHelpIconTag = 20;
    static constexpr int kMarkTag = 21;
    static constexpr int kBestLabelTag = 24;
    static constexpr int kHelpTag = 25;
    static constexpr int kPopupTag = 26;

    /// A new scene holding a new title layer (autoreleased).
    static engine::Scene* scene();
    /// A new title layer, or null when it cannot be initialised (autoreleased).
    static TitleLayer* create();

    TitleLayer();
    ~TitleLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyBack() override;
    void onKeyMenu() override;

    virtual bool getIsPortrait() { return isPortrait; }
    virtual float getAdjustRate() { return adjustRate; }
    virtual float getScaleRate() { return scaleRate; }
    virtual engine::Label* getBestLabel() { return bestLabel.get(); }

    /// Builds the hidden begin-or-continue popup.
    void createPopupMenu();
    /// Puts the new mark on the maker button when it is due, and the badge on the more-apps button.
    void setNewBadge();
    /// Goes to a run of `mode`, new or continued (ScreenFlow).
    void gameStart(_GameMode mode, bool continueRun);

    void startTouched();
    void beginTouched();
    void continueTouched();
    void closeTouched();
    void helpTouched();
    void rankingTouched();
    void marbelMoreAppsTouched();
    void soundTouched();
    void twitterTouched();
    void moreAppsTouched();
    void moreAppsIconTouched();

private:
    void buildMenus();
    void buildIconMenus();
    void buildBestLabel();

    bool isPortrait = false;
    float adjustRate = 0;
    float scaleRate = 0;
    engine::RefPtr<engine::Label> bestLabel;
    /// The texture of the title's sheet, which only the title draws (null when the sheet is missing).
    engine::Texture2D* sheetTexture = nullptr;
    engine::Node* newMark = nullptr; ///< the new mark while it is shown (a child, not retained)
};

} // namespace game
