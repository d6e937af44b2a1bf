#include "platform/engine/graph/scene.h"

#include "platform/engine/graph/tree_state.h"

namespace eng {

Scene::Scene() { setContentSize(detail::treeServices().stage.getDesignSize()); }

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Layer* Scene::gameLayer() const {
    for (Node* child : const_cast<Scene*>(this)->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    }
    return nullptr;
}

}  // namespace eng
