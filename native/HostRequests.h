// The host contract's C request functions, one per host method.
#pragma once

// One function per host method, each named after the method with the ending JNI. They find the
// host's static method and call it; a request that cannot be delivered is logged and dropped.
// They are part of libpim.so's host contract and exported from it.

/// Exports a function of the host contract from libpim.so (everything else is hidden).
#define PIM_HOST_CONTRACT __attribute__((visibility("default")))

extern "C" {
PIM_HOST_CONTRACT void launchUrlJNI(const char* url);
PIM_HOST_CONTRACT void launchTwitterJNI(const char* text);
PIM_HOST_CONTRACT void showAdJNI();
PIM_HOST_CONTRACT void showGenuineAdJNI(bool show);
PIM_HOST_CONTRACT void genuineAdPreparationJNI();
PIM_HOST_CONTRACT void showIconAdJNI(int screen);
PIM_HOST_CONTRACT void vibrateJNI();
PIM_HOST_CONTRACT void showGameFeatJNI();
PIM_HOST_CONTRACT void initAppliPromotionSplashJNI();
PIM_HOST_CONTRACT void showAppliPromotionSplashJNI();
PIM_HOST_CONTRACT void showAppDriverShotAppViewJNI();
PIM_HOST_CONTRACT void showBeadOptionalAdJNI();
PIM_HOST_CONTRACT void showBeadExitAdJNI();
PIM_HOST_CONTRACT void showAidOptionalAdJNI();
PIM_HOST_CONTRACT void showAidExitAdJNI();
PIM_HOST_CONTRACT void rankingLeaderBoardJNI();
PIM_HOST_CONTRACT void rankingReportScoreJNI(int score);
PIM_HOST_CONTRACT void showGREEAdsNonIncentiveJNI();
PIM_HOST_CONTRACT void addWebViewJNI(const char* url);
PIM_HOST_CONTRACT void closeWebViewJNI();
}
