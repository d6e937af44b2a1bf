// Process-wide game state. Plain integers on the engine's one thread; never
// saved, never reset: a new process starts from the initial values.
#pragma once

#include <cstdint>

extern int32_t MUSIC;      // 1 sound on, 0 off
extern int32_t levelNo;    // what the loading screen opens: 0 title, 1 makeup, 2 dress-up
extern int32_t FLAG_EYES;  // last choices in the makeup scene, 0 = none yet
extern int32_t FLAG_EYELINER;
extern int32_t FLAG_EYEBROW;
extern int32_t FLAG_BLUSH;
extern int32_t FLAG_LIPS;
extern int32_t FLAG_EYESHADOW;
extern int32_t FLAG_HAIR;
extern int32_t FLAG_EARING;

namespace game {

struct GlobalRef {
    const char* name;
    int32_t* value;
};

// Every global in dump order: MUSIC, levelNo, then the FLAG_ family.
const GlobalRef* globalsBegin();
const GlobalRef* globalsEnd();
// Null if there is no global of that name.
int32_t* findGlobal(const char* name);
// Back to the values a new process has (tests that run several launches).
void resetGlobals();

}  // namespace game
