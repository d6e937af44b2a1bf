// The loading screen: a bar that fills in about ten seconds while a label
// counts and three dots blink, then the scene that levelNo names.
#pragma once

#include <string>

#include "platform/engine/engine.h"

class LoadingScreen : public eng::Layer {
public:
    static LoadingScreen* create();
    static eng::Scene* createScene();
    bool init() override;
    const char* className() const override { return "LoadingScreen"; }
    void describeFields(eng::FieldSink& sink) const override;

    // Every 0.1 s: raise the bar by one and show its previous value.
    void loadingProcess(float elapsed);
    // Once, after the bar is full: open the scene levelNo names.
    void replaceScreen(float elapsed);

private:
    void buildNodes();
    void startBlinking();
    void registerTouches();
    eng::Sprite* scaledSprite(const std::string& name, const char* file, float x, float y);

    float scaleFactorX = 0;
    float scaleFactorY = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* portraitSprite = nullptr;
    eng::Sprite* loadingDots[3] = {};
    eng::Sprite* barFrame = nullptr;
    eng::ProgressBar* progressBar = nullptr;
    int percentValue = 0;
    eng::Label* percentLabel = nullptr;
};
