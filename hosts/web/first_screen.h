// The warm-up of the game's first screen on the page, before its first frame.
#pragma once

#include <string>
#include <vector>

#include "hosts/web/web_backend.h"
#include "platform/engine/core/quad.h"

namespace webhost {

// The first screen's pictures (decoded by the page) trimmed, on the device and
// drawn once, its fonts read, its music judged and the package listing read, all before the
// first frame: the frame that launches the game then only builds the scene
// and draws it. Nothing of it shows: the canvas is cleared after.
//
// The work comes in steps, none longer than a frame of a slow tablet's
// (a picture's upload, the font, the listing, the draw, the wait for its
// pixels), so that the page can show a frame between them.
class FirstScreenWarmUp {
public:
    explicit FirstScreenWarmUp(Devices& devices);
    // Does the next step; false once there is none left.
    bool step();

private:
    void prepareFile(const std::string& file);
    void rehearseFrame();

    Devices& devices_;
    std::vector<std::string> files_;
    size_t next_ = 0;
    std::vector<eng::Quad> quads_;
    enum class Stage { Files, Package, Rehearse, Draw, Wait, Done } stage_ = Stage::Files;
};

// Every step at once.
void prepareFirstScreen(Devices& devices);

}  // namespace webhost
