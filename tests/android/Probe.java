/**
 * The test's hands and eyes inside the loaded game (libtortivo_jni_probe, linked against the
 * game's library so that it shares its state). Everything that touches the game runs on the
 * game's main thread, the library's frame loop, and waits for it.
 */
final class Probe {
    private Probe() {}

    /** Starts the library's frame loop on a view of width x height pixels; false when it cannot. */
    static native boolean startGame(int width, int height, String writableDir, String assetsDir);

    /** Stops the frame loop and waits for its thread. */
    static native void stopGame();

    /** Waits until the loop has run that many more frames; false when it stopped first. */
    static native boolean waitFrames(int frames);

    /** Waits until the main thread has run everything posted to it before this call. */
    static native boolean sync();

    /** Whether the library's host backend finds the static method on the host activity. */
    static native boolean hostHasMethod(String name, String signature);

    /**
     * Runs one host call through the engine's host facade `times` times in a row on the main
     * thread and gives the last answer as {found, boolValue, stringValue}.
     */
    static native String[] hostCall(String name, String signature, String[] args, int times);

    /**
     * Runs one of the game's own ways to the host on the main thread (NativeBridge and AdNetwork
     * calls by name) and gives its answer: "true"/"false" for isInternetConnected, "" for the
     * others, null for a name it does not know.
     */
    static native String game(String call, String argument);

    /** A stored value as text ("bool", "int" or "float"), or null when the key is not stored. */
    static native String stored(String type, String key);

    /** "musicVolume", "effectsVolume", "sceneScaleY" (the running scene's), or "epochSeconds" (the game's clock). */
    static native String read(String what);
}
