package org.example.Pim;

import android.media.AudioFormat;
import android.media.AudioManager;
import android.media.AudioTrack;
import android.util.Log;

/**
 * Plays the game's sound: a thread of its own pulls the library's mixed blocks (44.1 kHz, 16-bit,
 * stereo) and writes them to an AudioTrack. Started and stopped with the activity's resume and
 * pause; the track is given back on release.
 */
final class SoundOutput {
    private static final String TAG = "SoundOutput";
    static final int RATE = 44100;
    static final int CHANNELS = 2;
    /** Frames pulled at a time: 23 ms, so that a pause stops the thread within about that. */
    static final int BLOCK_FRAMES = 1024;

    /** Where the mixed blocks come from. */
    interface Source {
        /** Writes `frames` frames into the start of `buffer`; returns how many (0: none). */
        int fill(short[] buffer, int frames);
    }

    private final Source source;
    private AudioTrack track;
    private Thread thread;
    private volatile boolean playing;

    SoundOutput(Source source) {
        this.source = source;
    }

    /** Starts playing; nothing when already playing or when no track can be had (logged). */
    void start() {
        if (thread != null) {
            return;
        }
        if (track == null) {
            track = openTrack();
            if (track == null) {
                return;
            }
        }
        final AudioTrack playingTrack = track;
        playing = true;
        playingTrack.play();
        thread = new Thread(new Runnable() {
            @Override
            public void run() {
                pump(playingTrack);
            }
        }, "pim sound");
        thread.start();
    }

    /** Stops playing and waits for the thread; the track is kept for the next start. */
    void stop() {
        if (thread == null) {
            return;
        }
        playing = false;
        boolean interrupted = false;
        while (thread.isAlive()) {
            try {
                thread.join();
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        thread = null;
        track.pause();
        track.flush();
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    /** Stops and gives the track back. */
    void release() {
        stop();
        if (track != null) {
            track.release();
            track = null;
        }
    }

    private void pump(AudioTrack output) {
        android.os.Process.setThreadPriority(android.os.Process.THREAD_PRIORITY_AUDIO);
        short[] block = new short[BLOCK_FRAMES * CHANNELS];
        while (playing) {
            int frames = source.fill(block, BLOCK_FRAMES);
            if (frames <= 0) {
                java.util.Arrays.fill(block, (short) 0);
                frames = BLOCK_FRAMES;
            }
            int written = output.write(block, 0, frames * CHANNELS);
            if (written < 0) {
                Log.e(TAG, "the sound output failed (" + written + "); the game goes on silently");
                return;
            }
        }
    }

    private static AudioTrack openTrack() {
        int minimum = AudioTrack.getMinBufferSize(RATE, AudioFormat.CHANNEL_OUT_STEREO, AudioFormat.ENCODING_PCM_16BIT);
        if (minimum <= 0) {
            Log.e(TAG, "no sound output for 44.1 kHz 16-bit stereo (" + minimum + "); playing silently");
            return null;
        }
        int bytes = Math.max(minimum, 2 * BLOCK_FRAMES * CHANNELS * 2);
        AudioTrack made = new AudioTrack(AudioManager.STREAM_MUSIC, RATE, AudioFormat.CHANNEL_OUT_STEREO,
                AudioFormat.ENCODING_PCM_16BIT, bytes, AudioTrack.MODE_STREAM);
        if (made.getState() != AudioTrack.STATE_INITIALIZED) {
            Log.e(TAG, "the sound output could not be opened; playing silently");
            made.release();
            return null;
        }
        return made;
    }
}
