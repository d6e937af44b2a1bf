#include "platform/engine/graph/layer.h"

#include "platform/engine/engine_context.h"

namespace eng {

Layer::Layer() { setContentSize(eng::director().getDesignSize()); }

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(eng::director().getDesignSize());
    return true;
}

}  // namespace eng
