package org.example.Pim;

import static org.example.Pim.Checks.check;

import android.view.MotionEvent;
import android.view.Surface;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The app's own logic, run on a desktop JVM against the platform's stub classes (only their
 * constants are used): tilt axes, touch routing, frame pacing, which addresses open, unpacking.
 */
public final class HostLogicTest {
    public static void main(String[] args) throws Exception {
        tiltFollowsTheScreen();
        touchesNameTheirPointers();
        framesKeepTheGameRate();
        onlyWebPagesOpen();
        assetsUnpackWholeOrNotAtAll();
        Checks.finish("host logic");
    }

    // The game's axes: x right and y up the picture, in g; face up reads z = -1; tipping the top of
    // the picture away from the player gives y > 0.
    private static void tiltFollowsTheScreen() {
        float g = 9.80665f;
        float tipped = 4.903325f; // half a g
        float rest = 8.492608f;
        Object[][] cases = {
            // rotation, device reading (m/s², Android's sign), game reading (g)
            {Surface.ROTATION_0, new float[] {0, 0, g}, new float[] {0, 0, -1}},
            {Surface.ROTATION_0, new float[] {0, -tipped, rest}, new float[] {0, 0.5f, -0.866f}},
            {Surface.ROTATION_0, new float[] {-tipped, 0, rest}, new float[] {0.5f, 0, -0.866f}},
            // Turned a quarter counter-clockwise: the picture's top is the device's right edge.
            {Surface.ROTATION_90, new float[] {-tipped, 0, rest}, new float[] {0, 0.5f, -0.866f}},
            {Surface.ROTATION_90, new float[] {0, tipped, rest}, new float[] {0.5f, 0, -0.866f}},
            {Surface.ROTATION_180, new float[] {0, tipped, rest}, new float[] {0, 0.5f, -0.866f}},
            {Surface.ROTATION_270, new float[] {tipped, 0, rest}, new float[] {0, 0.5f, -0.866f}},
            {Surface.ROTATION_270, new float[] {0, -tipped, rest}, new float[] {0.5f, 0, -0.866f}},
        };
        for (Object[] c : cases) {
            float[] out = new float[3];
            TiltSensor.toGame((float[]) c[1], (Integer) c[0], out);
            float[] want = (float[]) c[2];
            boolean near = true;
            for (int i = 0; i < 3; i++) {
                near &= Math.abs(out[i] - want[i]) < 1e-3;
            }
            check(near, "tilt at rotation " + c[0] + " of " + Arrays.toString((float[]) c[1]) + " gave "
                    + Arrays.toString(out) + ", not " + Arrays.toString(want));
        }
        check(TiltSensor.SAMPLING_PERIOD_US == 16666, "one sample per 1/60 s frame");
    }

    private static final class Recorder implements TouchRouter.Sink {
        final List<String> calls = new ArrayList<>();

        @Override
        public void begin(int id, float x, float y) { calls.add("begin " + id + " " + x + "," + y); }
        @Override
        public void end(int id, float x, float y) { calls.add("end " + id + " " + x + "," + y); }
        @Override
        public void move(int[] ids, float[] xs, float[] ys) { calls.add("move " + Arrays.toString(ids)); }
        @Override
        public void cancel(int[] ids, float[] xs, float[] ys) { calls.add("cancel " + Arrays.toString(ids)); }
    }

    private static void touchesNameTheirPointers() {
        int[] ids = {3, 7, 9};
        float[] xs = {10, 20, 30};
        float[] ys = {15, 25, 35};
        Object[][] cases = {
            {MotionEvent.ACTION_DOWN, 0, "begin 3 10.0,15.0"},
            {MotionEvent.ACTION_POINTER_DOWN, 2, "begin 9 30.0,35.0"},
            {MotionEvent.ACTION_MOVE, 0, "move [3, 7, 9]"},
            {MotionEvent.ACTION_POINTER_UP, 1, "end 7 20.0,25.0"},
            {MotionEvent.ACTION_UP, 0, "end 3 10.0,15.0"},
            {MotionEvent.ACTION_CANCEL, 0, "cancel [3, 7, 9]"},
            {MotionEvent.ACTION_HOVER_MOVE, 0, ""},
            {MotionEvent.ACTION_POINTER_DOWN, 5, ""}, // an index past the pointers is no touch
        };
        for (Object[] c : cases) {
            Recorder recorder = new Recorder();
            TouchRouter.route((Integer) c[0], (Integer) c[1], ids, xs, ys, recorder);
            String got = String.join(";", recorder.calls);
            check(got.equals(c[2]), "action " + c[0] + " index " + c[1] + " gave '" + got + "', not '" + c[2] + "'");
        }
    }

    /** Frames drawn in ten seconds of a display refreshing every {@code refresh} ns. */
    private static int framesInTenSeconds(long refresh, long[] totalWait) {
        FramePacer pacer = new FramePacer(PimRenderer.FRAME_NANOS);
        long now = 0;
        int frames = 0;
        while (now < 10_000_000_000L) {
            long wait = pacer.delayBefore(now);
            totalWait[0] += wait;
            frames++;
            long drawn = now + wait + 1_000_000L; // a millisecond to draw
            now = (drawn / refresh + 1) * refresh; // shown at the next refresh after it
        }
        return frames;
    }

