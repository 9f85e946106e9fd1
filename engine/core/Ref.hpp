#pragma once
// Intrusive reference counting. A node made by create() starts with one reference owned by
// the autorelease pool, which drops it at the end of the frame: whoever wants it longer
// (a parent, a Ptr) retains it. Freeing is therefore never immediate inside a call-back.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    // Drops one reference; deletes the object when it was the last.
    void release();
    // Hands one reference to the current autorelease pool (dropped at the end of the frame).
    Ref* autorelease();
    unsigned referenceCount() const { return refCount_; }

private:
    unsigned refCount_ = 1;
};

// Holds references handed over by autorelease() until drain(); the frame loop drains it after
// every frame. Draining may release objects that add more to the pool: those wait for the next drain.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning smart pointer over Ref (retain on copy, release on destruction).
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) : Ptr(o.get()) {}  // NOLINT
    ~Ptr() { if (p_) p_->release(); }
    Ptr& operator=(Ptr o) noexcept { std::swap(p_, o.p_); return *this; }

    // Takes over a reference the caller already owns (no extra retain).
    static Ptr adopt(T* p) { Ptr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ptr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// The create() convention of every engine and game class: allocate without throwing, run
// init(), hand the object to the autorelease pool; null when allocation or init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (!obj) return nullptr;
    if (!obj->init(std::forward<Args>(args)...)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

}  // namespace engine
