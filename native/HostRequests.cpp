/*
 * Turns plain C calls into requests to the host. Each function passes a host method name, a JNI
 * signature and at most one argument to send(), which hands them to the bridge serving at that
 * moment. Nothing is returned, so callers do not learn whether a request was delivered.
 */
#include "native/HostRequests.h"

#include "native/HostBridge.h"

namespace {

using game::HostArgument;

// Looks the bridge up on each call, so a desktop bridge installed later serves the next request.
void send(const char* method, const char* signature, const HostArgument& argument = HostArgument::none()) {
    game::currentHostBridge().request(method, signature, argument);
}

// JNI signatures for void methods taking nothing, one int or one string. The signature must agree
// with the kind of HostArgument sent with it.
constexpr const char* kNoArguments = "()V";
constexpr const char* kInteger = "(I)V";
constexpr const char* kText = "(Ljava/lang/String;)V";

} // namespace

extern "C" {

void launchUrlJNI(const char* url) { send("launchUrl", kText, HostArgument::string(url)); }
void launchTwitterJNI(const char* text) { send("launchTwitter", kText, HostArgument::string(text)); }
void showAdJNI() { send("showAd", kNoArguments); }
// The flag travels as 1 or 0 because the host method is addressed with an int parameter.
void showGenuineAdJNI(bool show) { send("showGenuineAd", kInteger, HostArgument::number(show ? 1 : 0)); }
void genuineAdPreparationJNI() { send("genuineAdPreparation", kNoArguments); }
void showIconAdJNI(int screen) { send("showIconAd", kInteger, HostArgument::number(screen)); }
void vibrateJNI() { send("vibrate", kNoArguments); }
void showGameFeatJNI() { send("showGameFeat", kNoArguments); }
void initAppliPromotionSplashJNI() { send("initAppliPromotionSplash", kNoArguments); }
void showAppliPromotionSplashJNI() { send("showAppliPromotionSplash", kNoArguments); }
void showAppDriverShotAppViewJNI() { send("showAppDriverShotAppView", kNoArguments); }
void showBeadOptionalAdJNI() { send("showBeadOptionalAd", kNoArguments); }
void showBeadExitAdJNI() { send("showBeadExitAd", kNoArguments); }
void showAidOptionalAdJNI() { send("showAidOptionalAd", kNoArguments); }
void showAidExitAdJNI() { send("showAidExitAd", kNoArguments); }
void rankingLeaderBoardJNI() { send("rankingLeaderBoard", kNoArguments); }
void rankingReportScoreJNI(int score) { send("rankingReportScore", kInteger, HostArgument::number(score)); }
void showGREEAdsNonIncentiveJNI() { send("showGREEAdsNonIncentive", kNoArguments); }
// The text pointer is handed on without a copy here, so it must stay valid throughout the call.
void addWebViewJNI(const char* url) { send("addWebView", kText, HostArgument::string(url)); }
void closeWebViewJNI() { send("closeWebView", kNoArguments); }
}
