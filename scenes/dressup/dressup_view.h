#pragma once

#include "platform/engine/engine.h"

class dressup_view : public eng::Layer {
public:
    static dressup_view* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "dressup_view"; }
};
