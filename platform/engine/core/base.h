// Basic value types and reference counting shared by the whole engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    friend constexpr bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
};

// Axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching edges count as intersecting.
    bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// Intrusive reference count. Objects made by a create() factory start with one
// reference owned by the autorelease pool, which drops it at the end of the
// frame; whoever keeps the object (a parent node, a running action) retains it.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    int referenceCount() const { return refs_; }

    // Shared flag that turns false when this object is destroyed (see Weak).
    const std::shared_ptr<bool>& aliveToken() const { return alive_; }

private:
    int refs_ = 1;
    std::shared_ptr<bool> alive_;
};

// Holds a reference for a scope, and lets go of it however the scope is left:
// a callback run under it may end a strict-assets run by throwing.
class ScopedRetain {
public:
    explicit ScopedRetain(Ref* ref) : ref_(ref) { ref_->retain(); }
    ~ScopedRetain() { ref_->release(); }
    ScopedRetain(const ScopedRetain&) = delete;
    ScopedRetain& operator=(const ScopedRetain&) = delete;

private:
    Ref* ref_;
};

// Drains every object handed to autorelease() since the last drain.
class AutoreleasePool {
public:
    void add(Ref* r);
    void drain();
    size_t pending() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

namespace detail {
// The current engine's pool, which autorelease() hands objects to.
AutoreleasePool& autoreleasePool();
}  // namespace detail

// A pointer that reads as null once its object is gone. Scenes keep emitters
// this way, since a finished emitter removes and frees itself.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) { reset(p); }  // NOLINT: implicit by design, like a raw pointer
    Weak& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        alive_ = p ? p->aliveToken() : nullptr;
    }
    T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace eng
