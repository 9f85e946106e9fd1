/*
 * Sends touches and the back key to whatever lies on top: the ad card, then the host's message
 * box, then the game. The receiver is chosen when a touch begins and kept in two flags until it
 * ends, so phases must arrive in order, one touch at a time.
 */
#include "platform/sim/HostedTouches.hpp"

#include "engine/base/Director.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

namespace platform::sim {

void HostedTouches::touch(int phase, double x, double y) {
    engine::Director* d = engine::Director::getInstance();
    // Set on the begin only: a card that opens or closes during a touch does not change where its
    // moves and end go.
    if (phase == SimAds::kTouchBegan) cardTouch_ = ads_.card() != nullptr;
    if (cardTouch_) {
        // The card covers the game, not the bars beside it.
        const PixelRect game = viewportPixels(*d->getOpenGLView());
        ads_.touch(phase, x - game.x, y - game.y, game.w, game.h);
        if (phase == SimAds::kTouchEnded) cardTouch_ = false;
        return;
    }
    if (phase == SimAds::kTouchBegan) messageTouch_ = host_.message() != nullptr;
    if (messageTouch_) {
        const PixelRect game = viewportPixels(*d->getOpenGLView());
        host_.messageTouch(phase, x - game.x, y - game.y, game.w, game.h);
        if (phase == SimAds::kTouchEnded) messageTouch_ = false;
        return;
    }
    const engine::TouchPhase p = phase == SimAds::kTouchBegan   ? engine::TouchPhase::Began
                               : phase == SimAds::kTouchMoved ? engine::TouchPhase::Moved
                                                              : engine::TouchPhase::Ended;
    // The game gets the view position unshifted, unlike the card and the box.
    d->queueTouch(p, 1, static_cast<float>(x), static_cast<float>(y));
}

void HostedTouches::back() {
    if (ads_.card()) {
        ads_.closeCard();
        return;
    }
    if (host_.message()) {
        host_.closeMessage();
        return;
    }
    engine::Director::getInstance()->queueKey(engine::KeyCode::Back, true);
    engine::Director::getInstance()->queueKey(engine::KeyCode::Back, false);
}

}  // namespace platform::sim
