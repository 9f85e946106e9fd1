import java.util.ArrayList;
import java.util.List;

/** What the JVM tests share: checks that print one line each and count failures, and threads. */
class JvmChecks {
    private static int failures = 0;

    static void expect(boolean ok, String what) {
        if (!ok) ++failures;
        // A NUL in the output would cut the run's log short where RunJvm.cmake reads it.
        System.out.println((ok ? "ok: " : "FAILED: ") + what.replace("\0", "\\0"));
    }

    static void expectEquals(Object expected, Object actual, String what) {
        boolean ok = expected == null ? actual == null : expected.equals(actual);
        expect(ok, ok ? what : what + " (expected <" + expected + ">, got <" + actual + ">)");
    }

    static void expectNear(double expected, String actual, String what) {
        boolean ok = actual != null && Math.abs(Double.parseDouble(actual) - expected) < 1e-5;
        expect(ok, ok ? what : what + " (expected <" + expected + ">, got <" + actual + ">)");
    }

    /** The calls of one method among the activity's calls ("name(args)"). */
    static List<String> callsOf(List<String> calls, String name) {
        List<String> out = new ArrayList<>();
        for (String call : calls)
            if (call.startsWith(name + "(")) out.add(call);
        return out;
    }

    /** Runs the work on a thread of its own, as the host's UI thread would call natives. */
    static void onUiThread(Runnable work) {
        Thread ui = new Thread(work, "host-ui");
        ui.start();
        try {
            ui.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Ends the run: exit code 1 when a check failed. */
    static void finish(String what) {
        if (failures > 0) {
            System.out.println(failures + " check(s) FAILED");
            System.exit(1);
        }
        System.out.println("every check passed (" + what + ")");
    }
}
