// What the platform tells the application: launch, background, foreground. Every
// host (headless runner, desktop window, browser) goes through these, so all
// record the same "app" events and call GameApp the same way.
#pragma once

namespace hosts {

// The start-up entry, the context attributes, then launching finished.
// Returns what applicationDidFinishLaunching returned.
bool launchApplication();
// Cancels every touch still held (through the normal input path, so the scenes'
// cancel handling runs), then records the event and tells the application.
void enterBackground();
// Records the event and tells the application.
void enterForeground();
// Deletes the application object a launch created (tests and process end).
void destroyApplication();

}  // namespace hosts
