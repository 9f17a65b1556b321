package org.example.Pim;

import java.util.ArrayList;
import java.util.List;

/** A host activity for tests: every static method the library calls records itself. */
public final class PimActivity {
    private static final List<String> calls = new ArrayList<>();
    /** The name of a method that throws instead of recording, or null. */
    public static String throwIn = null;

    private PimActivity() {}

    private static void record(String call) {
        String name = call.contains(":") ? call.substring(0, call.indexOf(':')) : call;
        if (name.equals(throwIn)) {
            throw new IllegalStateException("host failure in " + name);
        }
        calls.add(call);
    }

    /** Every call since the last take, one per line, and forgets them. */
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void launchUrl(String url) { record("launchUrl:" + url); }
    public static void launchTwitter(String text) { record("launchTwitter:" + text); }
    public static void showAd() { record("showAd"); }
    public static void showGenuineAd(int show) { record("showGenuineAd:" + show); }
    public static void genuineAdPreparation() { record("genuineAdPreparation"); }
    public static void showIconAd(int screen) { record("showIconAd:" + screen); }
    public static void vibrate() { record("vibrate"); }
    public static void showGameFeat() { record("showGameFeat"); }
    public static void initAppliPromotionSplash() { record("initAppliPromotionSplash"); }
    public static void showAppliPromotionSplash() { record("showAppliPromotionSplash"); }
    public static void showAppDriverShotAppView() { record("showAppDriverShotAppView"); }
    public static void showBeadOptionalAd() { record("showBeadOptionalAd"); }
    public static void showBeadExitAd() { record("showBeadExitAd"); }
    public static void showAidOptionalAd() { record("showAidOptionalAd"); }
    public static void showAidExitAd() { record("showAidExitAd"); }
    public static void rankingLeaderBoard() { record("rankingLeaderBoard"); }
    public static void rankingReportScore(int score) { record("rankingReportScore:" + score); }
    public static void showGREEAdsNonIncentive() { record("showGREEAdsNonIncentive"); }
    public static void addWebView(String url) { record("addWebView:" + url); }
    public static void closeWebView() { record("closeWebView"); }
}
