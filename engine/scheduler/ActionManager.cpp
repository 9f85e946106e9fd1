/*
 * Keeps one entry per target, holding its actions in slots, and steps them in order. entries_ owns
 * the entries and index_ finds them by node, so both must change together. Stopping or handing
 * over an action only marks its slot as removed; compact erases marked slots, at once outside a
 * pass or at the end of update during one. The frame counter, compared with each slot's bornFrame,
 * decides whether an action is due yet.
 */
#include "engine/scheduler/ActionManager.hpp"

#include <algorithm>

#include "engine/scheduler/Action.hpp"

namespace engine {

ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, Ref* holder, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->holder = holder;
        // Only a new entry takes the paused argument; an existing one keeps the state it has.
        e->paused = paused;
        index_[target] = e;
    }
    // Removed slots don't count, so an action stopped earlier in this pass can be run again and
    // gets a second slot.
    for (const Slot& s : e->slots)
        if (!s.removed && s.action.get() == action) return;
    Slot slot;
    slot.action = action;
    // An action run in frame 7 is skipped while frame_ is 7 and first stepped in frame 8.
    slot.bornFrame = frame_;
    e->slots.push_back(std::move(slot));
    // Comes last, when the slot is already stored, so start may call back into the manager without
    // this method using a stale reference.
    action->start(target);
}

void ActionManager::stopSlot(Slot& slot) {
    if (slot.removed) return;
    // Marked before stop is called, so a nested request for the same slot returns at once and stop
    // runs once per slot.
    slot.removed = true;
    slot.action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries_) {
        if (e->dead) continue;
        for (Slot& s : e->slots)
            if (!s.removed && s.action.get() == action) stopSlot(s);
    }
    // While update runs, erasing here would shift the indices it is using, so the marked slots
    // wait for its own compact.
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // stop() of one action never adds or removes slots, so the loop may hold references.
    for (Slot& s : e->slots) stopSlot(s);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Slot& s : e->slots) {
        if (!s.removed && s.action->getTag() == tag) {
            stopSlot(s);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::handOver(const Node* target, ActionManager& to) {
    Entry* e = find(target);
    if (!e || &to == this) return;
    for (Slot& s : e->slots) {
        if (s.removed) continue;
        Entry* there = to.find(target);
        if (!there) {
            to.entries_.push_back(std::make_unique<Entry>());
            there = to.entries_.back().get();
            there->target = e->target;
            there->holder = e->holder;
            // The pause state travels along only when the other manager has no entry for the
            // target yet.
            there->paused = e->paused;
            to.index_[target] = there;
        }
        Slot moved;
        moved.action = s.action;
        // Run during this frame: waits for the next one there too; otherwise due at once.
        const bool runThisFrame = s.bornFrame >= frame_;
        // With frame_ 10 here and 4 there, an action born in 10 gets 4 and waits for frame 5,
        // while one born in 8 gets 3 and is due in frame 4. At frame 0 the subtraction would wrap
        // to a huge unsigned number and the action would never come due.
        moved.bornFrame = runThisFrame || to.frame_ == 0 ? to.frame_ : to.frame_ - 1;
        there->slots.push_back(std::move(moved));
        s.removed = true;  // not stopped: it goes on there
    }
    if (!updating_) compact();
}

void ActionManager::forgetTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Slot& s : e->slots) {
        s.removed = true;
        s.action->detach();
    }
    e->dead = true;
    // Erased at once, even during a pass, so a new node created at the same address gets an entry
    // of its own.
    index_.erase(target);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : entries_) {
        if (e->dead) continue;
        for (Slot& s : e->slots) stopSlot(s);
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (!s.removed && !s.action->isDone() && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(std::count_if(e->slots.begin(), e->slots.end(), [](const Slot& s) {
        return !s.removed && !s.action->isDone();
    }));
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const {
    std::vector<Action*> out;
    if (const Entry* e = find(target))
        for (const Slot& s : e->slots)
            if (!s.removed && !s.action->isDone()) out.push_back(s.action.get());
    return out;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::beginFrame() {
    ++frame_;
    frameBegun_ = true;
}

void ActionManager::update(float dt) {
    if (updating_) return;  // never nested
    // Without a beginFrame call since the last update, actions run between the two updates become
    // due in this one.
    if (!frameBegun_) beginFrame();
    updating_ = true;
    // Entries and slots are only appended during the pass, never erased, so indices stay
    // valid; the entries that exist now are the ones stepped.
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->paused) continue;
        // The node must outlive its own actions' call-backs, whatever they release.
        Ptr<Ref> keepTarget(e->holder);
        // The size is read again each round because call-backs may append slots; the bornFrame
        // test then skips those.
        for (std::size_t j = 0; j < e->slots.size(); ++j) {
            if (e->dead || e->paused) break;
            if (e->slots[j].removed || e->slots[j].bornFrame >= frame_) continue;
            // Holds the action through its own step, and the slot is looked up by index again
            // afterwards, since an append may have moved the vector's storage.
            Ptr<Action> action = e->slots[j].action;
            action->step(dt);
            // A slot removed during the step was already stopped, detached or handed over, so it
            // must not be stopped here.
            if (!e->slots[j].removed && action->isDone()) stopSlot(e->slots[j]);
        }
    }
    // Cleared before compact, so that removals triggered by the releases there compact for
    // themselves.
    updating_ = false;
    frameBegun_ = false;
    compact();
}

void ActionManager::compact() {
    // Released actions may release nodes (a call-back holding one), whose destruction comes
    // back here: the lists are made consistent first and the actions let go of last.
    std::vector<Ptr<Action>> released;
    for (auto& e : entries_) {
        auto& slots = e->slots;
        for (Slot& s : slots)
            if (s.removed) released.push_back(std::move(s.action));
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }), slots.end());
    }
    std::vector<std::unique_ptr<Entry>> keep;
    keep.reserve(entries_.size());
    for (auto& e : entries_) {
        // Its index_ key went in forgetTarget; erasing it here could hit a newer entry for the
        // same address.
        if (e->dead) continue;
        if (e->slots.empty()) {
            // The pause state goes with the entry; the next addAction for this target sets it
            // anew.
            index_.erase(e->target);
            continue;
        }
        keep.push_back(std::move(e));
    }
    entries_ = std::move(keep);
    released.clear();
}

}  // namespace engine
