package com.quorvane;

import java.util.ArrayList;
import java.util.HashMap;

// A stand-in of the game's bridge class for the test of the JNI side: every call of the
// protocol as an instance method, one state shared by all instances, answers the test sets,
// and a log that markd appends to and logtail returns.
public class TapBridge {
    private static final ArrayList<String> LOG = new ArrayList<>();
    private static final ArrayList<String> CALLS = new ArrayList<>();
    private static final HashMap<String, String> ANSWERS = new HashMap<>();
    private static final String THROW = "!throw";

    public TapBridge() {}

    // ---- for the test ----
    public void script(String method, String answer) { synchronized (ANSWERS) { ANSWERS.put(method, answer); } }
    public String calls() { synchronized (CALLS) { return String.join("\n", CALLS); } }
    public void forget() { synchronized (CALLS) { CALLS.clear(); } }
    public String echo(String s) { return s; }
    public int length(String s) { return s.length(); }
    public String boom() { throw new IllegalStateException("boom"); }

    private static String call(String method, Object... args) {
        StringBuilder b = new StringBuilder(method);
        for (Object a : args) b.append('|').append(a);
        synchronized (CALLS) { CALLS.add(b.toString()); }
        String answer;
        synchronized (ANSWERS) { answer = ANSWERS.getOrDefault(method, ""); }
        if (THROW.equals(answer)) throw new IllegalStateException(method + " failed");
        return answer;
    }
    private static int number(String method, Object... args) {
        String a = call(method, args);
        try { return Integer.parseInt(a.trim()); } catch (NumberFormatException e) { return 0; }
    }

    // ---- the protocol ----
    public void csinit() { call("csinit"); }
    public String lgstate() { return call("lgstate"); }
    public void lglogin() { call("lglogin"); }
    public void csupload(String uuid, String name, String summary, String extra, int playtime, String path, String cover) {
        call("csupload", uuid, name, summary, extra, playtime, path, cover);
    }
    public void csliststart() { call("csliststart"); }
    public String cslist() { return call("cslist"); }
    public void csdownload(String uuid, String fileId, String path) { call("csdownload", uuid, fileId, path); }
    public void csdelete(String uuid) { call("csdelete", uuid); }
    public void csretry() { call("csretry"); }
    public String csstate() { return call("csstate"); }
    public String csuuid() { return call("csuuid"); }
    public String logtail() {
        call("logtail");
        synchronized (LOG) { return String.join("\n", LOG); }
    }
    public String logcat() { return call("logcat"); }
    public void markd(String text) {
        call("markd", text);
        synchronized (LOG) { LOG.add(text); }
    }
    public void sdkinit() { call("sdkinit"); }
    public String poll() { return call("poll"); }
    public int startgate(String uid) { return number("startgate", uid); }
    public int playable() { return number("playable"); }
    public String diag() { return call("diag"); }
    public void reinit() { call("reinit"); }
    public void checkupdate() { call("checkupdate"); }
}
