/*
 * Counts references from one upward, deletes an object at zero, and lets a pool postpone a release
 * until it is drained.
 */
#include "platform/engine/core/base.h"

#include <cassert>

namespace eng {

Ref::Ref() : alive_(std::make_shared<bool>(true)) {}

Ref::~Ref() { *alive_ = false; }

void Ref::retain() {
    assert(refs_ > 0);
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    detail::autoreleasePool().add(this);
    return this;
}

void AutoreleasePool::add(Ref* r) {
    if (r) objects_.push_back(r);
}

void AutoreleasePool::drain() {
    // Destructors may autorelease more objects: drain until nothing is left.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Releasing may add to objects_, which would invalidate a loop running over it, so the
        // loop runs over a detached batch.
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

}  // namespace eng
