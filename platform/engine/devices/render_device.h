// Drawing, as a backend provides it: textures by handle and frames of quads.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/core/base.h"
#include "platform/engine/core/image.h"
#include "platform/engine/core/quad.h"

namespace eng {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual TextureHandle createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureHandle t) = 0;
    // Draws the quads in order over a cleared (black) target and presents.
    virtual void drawFrame(const std::vector<Quad>& quads, const FrameClip& clip) = 0;
    void drawFrame(const std::vector<Quad>& quads) { drawFrame(quads, FrameClip{}); }
    // The last drawn frame, at the target's pixel size. A device may draw the
    // quads again: call it right after drawFrame, while they are still alive.
    virtual std::optional<Image> readPixels() = 0;
    virtual Size targetSize() const = 0;
    // Takes turned quads (QuadForm::Turned) and works out their corners itself.
    virtual bool turnsQuads() const { return false; }
};

}  // namespace eng
