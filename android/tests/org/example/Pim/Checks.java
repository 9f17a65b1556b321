package org.example.Pim;

/** The tests' tally: each failed check is printed, and the summary line ends the run. */
final class Checks {
    private static int passed;
    private static int failed;

    private Checks() {}

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    /** Prints "NAME: N passed, N failed" and exits, non-zero when any check failed. */
    static void finish(String name) {
        System.out.println(name + ": " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