    private static void framesKeepTheGameRate() {
        // Refresh period (ns) and the frames of ten seconds: the game's 600, or every refresh of a
        // slower display.
        long[][] displays = {{16_666_667L, 600}, {16_600_000L, 600}, {8_333_333L, 600}, {6_944_444L, 600},
                             {11_111_111L, 600}, {20_000_000L, 500}};
        for (long[] display : displays) {
            long[] waited = {0};
            int frames = framesInTenSeconds(display[0], waited);
            check(Math.abs(frames - display[1]) <= 2, "a display refreshing every " + display[0] + " ns drew "
                    + frames + " frames in ten seconds, not " + display[1]);
            if (display[0] == 16_666_667L || display[0] == 20_000_000L) {
                check(waited[0] == 0, "a display at the game's rate waited " + waited[0] + " ns");
            }
        }
        FramePacer pacer = new FramePacer(PimRenderer.FRAME_NANOS);
        pacer.delayBefore(0);
        check(pacer.delayBefore(5_000_000_000L) == 0, "a frame after a long stall starts at once");
        check(pacer.delayBefore(5_000_000_000L + 1_000_000L) > 10_000_000L, "and the next keeps the rate");
    }

    private static void onlyWebPagesOpen() {
        Object[][] cases = {
            {"https://play.example.com/store/apps/details?id=org.example.Pim", true},
            {"HTTP://Example.ORG/page", true},
            {"https://appinfo.example.org/more?q=Marbel", true},
            {"https://", false},
            {"javascript:alert(1)", false},
            {"file:///data/data/org.example.Pim/files/store", false},
            {"intent://scan/#Intent;scheme=zxing;end", false},
            {"market://details?id=x", false},
            {"https://exa mple.org/", false},
            {"", false},
            {null, false},
        };
        for (Object[] c : cases) {
            check(WebAddress.isWebPage((String) c[0]) == (Boolean) c[1], "address " + c[0]);
        }
    }

    /** A packed tree: path to contents; folders are the paths' prefixes. */
    private static final class FakeSource implements AssetInstaller.Source {
        final Map<String, String> files = new TreeMap<>();
        String failOn;
        int opened;

        @Override
        public String[] list(String path) {
            String prefix = path.isEmpty() ? "" : path + "/";
            List<String> names = new ArrayList<>();
            for (String file : files.keySet()) {
                if (file.startsWith(prefix)) {
                    String name = file.substring(prefix.length()).split("/")[0];
                    if (!names.contains(name)) {
                        names.add(name);
                    }
                }
            }
            return names.toArray(new String[0]);
        }

        @Override
        public InputStream open(String path) throws IOException {
            if (path.equals(failOn)) {
                throw new IOException("no space left");
            }
            opened++;
            return new ByteArrayInputStream(files.get(path).getBytes(StandardCharsets.UTF_8));
        }
    }

    private static String read(File file) throws IOException {
        try (InputStream in = new FileInputStream(file)) {
            byte[] bytes = new byte[(int) file.length()];
            int length = 0;
            while (length < bytes.length) {
                length += in.read(bytes, length, bytes.length - length);
            }
            return new String(bytes, StandardCharsets.UTF_8);
        }
    }

    private static void assetsUnpackWholeOrNotAtAll() throws IOException {
        File dir = java.nio.file.Files.createTempDirectory("pim-assets-test").toFile();
        File target = new File(dir, "pim-assets");
        FakeSource source = new FakeSource();
        source.files.put("pim/STAGE.plist", "rooms v1");
        source.files.put("pim/iphonehd/main_gameimage.plist", "sheet v1");
        source.files.put("pim/old.mp3", "gone in v2");
        source.files.put("other/ignored.txt", "not the game's");

        AssetInstaller.install(source, "pim", target, "1/100");
        check(read(new File(target, "STAGE.plist")).equals("rooms v1")
                && read(new File(target, "iphonehd/main_gameimage.plist")).equals("sheet v1")
                && !new File(target, "ignored.txt").exists(), "the game's tree is unpacked as packed");

        source.opened = 0;
        AssetInstaller.install(source, "pim", target, "1/100");
        check(source.opened == 0, "the same build does not unpack again");

        source.files.remove("pim/old.mp3");
        source.files.put("pim/STAGE.plist", "rooms v2");
        source.failOn = "pim/iphonehd/main_gameimage.plist";
        boolean threw = false;
        try {
            AssetInstaller.install(source, "pim", target, "2/200");
        } catch (IOException e) {
            threw = true;
        }
        check(threw, "a failed unpack is reported");
        check(read(new File(target, "STAGE.plist")).equals("rooms v1")
                && read(new File(target, AssetInstaller.STAMP_FILE)).equals("1/100"),
                "a failed unpack leaves the previous whole install");

        source.failOn = null;
        AssetInstaller.install(source, "pim", target, "2/200");
        check(read(new File(target, "STAGE.plist")).equals("rooms v2") && !new File(target, "old.mp3").exists()
                && dir.list().length == 1, "an update replaces the files, leaving nothing stale beside them");

        threw = false;
        try {
            AssetInstaller.install(source, "missing", new File(dir, "empty"), "1/1");
        } catch (IOException e) {
            threw = true;
        }
        check(threw && !new File(dir, "empty").exists(), "a package without the game's files is no install");
    }
}
