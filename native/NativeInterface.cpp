/*
 * Passes the game's requests on to the C functions of the host contract. Optional and exit
 * advertisements take one step more: rotate picks a network from a saved counter, and the chosen
 * per-network method makes the request.
 */
#include "native/NativeInterface.h"

#include "native/HostRequests.h"
#include "save/GameRecords.h"

namespace game {

namespace {

// One step of the rotation: 0-3 of every five go to the first network, 4 to the second; a negative
// counter shows nothing. The counter advances whatever the host does.
void rotate(void (*aid)(), void (*bead)()) {
    int count = GameRecords::getExitADCount();
    // The remainder keeps the sign of the count: 7 gives 2 and goes to aid, 9 gives 4 and goes to
    // bead, -3 stays -3 and matches neither branch.
    int slot = count % 5;
    if (slot >= 0 && slot <= 3) {
        aid();
    } else if (slot == 4) {
        bead();
    }
    GameRecords::setExitADCount(GameRecords::nextCount(count));
}

} // namespace

void NativeInterface::launchUrl(const char* url) { launchUrlJNI(url); }
void NativeInterface::launchTwitter(const char* text) { launchTwitterJNI(text); }
// The flag is dropped because the host function takes none, so false makes the same request as
// true.
void NativeInterface::showAd(bool) { showAdJNI(); }
void NativeInterface::showHouseAd(bool) {}
void NativeInterface::showGenuineAd(bool show) { showGenuineAdJNI(show); }
void NativeInterface::genuineAdPreparation() { genuineAdPreparationJNI(); }
void NativeInterface::showIconAd(int screen) { showIconAdJNI(screen); }
void NativeInterface::vibrate() { vibrateJNI(); }
void NativeInterface::showGameFeat() { showGameFeatJNI(); }
void NativeInterface::initAppliPromotionSplash() { initAppliPromotionSplashJNI(); }
void NativeInterface::showAppliPromotionSplash() { showAppliPromotionSplashJNI(); }
void NativeInterface::showAppDriverShotAppView() { showAppDriverShotAppViewJNI(); }
// Optional and exit advertisements move the same counter on, so a request of one kind also shifts
// the turn of the other.
void NativeInterface::showOptionalAd() { rotate(showAidOptionalAd, showBeadOptionalAd); }
void NativeInterface::showExitAd() { rotate(showAidExitAd, showBeadExitAd); }
void NativeInterface::showBeadOptionalAd() { showBeadOptionalAdJNI(); }
void NativeInterface::showBeadExitAd() { showBeadExitAdJNI(); }
void NativeInterface::showAidOptionalAd() { showAidOptionalAdJNI(); }
void NativeInterface::showAidExitAd() { showAidExitAdJNI(); }
void NativeInterface::leaderBoard() { rankingLeaderBoardJNI(); }
void NativeInterface::reportScoreAndroid(int score) { rankingReportScoreJNI(score); }
void NativeInterface::showGREEAdsNonIncentive() { showGREEAdsNonIncentiveJNI(); }
void NativeInterface::showReviewPopup() {}

} // namespace game
