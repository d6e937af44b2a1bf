#pragma once

#include "platform/engine/engine.h"

class MakeUpScene : public eng::Layer {
public:
    static MakeUpScene* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "MakeUpScene"; }
};
