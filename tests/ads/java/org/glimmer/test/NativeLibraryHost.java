package org.glimmer.test;

// Loads a native library the way an app's activity does: from a class of the
// app, so the library belongs to the app's class loader.
public final class NativeLibraryHost {
    private NativeLibraryHost() {}

    public static void load(String path) {
        System.load(path);
    }
}
