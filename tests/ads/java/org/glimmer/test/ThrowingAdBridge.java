package org.glimmer.test;

// An ad class whose every method throws, as a broken ad SDK might.
public final class ThrowingAdBridge {
    public static int calls = 0;

    private ThrowingAdBridge() {}

    public static void showBanner(int position) {
        ++calls;
        throw new IllegalStateException("banner " + position);
    }

    public static void hideBanner() {
        ++calls;
        throw new IllegalStateException("hide");
    }

    public static void showAdMobInterstitial() {
        ++calls;
        throw new IllegalStateException("admob");
    }

    public static void showChartboostInterstitial() {
        ++calls;
        throw new IllegalStateException("chartboost");
    }
}
