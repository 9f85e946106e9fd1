#pragma once
// The praise a child hears when something is done: one of five voices, the one before stopped
// first so that praises never talk over one another. The kitchen praises finished tools with
// its own; the step panel keeps one too. Main thread only.

class PraiseVoice {
public:
    // Stops the previous praise voice and plays one of five, drawn with rand(): "amzing.mp3"
    // (1/2), "GOOD_JOB.mp3" (1/6), "owsome.mp3" (1/12), "perfect.mp3" (1/20), "Well_Done.mp3" (1/5).
    void play();

private:
    unsigned lastId_ = 0;
};
