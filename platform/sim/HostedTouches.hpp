#pragma once
// Where a front end that shows the simulated host and networks over the game sends a touch and
// the back key: to the full-screen ad card while it shows, then to the host's message box, and
// only then to the game. A touch belongs, from its start to its end, to what it began on.

namespace platform::sim {

class SimAds;
class SimHost;

class HostedTouches {
public:
    HostedTouches(SimAds& ads, SimHost& host) : ads_(ads), host_(host) {}
    // A phase (SimAds::kTouchBegan, kTouchMoved, kTouchEnded) at view pixels (y down).
    void touch(int phase, double x, double y);
    // The back key closes the card, else the message box, else goes to the game.
    void back();

private:
    SimAds& ads_;
    SimHost& host_;
    bool cardTouch_ = false;
    bool messageTouch_ = false;
};

}  // namespace platform::sim
