#include "platform/engine/graph/layer.h"

#include "platform/engine/graph/tree_state.h"

namespace eng {

Layer::Layer() { setContentSize(detail::treeServices().stage.getDesignSize()); }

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
    setContentSize(detail::treeServices().stage.getDesignSize());
    return true;
}

}  // namespace eng
