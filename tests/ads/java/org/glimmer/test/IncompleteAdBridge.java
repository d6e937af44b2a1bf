package org.glimmer.test;

// An ad class that lacks showChartboostInterstitial, takes a long in
// showBanner and has hideBanner as an instance method: of the four lookups only
// showAdMobInterstitial matches.
public final class IncompleteAdBridge {
    public static int bannerCalls = 0;
    public static int hideCalls = 0;
    public static int adMobCalls = 0;

    private IncompleteAdBridge() {}

    public static void showBanner(long position) {
        ++bannerCalls;
    }

    public void hideBanner() {
        ++hideCalls;
    }

    public static void showAdMobInterstitial() {
        ++adMobCalls;
    }
}
