/**
 * The tests' hands and eyes inside the loaded game (libtortivo_jni_probe, linked against the
 * game's library so that it shares its state). Everything runs between the frames the stand-in
 * activity drives, as the game's main thread.
 */
final class Probe {
    private Probe() {}

    /** Whether the library's host backend finds the static method on the host activity. */
    static native boolean hostHasMethod(String name, String signature);

    /**
     * Runs one host call through the engine's host facade `times` times in a row and gives the
     * last answer as {found, boolValue, stringValue}.
     */
    static native String[] hostCall(String name, String signature, String[] args, int times);

    /**
     * Runs one of the game's own ways to the host (NativeBridge and AdNetwork calls by name) and
     * gives its answer: "true"/"false" for isInternetConnected, "" for the others, null for a
     * name it does not know.
     */
    static native String game(String call, String argument);

    /** A stored value as text ("bool", "int" or "float"), or null when the key is not stored. */
    static native String stored(String type, String key);

    /**
     * A reading of the game as text, null when there is none: "musicVolume", "effectsVolume",
     * "sceneScaleY" (the running scene's), "epochSeconds" (the game's clock), "gameTime",
     * "screen" (the running screen's type); of the node called NAME: "visible:NAME",
     * "opacity:NAME", "actions:NAME" (how many run), "scale:NAME" (x), "viewPoint:NAME" (its
     * centre in surface pixels, "x y"), "viewPoint:NAME:X,Y" (a point of its own space);
     * "framePixel:X,Y" (the engine's last frame there, premultiplied 0xAARRGGBB in decimal).
     */
    static native String read(String what);
}
