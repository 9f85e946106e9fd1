#pragma once
// The autoplay's moves for each kitchen stage: what a child does when following the hand.
// They live beside the game hooks, not in the game, because they drive the game from outside
// with touches only (the game never depends on the front ends).

namespace platform {

class AutoplayPlayer;
class AutoplayRegistry;

// Stage 0 ("Tortivo/0"): from the mill door to the second spoonful, then Next.
void addMillStageMoves(AutoplayRegistry& registry);
// Stage 1 ("Tortivo/1"): chooses the autoplay's fruit on the strip, prepares it (wedges tapped
// into place, banana peeled), cuts it where the hand shows, carries the pieces into the bowl,
// then Next.
void addFruitStageMoves(AutoplayRegistry& registry);
// Stage 2 ("Tortivo/2"): carries each tool (with one egg or both, chosen at random) onto the rim
// where the hand shows, stirs with the blender until the batter is done, then Next.
void addBatterStageMoves(AutoplayRegistry& registry);
// Stage 3 ("Tortivo/3"): chooses the autoplay's shape on the strip — for a locked one it opens
// the unlock popup, presses Yes and waits for the video; with no video it presses No, says so
// in a warning line and takes the free shape before it — then taps the bowl to pour, then Next.
void addMouldStageMoves(AutoplayRegistry& registry);
// Stage 4 ("Tortivo/4"): the ten taps the hand shows, from opening the oven, through the bake,
// to taking the cake out, then Next.
void addOvenStageMoves(AutoplayRegistry& registry);
// Stage 5 ("Tortivo/5"): scoops cream, then rubs the spoon's scoop over the cake's top row by
// row until the cake is creamed, then Next.
void addCreamStageMoves(AutoplayRegistry& registry);
// Stage 6 ("Tortivo/6"): every category once — the autoplay's table, a colour rubbed in, a
// topping, two or three sprinkles and chocolates each moved and turned, fruit tapped onto the
// cake, the autoplay's candle — then Next.
void addDecorationStageMoves(AutoplayRegistry& registry);
// Stage 6, for a check that must see every picture the stage can show: opens each category in
// turn, taps every one of its items once (a fruit then onto the cake) and the side panel's
// lock, then closes it.
void tapEveryDecorationItem(AutoplayPlayer& p);
// Stage 7 ("Tortivo/7"): a bite where the hand shows and three more, each beside the last, a
// screenshot of the whole cake before them and of the eaten one after; when another cake
// follows, back home through the step panel. The cake is done.
void addTastingStageMoves(AutoplayRegistry& registry);

}  // namespace platform
