#pragma once

// One function per host method, each named after the method with the ending JNI. They find the
// host's static method and call it; a request that cannot be delivered is logged and dropped.

extern "C" {
void launchUrlJNI(const char* url);
void launchTwitterJNI(const char* text);
void showAdJNI();
void showGenuineAdJNI(bool show);
void genuineAdPreparationJNI();
void showIconAdJNI(int screen);
void vibrateJNI();
void showGameFeatJNI();
void initAppliPromotionSplashJNI();
void showAppliPromotionSplashJNI();
void showAppDriverShotAppViewJNI();
void showBeadOptionalAdJNI();
void showBeadExitAdJNI();
void showAidOptionalAdJNI();
void showAidExitAdJNI();
void rankingLeaderBoardJNI();
void rankingReportScoreJNI(int score);
void showGREEAdsNonIncentiveJNI();
void addWebViewJNI(const char* url);
void closeWebViewJNI();
}
