// A device a backend lends the engine says so before it goes, so that the
// engine's work with it on other threads stops first and nothing keeps
// pointing at it.
#pragma once

#include <functional>
#include <utility>

namespace eng {

class LentDevice {
public:
    // What to do when the device goes; one holder at a time (null: nothing).
    void setOnGoing(std::function<void()> onGoing) { onGoing_ = std::move(onGoing); }

protected:
    LentDevice() = default;
    LentDevice(const LentDevice&) = delete;
    LentDevice& operator=(const LentDevice&) = delete;
    ~LentDevice() = default;
    // First thing in a backend's destructor, while the device still works.
    void going() {
        if (auto onGoing = std::exchange(onGoing_, nullptr)) onGoing();
    }

private:
    std::function<void()> onGoing_;
};

// Moves a holder's hold from the device in `held` to `next` (either may be
// null): the old one no longer tells it anything, and `whenGone` runs if the
// new one goes while held.
template <class Device>
void holdLent(Device*& held, Device* next, std::function<void()> whenGone) {
    if (held) held->setOnGoing(nullptr);
    held = next;
    if (held) held->setOnGoing(std::move(whenGone));
}

}  // namespace eng
