#pragma once

#include "platform/engine/engine.h"

class spa_view : public eng::Layer {
public:
    static spa_view* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "spa_view"; }
};
