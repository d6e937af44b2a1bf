// The root of what the director shows, with the game layer as its first layer.
#pragma once

#include "platform/engine/graph/layer.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    const char* typeName() const override { return "scene"; }
    // The first child that is a Layer (the scene's game layer), or null.
    Layer* gameLayer() const;

protected:
    Scene();
};

}  // namespace eng
