// What the platform tells the application: launch, background, foreground. The
// headless runner and the desktop window both go through these, so both record
// the same "app" events and call GameApp the same way.
#pragma once

namespace headless {

// The start-up entry, the context attributes, then launching finished.
// Returns what applicationDidFinishLaunching returned.
bool launchApplication();
// Records the event and tells the application.
void enterBackground();
void enterForeground();
// Deletes the application object a launch created (tests and process end).
void destroyApplication();

}  // namespace headless
