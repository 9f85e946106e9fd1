#pragma once
// The parental gate: what stands between a child and anything that leaves the game (a store
// page, the developer's page, the privacy page, the share sheet) or cannot be undone (a delete).
// It knows nothing of the screens that ask it: a screen hands it the node to cover and what to
// do once an adult has answered, and asks isShown() while it waits. It asks what an adult can do
// and a child who cannot read yet cannot: three numbers are written as words ("seven", "two",
// "five") over a keypad of the numerals 1 to 9, to be tapped in that order.
//
// A right answer closes the gate and lets the action leave; the close button or the back key
// close it and nothing leaves. A wrong number shakes the panel with a soft "no"
// ("parental_gate_no.mp3") and asks other numbers; the gate stays open. It never blocks the game: it can always be
// closed, and the screen beneath answers again once it has gone.
//
// The gate covers the whole running scene and is modal: its listener is on top and swallows
// every touch while it is shown. The three numbers come from the C library's generator, so a
// run's seed (`--seed`) replays them.
//
// Nodes carry names a touch script can use: parentalGate, parentalGateShade,
// parentalGateWindow, parentalGatePanel, parentalGateWords[1..3] (their pictures say which
// number: "ParentalGateWord_7.png"), parentalGateKeys[1..9] (by the numeral they show) and
// parentalGateClose.
//
// Main thread only, like every screen.

#include <array>
#include <functional>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {
class Event;
class Touch;
enum class KeyCode;
}  // namespace engine

class ParentalGate : public engine::Layer {
public:
    // ============================================================== asking
    // Whether outward actions pass a gate: the stored setting "ParentalGate" (true when the
    // store has none), unless the run turned it off (parentalGateOff, `--no-parental-gate`).
    static bool isOn();
    // Runs `leave` once an adult has answered, or at once when the gate is off (exactly as
    // without a gate). Otherwise the gate opens over the scene of `asker`; a dismiss closes it
    // and `leave` never runs. While a gate is shown, another call is ignored.
    static void guard(engine::Node* asker, std::function<void()> leave);
    // A gate is on screen: from its opening until its closing animation has ended.
    static bool isShown();

    ~ParentalGate() override;
    bool init() override;
    void onExit() override;
    const char* typeName() const override { return "ParentalGate"; }

    // ============================================================== what it shows
    static constexpr int kAnswerLength = 3;
    static constexpr int kKeys = 9;

    engine::ColorLayer* shade = nullptr;     // dark cover over the whole screen
    engine::Layer* window = nullptr;         // carries the rest; scales in and out
    engine::Sprite* panel = nullptr;         // "ParentalGatePanel.png"
    std::array<engine::Sprite*, kAnswerLength> words{};  // "ParentalGateWord_N.png"
    std::array<engine::Sprite*, kKeys> keys{};           // "ParentalGateKey_N.png" for N = 1..9
    engine::Sprite* closeButton = nullptr;   // "ParentalGateClose.png"

protected:
    ParentalGate() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    static ParentalGate* create(std::function<void()> leave);
    // Three numbers other than the ones asked before.
    void drawAnswer();
    void drawNumbers();
    // After a wrong number: the shake, the "no" and a new question.
    void askAgain();
    void build();
    void listenToInput();
    bool touched(engine::Touch* touch);
    void keyPressed(int number);
    // Closes the gate; `passed` lets the action leave.
    void close(bool passed);

    std::function<void()> leave_;
    std::array<int, kAnswerLength> answer_{};  // the numbers to tap, in order: 1..9, all different
    int entered_ = 0;                           // how many of them were tapped right so far
    bool closing_ = false;
};
