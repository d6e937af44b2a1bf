// A row of the spa's tool table, and what its columns point at: the looping
// sound a tool holds and the washing set of each of the phases 1 to 4.
#pragma once

#include "platform/engine/engine.h"

class spa_view;

namespace spa {

// A looping tool sound: the effect id while it plays, and whether it plays.
struct LoopSound {
    unsigned id = 0;
    int playing = 0;
};

// What each of the washing phases 1 to 4 keeps: its shower and the
// shower's water, its desk towel and the big towel that follows the
// finger, the loops of its lathering tool and of its shower, whether the
// lathering tool has touched the face, and whether "Towel (4).mp3" has
// sounded for its rinsed mask.
struct Wash {
    eng::Sprite* shower = nullptr;
    eng::Sprite* deskTowel = nullptr;
    eng::Sprite* bigTowel = nullptr;
    eng::Weak<eng::ParticleSystem> spray;
    LoopSound latherLoop{};
    LoopSound showerLoop{};
    int applied = 0;
    int chimed = 0;
};

// Where a table finds one of the scene's sprites.
using SpriteSlot = eng::Sprite*& (*)(spa_view&);

struct ToolRule;
using Effect = void (spa_view::*)(const ToolRule&, eng::Vec2);

// One row of the tool table (tools 1 to 16): how the tool is picked up,
// what it does on each move and how it is put down. A row names only the
// columns its effect reads.
struct ToolRule {
    int phase = 0;
    SpriteSlot hit = nullptr;   // picked by a touch inside it
    SpriteSlot held = nullptr;  // raised, follows the finger, put back on release
    Effect effect = nullptr;    // what each move does
    bool setsPhase = true;      // each move writes its phase (all but the soap)
    bool towel = false;         // grabs `held` to the finger; it falls off-screen on release
    bool closesEyes = false;    // the eyes close as soon as it is picked up
    eng::Vec2 home{};           // where it slides back to
    // Its washing phase's loop, or null; with it, the loop's sound.
    LoopSound Wash::*loop = nullptr;
    const char* sound = nullptr;
    eng::Vec2 heldOffset{};           // `held` stands this far from the finger
    bool water = false;               // its washing phase's shower water follows too
    eng::Vec2 waterOffset{};          //   this far from the finger
    bool raisesWater = false;         //   lifted above everything on each move
    bool chimesAfterWetting = false;  // the rinse chime waits until the drops are wet
    SpriteSlot target = nullptr;      // the eye mask's drop zone
    void (spa_view::*putOn)() = nullptr;
    SpriteSlot tip = nullptr;  // the hit marker that follows the tool
    eng::Vec2 tipOffset{};
    const char* startSound = nullptr;  // played once per scene, flagged in `started`
    int spa_view::*started = nullptr;
};

}  // namespace spa
