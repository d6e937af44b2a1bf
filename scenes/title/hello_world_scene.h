#pragma once

#include "platform/engine/engine.h"

class HelloWorldScene : public eng::Layer {
public:
    static HelloWorldScene* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "HelloWorldScene"; }
};
