/** The test's view into the loaded game (libtortivo_jni_probe, linked against the game). */
final class Probe {
    private Probe() {}

    /** Whether the library's host backend finds the static method on the host activity. */
    static native boolean hostHasMethod(String name, String signature);

    /**
     * Runs one host call through the game's host facade `times` times on the game's own
     * thread, a native thread the JVM did not start, and gives the last answer as
     * {found, boolValue, stringValue}.
     */
    static native String[] hostCall(String name, String signature, String[] args, int times);
}
