#pragma once
// The cake being made: the stage it has reached and the choices made for it. One value, owned by
// the app (theCake, defined once in app/Cake.cpp) and handed to each kitchen as it is made; the
// dumps show its fields under the names the screens have always used (View_InSeq, WhichFruit,
// WhichShapeSelect, which_table, which_candle). Main thread only.

// The stage indices a cake reaches.
namespace Stage {
inline constexpr int Milling = 0;
inline constexpr int Fruit = 1;
inline constexpr int Batter = 2;
inline constexpr int Mould = 3;
inline constexpr int Oven = 4;
inline constexpr int Cream = 5;
inline constexpr int Decoration = 6;
inline constexpr int Tasting = 7;
}  // namespace Stage

// How many of each choice there are; every choice counts from 1.
inline constexpr int kFruitCount = 5;
inline constexpr int kShapeCount = 7;
inline constexpr int kTableCount = 10;
inline constexpr int kCandleCount = 10;

struct Cake {
    int stage = Stage::Milling;  // View_InSeq: 0..7 (milling, fruit, batter, mould, oven, cream, decoration, tasting)
    int fruit = 1;               // WhichFruit: chosen in stage 1 (1..5); a new game keeps the last one
    int shape = 1;               // WhichShapeSelect: the mould chosen in stage 3 (1..7)
    int table = 1;               // which_table: chosen in stage 6 (1..10)
    int candle = 1;              // which_candle: chosen in stage 6 (1..10)
};

// The game's one cake. A new game starts it over at stage 0 and keeps its choices.
Cake& theCake();

// Brings each choice back into its range (its nearest end), with one warning line naming what
// was out of range: the stages pick pictures and table slots by these numbers, and a stray
// value must never reach past a table. True when all four were already in range.
bool clampChoices(Cake& cake);
