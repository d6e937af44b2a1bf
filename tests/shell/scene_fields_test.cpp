// Every scene starts from its fields' own initial values: constructing one in
// memory full of junk gives the same state as constructing it in zeroed
// memory, so a zero start never hangs on the factory's fill.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <string>

#include "scenes/dressup/dressup_view.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/makeup/makeup_scene.h"
#include "scenes/spa/spa_view.h"
#include "scenes/title/hello_world_scene.h"

namespace {

struct Fields : eng::FieldSink {
    std::map<std::string, int> values;
    void field(const char* name, int value) override { values[name] = value; }
    void field(const char* name, bool value) override { values[name] = value ? 1 : 0; }
};

// Builds T (without initialising it) over memory filled with `fill`, reads
// what it reports and what `probe` reads of it, and destroys it again.
template <class T, class Probe>
std::map<std::string, int> constructedOver(unsigned char fill, Probe probe) {
    alignas(T) unsigned char memory[sizeof(T)];
    std::memset(memory, fill, sizeof(T));
    // Default-initialised, as a class with a constructor of its own would be:
    // "T()" would zero the object first and hide a field with no initial value.
    T* scene = new (memory) T;
    Fields fields;
    scene->describeFields(fields);
    probe(*scene, fields.values);
    scene->~T();
    return fields.values;
}

template <class T, class Probe>
void expectSameStartOverAnyMemory(Probe probe) {
    const auto zeroed = constructedOver<T>(0x00, probe);
    const auto junk = constructedOver<T>(0xA5, probe);
    EXPECT_EQ(zeroed, junk);
}

// Pointers the state dump does not show, read as 0 for null.
template <class... Fields>
auto nullChecks(Fields... fields) {
    return [=](const auto& scene, std::map<std::string, int>& out) {
        int i = 0;
        ((out["pointer " + std::to_string(i++)] = scene.*fields == nullptr ? 0 : 1), ...);
        out["touchListener"] = scene.touchListener == nullptr ? 0 : 1;
    };
}

TEST(SceneFields, TheSpaStartsFromItsOwnInitialValues) {
    expectSameStartOverAnyMemory<spa_view>(
        nullChecks(&spa_view::soap, &spa_view::faceArea, &spa_view::tweezerTip, &spa_view::forwardButton));
}

TEST(SceneFields, TheMakeupTableStartsFromItsOwnInitialValues) {
    expectSameStartOverAnyMemory<MakeUpScene>(
        nullChecks(&MakeUpScene::lipsBig, &MakeUpScene::toolLayer4, &MakeUpScene::brushTip));
}

TEST(SceneFields, TheDressUpRoomStartsFromItsOwnInitialValues) {
    expectSameStartOverAnyMemory<dressup_view>(
        nullChecks(&dressup_view::dressBig, &dressup_view::backButton));
}

TEST(SceneFields, TheLoadingAndTitleScreensStartFromTheirOwnInitialValues) {
    expectSameStartOverAnyMemory<LoadingScreen>([](const LoadingScreen&, std::map<std::string, int>&) {});
    expectSameStartOverAnyMemory<HelloWorldScene>([](const HelloWorldScene&, std::map<std::string, int>&) {});
}

}  // namespace
