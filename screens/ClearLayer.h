// ClearLayer: the result screen after a run.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "save/GameMode.h"

namespace engine {
class Scene;
class Texture2D;
}

namespace game {

/// The layer of the result screen after every run: a cleared run's time, the mode's best times and
/// the new-record mark, or the game-over image of a lost run; back to the title, on with a lost
/// run, share, more apps. Constructing it loads the result's sprite sheet; destroying it removes
/// that sheet's frames and its texture again.
class ClearLayer : public engine::Layer {
public:
    /// Tags of the children other code looks up.
    static constexpr int kBackgroundTag = 1;
    static constexpr int kTitleOrPanelTag = 4;
    static constexpr int kBestPanelTag = 5;
    static constexpr int kScoreBlockTag = 9;
    static constexpr int kBestBlockTag = 13;
    static constexpr int kHeadingTag = 16;
    static constexpr int kFirstRowTag = 21;
    static constexpr int kNewRecordTag = 24;
    static constexpr int kMoreAppsItemTag = 25;
    static constexpr int kBottomMenuTag = 26;
    static constexpr int kMoreAppsMenuTag = 27;
    static constexpr int kBadgeTag = 28;
    static constexpr int kShareMenuTag = 29;
    static constexpr int kMoreAppsIconMenuTag = 30;
    static constexpr int kGameOverTag = 31;
    static constexpr int kParticleTag = 32;
    static constexpr int kParticleZ = 2;
    /// The detail panel's frame (its dark rim and light border), as a share of the panel's width:
    /// 11 of the art's 580 pixels on every side.
    static constexpr float kDetailFrameShare = 11.0f / 580;

    /// A new scene holding a new result layer (z-order 1, tag 1), autoreleased.
    static engine::Scene* sceneWithResult(_GameMode mode, float seconds, bool cleared);
    /// A new result layer, or null when it cannot be initialised (autoreleased).
    static ClearLayer* createWithResult(_GameMode mode, float seconds, bool cleared);

    /// Puts the result screen's sheet in the frame cache for a result screen that comes soon (the
    /// run has ended): it decodes on a worker and goes to GL in the frames' spare time.
    static void loadSheetAhead();

    ClearLayer();
    ~ClearLayer() override;

    bool initWithResult(_GameMode mode, float seconds, bool cleared);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onKeyBack() override;
    void onKeyMenu() override;

    virtual _GameMode getGameMode() { return gameMode; }
    virtual bool getIsPortrait() { return isPortrait; }
    virtual float getAdjustRate() { return adjustRate; }
    virtual float getScaleRate() { return scaleRate; }
    virtual float getScorePoint() { return scorePoint; }
    virtual void setScorePoint(float seconds) { scorePoint = seconds; }
    virtual engine::Label* getScoreLabel() { return scoreLabel.get(); }
    virtual engine::Label* getScorePtLabel() { return scorePtLabel.get(); }
    virtual engine::Label* getBestLabel() { return bestLabel.get(); }
    virtual engine::Label* getBestPtLabel() { return bestPtLabel.get(); }
    virtual engine::Label* getRankingTitleLabel() { return rankingTitleLabel; }
    virtual std::int32_t getNewRecord() { return newRecord; }

    /// Builds the block of the run's time with its lower edge at `y` (40a lower in landscape).
    void setScoreLabel(float y);
    /// Builds the block of the mode's best time with its lower edge at `y`.
    void setBestScoreLabel(float y);
    /// Starts the particle shower of a new record.
    void particleEnding();
    /// Asks the host for the review prompt.
    void callReview();

    void titleTouched();
    void retryTouched();
    void twitterTouched();
    void moreAppsTouched();
    void moreApps2Touched();

private:
    /// The texture of the result's sheet, which only this screen draws (null when it is missing).
    engine::Texture2D* sheetTexture = nullptr;

    struct TimeBlockStyle {
        float digitsSize;
        float unitSize;
        int digitsTag;
        int unitTag;
    };
    /// The digits and unit of a time in an invisible container whose lower-left corner is at
    /// `corner`, added with `zOrder` and `tag`.
    engine::Node* addTimeBlock(const char* digits, const TimeBlockStyle& style, engine::Point corner,
                               int zOrder, int tag, engine::RefPtr<engine::Label>& digitsLabel,
                               engine::RefPtr<engine::Label>& unitLabel);
    float fitBetweenFrameAndBestTimes(engine::Node* button, const engine::Rect& detail) const;
    void buildRows(const engine::Rect& panel);
    void buildBottomMenu(const engine::Rect& detail, const engine::Rect& panel);
    void placeNewRecordMark(const engine::Rect& detail);
    /// Where the landscape screen's buttons stand: level with the best-times panel, or low on it
    /// for a lost run.
    float landscapeButtonsY(const engine::Rect& panel) const;
    /// The highest edge of a menu's items, in the screen's space (0 for null).
    static float worldTopOf(const engine::Node* menu);
    void hideWhatALostRunDoesNotShow();

    bool cleared = false;
    _GameMode gameMode = GameModeNormal;
    bool isPortrait = false;
    float adjustRate = 0;
    float scaleRate = 0;
    float scorePoint = 0;
    engine::RefPtr<engine::Label> scoreLabel;
    engine::RefPtr<engine::Label> scorePtLabel;
    engine::RefPtr<engine::Label> bestLabel;
    engine::RefPtr<engine::Label> bestPtLabel;
    engine::Label* rankingTitleLabel = nullptr;
    std::int32_t newRecord = 0;
};

} // namespace game
