package org.glimmer.game;

// Test stand-in for the platform's ad class: remembers every call it gets.
public final class AdBridge {
    private static final StringBuilder calls = new StringBuilder();

    private AdBridge() {}

    public static void showBanner(int position) {
        calls.append("showBanner(").append(position).append(");");
    }

    public static void hideBanner() {
        calls.append("hideBanner();");
    }

    public static void showAdMobInterstitial() {
        calls.append("showAdMobInterstitial();");
    }

    public static void showChartboostInterstitial() {
        calls.append("showChartboostInterstitial();");
    }

    // Every call since the last take, in order, e.g. "showBanner(1);hideBanner();".
    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }
}
