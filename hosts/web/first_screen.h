// The warm-up of the game's first screen on the page, before its first frame.
#pragma once

#include "hosts/web/web_backend.h"

namespace webhost {

// The first screen's pictures (decoded by the page) trimmed, on the device and
// drawn once, its fonts read and the package listing read, all before the
// first frame: the frame that launches the game then only builds the scene
// and draws it. Nothing of it shows: the canvas is cleared after.
void prepareFirstScreen(Devices& devices);

}  // namespace webhost
