// NativeInterface: every request from the game to the host application.
#pragma once

namespace game {

/// Every request from the game to the host application. None returns anything to the game.
class NativeInterface {
public:
    static void launchUrl(const char* url);
    static void launchTwitter(const char* text);
    static void showAd(bool show);
    /// Does nothing on this platform.
    static void showHouseAd(bool show);
    static void showGenuineAd(bool show);
    static void genuineAdPreparation();
    static void showIconAd(int screen);
    static void vibrate();
    static void showGameFeat();
    static void initAppliPromotionSplash();
    static void showAppliPromotionSplash();
    static void showAppDriverShotAppView();
    /// Four of every five optional or exit advertisements go to one network, the fifth to the other;
    /// both kinds share one saved counter.
    static void showOptionalAd();
    static void showExitAd();
    static void showBeadOptionalAd();
    static void showBeadExitAd();
    static void showAidOptionalAd();
    static void showAidExitAd();
    static void leaderBoard();
    static void reportScoreAndroid(int score);
    static void showGREEAdsNonIncentive();
    /// Does nothing on this platform.
    static void showReviewPopup();
};

} // namespace game
