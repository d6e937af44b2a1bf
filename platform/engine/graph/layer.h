// A full-screen layer: the base of every scene class of the game.
#pragma once

#include "platform/engine/graph/node.h"

namespace eng {

class FieldSink;

class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "layer"; }
    // The layer's initialisation; game scenes override and call the base first.
    virtual bool init();
    // The scene class name shown as "scene" in the state dump.
    virtual const char* className() const { return "Layer"; }
    // Integer and boolean state fields for the dump.
    virtual void describeFields(FieldSink&) const {}
    // Called just before another scene replaces this layer's scene.
    virtual void willLeave() {}

protected:
    Layer();
};

}  // namespace eng
