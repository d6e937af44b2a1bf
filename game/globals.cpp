/*
 * Defines the game's global integers and one table pairing each name with its variable's address;
 * lookup, iteration and reset all walk that table. A global without a row would be missed by
 * findGlobal and left unchanged by resetGlobals.
 */
#include "game/globals.h"

#include <cstring>
#include <iterator>

int32_t MUSIC = 1;
int32_t levelNo = 0;
int32_t FLAG_EYES = 0;
int32_t FLAG_EYELINER = 0;
int32_t FLAG_EYEBROW = 0;
int32_t FLAG_BLUSH = 0;
int32_t FLAG_LIPS = 0;
int32_t FLAG_EYESHADOW = 0;
int32_t FLAG_HAIR = 0;
int32_t FLAG_EARING = 0;

namespace game {
namespace {

const GlobalRef kGlobals[] = {
    {"MUSIC", &MUSIC},
    {"levelNo", &levelNo},
    {"FLAG_EYES", &FLAG_EYES},
    {"FLAG_EYELINER", &FLAG_EYELINER},
    {"FLAG_EYEBROW", &FLAG_EYEBROW},
    {"FLAG_BLUSH", &FLAG_BLUSH},
    {"FLAG_LIPS", &FLAG_LIPS},
    {"FLAG_EYESHADOW", &FLAG_EYESHADOW},
    {"FLAG_HAIR", &FLAG_HAIR},
    {"FLAG_EARING", &FLAG_EARING},
};

}  // namespace

const GlobalRef* globalsBegin() { return std::begin(kGlobals); }
const GlobalRef* globalsEnd() { return std::end(kGlobals); }

int32_t* findGlobal(const char* name) {
    for (const auto& g : kGlobals) {
        if (std::strcmp(g.name, name) == 0) return g.value;
    }
    return nullptr;
}

void resetGlobals() {
    for (const auto& g : kGlobals) *g.value = 0;
    // The loop has just zeroed MUSIC as well, so its starting value must be restored after it.
    MUSIC = 1;
}

}  // namespace game
