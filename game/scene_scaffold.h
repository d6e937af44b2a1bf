// The two factories every scene class offers: create() and createScene().
#pragma once

#include <cstring>
#include <new>

#include "platform/engine/engine.h"

namespace game {

// Allocates without throwing, zero-fills, constructs and initialises a layer;
// hands it to the autorelease pool, or deletes it and returns null when its
// initialisation fails.
template <class T>
T* createLayer() {
    void* memory = ::operator new(sizeof(T), std::nothrow);
    if (!memory) return nullptr;
    std::memset(memory, 0, sizeof(T));
    T* layer = new (memory) T();
    bool built = false;
    try {
        built = layer->init();
    } catch (...) {
        // An asset error under strict assets ends the run; the half-built layer goes.
        delete layer;
        throw;
    }
    if (!built) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A new engine scene holding one new layer of class T.
template <class T>
eng::Scene* createSceneWith() {
    eng::Scene* scene = eng::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}

// Design point (x, y) through the visible size, as every scene places nodes.
inline eng::Vec2 designPoint(eng::Size visible, float x, float y) {
    return {visible.width / 768.0f * x, visible.height / 1024.0f * y};
}

}  // namespace game
