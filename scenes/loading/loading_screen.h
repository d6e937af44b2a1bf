#pragma once

#include "platform/engine/engine.h"

class LoadingScreen : public eng::Layer {
public:
    static LoadingScreen* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "LoadingScreen"; }
};
