package org.example.Pim;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.DialogInterface;
import android.content.Intent;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.hardware.SensorManager;
import android.media.AudioManager;
import android.net.Uri;
import android.os.Bundle;
import android.os.Vibrator;
import android.util.Log;
import android.view.KeyEvent;
import android.view.View;
import android.view.ViewGroup;
import android.view.WindowManager;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import android.widget.FrameLayout;
import android.widget.Toast;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;

/**
 * The app's one screen: the game's GL surface, its input and lifecycle, and the static methods
 * through which libpim.so asks for what only the host can do. The library calls those on the GL
 * thread; each hands its work to the UI thread. Requests that need an advertising or game-service
 * vendor's SDK are logged and dropped.
 */
public final class PimActivity extends Activity {
    private static final String TAG = "PimActivity";
    /** Where the package keeps the game's files (the library's resource root, as packed). */
    static final String PACKED_ASSETS = "pim";
    private static final long VIBRATE_MILLIS = 200;

    /** The activity in front, for the library's requests; null while there is none. */
    private static volatile PimActivity current;

    private FrameLayout root;
    private PimSurfaceView surface;
    private TiltSensor tilt;
    private SoundOutput sound;
    private WebView webView;
    private AlertDialog exitDialog;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        setVolumeControlStream(AudioManager.STREAM_MUSIC);
        root = new FrameLayout(this);
        setContentView(root);
        try {
            System.loadLibrary("pim");
        } catch (UnsatisfiedLinkError e) {
            Log.e(TAG, "libpim.so cannot be loaded", e);
            cannotStart(getString(R.string.no_native_library));
            return;
        }
        final String dataDir = getFilesDir().getAbsolutePath();
        final File assetDir = new File(getNoBackupFilesDir(), "pim-assets");
        PimRenderer renderer = new PimRenderer(new PimRenderer.Paths() {
            @Override
            public String resourceRoot() {
                return installAssets(assetDir);
            }

            @Override
            public String writableDirectory() {
                return dataDir;
            }
        });
        surface = new PimSurfaceView(this, renderer);
        sound = new SoundOutput(renderer);
        root.addView(surface);
        tilt = new TiltSensor((SensorManager) getSystemService(Context.SENSOR_SERVICE), new TiltSensor.Listener() {
            @Override
            public void onTilt(float x, float y, float z, long timestamp) {
                surface.sendTilt(x, y, z, timestamp);
            }
        });
    }

    @Override
    protected void onResume() {
        super.onResume();
        current = this;
        if (surface != null) {
            surface.resumeGame();
            sound.start();
            tilt.start(getWindowManager().getDefaultDisplay().getRotation());
        }
    }

    @Override
    protected void onPause() {
        if (surface != null) {
            tilt.stop();
            sound.stop();
            surface.pauseGame();
        }
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        if (exitDialog != null) {
            exitDialog.dismiss();
        }
        closeWebPage();
        if (sound != null) {
            sound.release();
        }
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            // The whole screen is the game's; the system bars come back with a swipe and go again.
            getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                    | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                    | View.SYSTEM_UI_FLAG_LAYOUT_STABLE | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                    | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
        }
    }

    /**
     * Back and menu belong to the game on every screen, whether it acts on them or not: the app
     * never closes on them (leaving is offered by the exit dialog). A page shown over the game is
     * closed by back instead. A held key counts once.
     */
    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode != KeyEvent.KEYCODE_BACK && keyCode != KeyEvent.KEYCODE_MENU) {
            return super.onKeyDown(keyCode, event);
        }
        if (event.getRepeatCount() == 0) {
            if (keyCode == KeyEvent.KEYCODE_BACK && webView != null) {
                closeWebPage();
            } else if (surface != null) {
                surface.sendKey(keyCode == KeyEvent.KEYCODE_BACK ? PimRenderer.KEY_BACK : PimRenderer.KEY_MENU);
            } else {
                finish(); // nothing runs (the game could not start): back leaves
            }
        }
        return true;
    }

    @Override
    public boolean onKeyUp(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK || keyCode == KeyEvent.KEYCODE_MENU) {
            return true;
        }
        return super.onKeyUp(keyCode, event);
    }

    /** Runs on the GL thread before the game's first surface: the game's files, unpacked. */
    private String installAssets(File assetDir) {
        final AssetManager packed = getAssets();
        AssetInstaller.Source source = new AssetInstaller.Source() {
            @Override
            public String[] list(String path) throws IOException {
                String[] names = packed.list(path);
                return names != null ? names : new String[0];
            }

            @Override
            public InputStream open(String path) throws IOException {
                return packed.open(path, AssetManager.ACCESS_STREAMING);
            }
        };
        try {
            return AssetInstaller.install(source, PACKED_ASSETS, assetDir, buildStamp()).getAbsolutePath();
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the game's files", e);
            final String reason = e.getMessage();
            runOnUiThread(new Runnable() {
                @Override
                public void run() {
                    cannotStart(getString(R.string.assets_unavailable, reason));
                }
            });
            return null;
        }
    }

    /** Which build of the app is installed: a new install or update unpacks the files again. */
    private String buildStamp() {
        try {
            PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
            return info.versionCode + "/" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "unknown/" + System.currentTimeMillis(); // unpack again rather than trust old files
        }
    }

    private void cannotStart(String reason) {
        if (isFinishing()) {
            return;
        }
        new AlertDialog.Builder(this)
                .setMessage(getString(R.string.cannot_start, reason))
                .setCancelable(false)
                .setPositiveButton(R.string.close, new DialogInterface.OnClickListener() {
                    @Override
                    public void onClick(DialogInterface dialog, int which) {
                        finish();
                    }
                })
                .show();
    }

    // ---- Requests from the library (static, called on the GL thread) ----

    /** Runs a request's work on the UI thread of the activity in front; dropped when none is. */
    private static void onUiThread(String request, final ActivityTask task) {
        final PimActivity activity = current;
        if (activity == null) {
            Log.d(TAG, request + ": no activity in front; dropped");
            return;
        }
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (!activity.isFinishing()) {
                    task.run(activity);
                }
            }
        });
    }

    private interface ActivityTask {
        void run(PimActivity activity);
    }

    /** A request that a vendor's SDK would serve; this build has none. */
    private static void needsVendor(String request) {
        Log.d(TAG, request + ": needs a vendor SDK this build does not have; ignored");
    }

    public static void launchUrl(final String url) {
        if (!WebAddress.isWebPage(url)) {
            Log.w(TAG, "launchUrl: not a web page, not opened: " + url);
            return;
        }
        onUiThread("launchUrl", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                Intent intent = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
                intent.addCategory(Intent.CATEGORY_BROWSABLE);
                activity.startOrSay(intent);
            }
        });
    }

    public static void launchTwitter(final String text) {
        onUiThread("launchTwitter", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                Intent send = new Intent(Intent.ACTION_SEND);
                send.setType("text/plain");
                send.putExtra(Intent.EXTRA_TEXT, text != null ? text : "");
                activity.startOrSay(Intent.createChooser(send, activity.getString(R.string.share_title)));
            }
        });
    }

    public static void addWebView(final String url) {
        if (!WebAddress.isWebPage(url)) {
            Log.w(TAG, "addWebView: not a web page, not shown: " + url);
            return;
        }
        onUiThread("addWebView", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                activity.showWebPage(url);
            }
        });
    }

    public static void closeWebView() {
        onUiThread("closeWebView", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                activity.closeWebPage();
            }
        });
    }

    public static void vibrate() {
        onUiThread("vibrate", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                Vibrator vibrator = (Vibrator) activity.getSystemService(Context.VIBRATOR_SERVICE);
                if (vibrator != null && vibrator.hasVibrator()) {
                    vibrator.vibrate(VIBRATE_MILLIS);
                }
            }
        });
    }

    /** The exit advertisement's place: the host offers to leave the game. */
    public static void showAidExitAd() {
        needsVendor("showAidExitAd (the advertisement)");
        offerExit();
    }

    public static void showBeadExitAd() {
        needsVendor("showBeadExitAd (the advertisement)");
        offerExit();
    }

    public static void showAd() { needsVendor("showAd"); }
    public static void showGenuineAd(int show) { needsVendor("showGenuineAd " + show); }
    public static void genuineAdPreparation() { needsVendor("genuineAdPreparation"); }
    public static void showIconAd(int screen) { needsVendor("showIconAd " + screen); }
    public static void showGameFeat() { needsVendor("showGameFeat"); }
    public static void initAppliPromotionSplash() { needsVendor("initAppliPromotionSplash"); }
    public static void showAppliPromotionSplash() { needsVendor("showAppliPromotionSplash"); }
    public static void showAppDriverShotAppView() { needsVendor("showAppDriverShotAppView"); }
    public static void showBeadOptionalAd() { needsVendor("showBeadOptionalAd"); }
    public static void showAidOptionalAd() { needsVendor("showAidOptionalAd"); }
    public static void showGREEAdsNonIncentive() { needsVendor("showGREEAdsNonIncentive"); }
    public static void rankingLeaderBoard() { needsVendor("rankingLeaderBoard"); }
    public static void rankingReportScore(int score) { needsVendor("rankingReportScore " + score); }

    private static void offerExit() {
        onUiThread("exit", new ActivityTask() {
            @Override
            public void run(PimActivity activity) {
                activity.showExitDialog();
            }
        });
    }

    // ---- UI-thread work of the requests ----

    private void startOrSay(Intent intent) {
        try {
            startActivity(intent);
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "no app for " + intent, e);
            Toast.makeText(this, R.string.no_app_for_link, Toast.LENGTH_SHORT).show();
        }
    }

    private void showExitDialog() {
        if (exitDialog != null && exitDialog.isShowing()) {
            return;
        }
        exitDialog = new AlertDialog.Builder(this)
                .setMessage(R.string.exit_question)
                .setPositiveButton(R.string.exit_leave, new DialogInterface.OnClickListener() {
                    @Override
                    public void onClick(DialogInterface dialog, int which) {
                        finish();
                    }
                })
                .setNegativeButton(R.string.exit_stay, null)
                .show();
    }

    private void showWebPage(String url) {
        if (webView == null) {
            webView = new WebView(this);
            // Links stay in the page; no scripts run and no files are reachable.
            webView.setWebViewClient(new WebViewClient());
            webView.getSettings().setJavaScriptEnabled(false);
            webView.getSettings().setAllowFileAccess(false);
            root.addView(webView, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                    ViewGroup.LayoutParams.MATCH_PARENT));
        }
        webView.loadUrl(url);
    }

    private void closeWebPage() {
        if (webView != null) {
            root.removeView(webView);
            webView.destroy();
            webView = null;
        }
    }
}
