// The tool in the hand: the eyes it closes, its looping sound, and putting it
// down again.
#include "game/globals.h"
#include "platform/engine/engine_context.h"
#include "scenes/spa/spa_view.h"

namespace spa {

eng::FiniteTimeAction* easedMove(eng::Vec2 to) {
    return eng::EaseSineIn::create(eng::MoveTo::create(1.0f, to));
}

}  // namespace spa

void spa_view::openEyes() {
    eyesOpen->setVisible(true);
    eyesClosed->setVisible(false);
}

void spa_view::closeEyes() {
    eyesOpen->setVisible(false);
    eyesClosed->setVisible(true);
}

bool spa_view::holdsTool() const { return activeTool >= 1 && activeTool <= kToolCount; }

// A phase step while a tool is held: the tool's loop stops and the eyes open,
// and the swap's own move takes the tool off the desk. A towel drops as on
// release, since no swap moves the big towels.
void spa_view::takeHeldToolAway() {
    if (!holdsTool()) return;
    if (toolRule(activeTool).towel) {
        releaseTool(activeTool);
    } else {
        letGo(activeTool);
    }
}

void spa_view::releaseTool(int tool) {
    const ToolRule& rule = toolRule(tool);
    eng::Sprite* held = rule.held(*this);
    if (rule.towel) {
        held->runAction(spa::easedMove({held->getPositionX(), at(0, spa::kFallenY).y}));
    } else {
        held->runAction(spa::easedMove(at(rule.home.x, rule.home.y)));
    }
    letGo(tool);
}

// The water parks, the loop stops, nothing is held and the eyes open.
void spa_view::letGo(int tool) {
    const ToolRule& rule = toolRule(tool);
    if (rule.water) {
        if (eng::ParticleSystem* spray = washOf(rule).spray.get())
            spray->setPosition(activity::kParkedEmitters);
    }
    if (rule.loop) stopLoop(washOf(rule).*rule.loop);
    activeTool = 0;
    activeTouch = -1;
    openEyes();
}

// A tool still held when the scene is replaced (toolbar or forward button
// pressed by another finger) would otherwise loop on in the next scene.
void spa_view::onExit() {
    eng::Layer::onExit();
    stopAllLoops();
}

void spa_view::soundSwitched() {
    if (MUSIC != 1) stopAllLoops();
}

void spa_view::stopAllLoops() {
    for (Wash& wash : washes) {
        stopLoop(wash.latherLoop);
        stopLoop(wash.showerLoop);
    }
}

// The shower, the towels and the loops of washing phase N are the Nth set.
spa_view::Wash& spa_view::washOf(const ToolRule& rule) { return washes[rule.phase - 1]; }

void spa_view::startLoop(LoopSound& slot, const char* file) {
    if (MUSIC != 1 || slot.playing != 0) return;
    slot.playing = 1;
    slot.id = eng::audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

void spa_view::stopLoop(LoopSound& slot) {
    if (slot.playing != 1) return;
    slot.playing = 0;
    eng::audio().stopEffect(slot.id);
}
