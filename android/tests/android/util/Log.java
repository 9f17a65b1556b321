package android.util;

import java.util.ArrayList;
import java.util.List;

/** The platform log for desktop runs of the app's classes: it keeps every line for the tests. */
public final class Log {
    public static final List<String> lines = new ArrayList<>();

    private Log() {}

    private static synchronized int keep(String priority, String tag, String message, Throwable error) {
        String line = priority + "/" + tag + ": " + message + (error != null ? " (" + error + ")" : "");
        lines.add(line);
        System.out.println("  log " + line);
        return 0;
    }

    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(lines);
        lines.clear();
        return taken;
    }

    public static int d(String tag, String message) { return keep("D", tag, message, null); }
    public static int i(String tag, String message) { return keep("I", tag, message, null); }
    public static int w(String tag, String message) { return keep("W", tag, message, null); }
    public static int w(String tag, String message, Throwable error) { return keep("W", tag, message, error); }
    public static int e(String tag, String message) { return keep("E", tag, message, null); }
    public static int e(String tag, String message, Throwable error) { return keep("E", tag, message, error); }
}
