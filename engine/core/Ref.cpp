/*
 * Drops references, either at once or when the pool drains.
 */
#include "engine/core/Ref.hpp"

namespace engine {

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Releasing can run destructors that add to objects_, so the loop walks a detached list.
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
}

}  // namespace engine
