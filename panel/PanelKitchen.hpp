#pragma once
// What the step panel needs of the kitchen it sits on. The kitchen builds the panel, so the
// panel knows its kitchen only through this: the kitchen (Tortivo) implements it, and the
// panel finds it as its parent.

#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class PanelKitchen {
public:
    // Next was pressed: the kitchen moves its cake on to the next stage.
    virtual void nextPressed() = 0;
    // The lock badges the rewarded video unlocks in the stage on show: the mould stage's
    // shapes, or the badged items of the decoration stage's open category; none elsewhere (nor
    // with no category open). Entries may be null where an item has no badge.
    virtual std::vector<engine::Sprite*> videoLockBadges() = 0;
    // What the kitchen shows only to guide the child (the pointing hand): left out of photos
    // and of the cakes kept for the gallery, which show the cake, not the help.
    virtual std::vector<engine::Node*> photoGuides() = 0;

protected:
    ~PanelKitchen() = default;
};
