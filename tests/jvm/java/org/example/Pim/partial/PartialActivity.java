package org.example.Pim.partial;

/** A host activity that lacks the leaderboard's score method, as an older host might. */
public final class PartialActivity {
    public static int leaderBoardCalls = 0;

    private PartialActivity() {}

    public static void rankingLeaderBoard() { leaderBoardCalls++; }
}
