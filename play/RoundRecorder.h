#pragma once
// Builds the record of the round in play (see RoundRecord): the play scene begins it at READY,
// notes each frame and each release, and finishes it in the frame the round's score is settled.
// A frame is noted once however often it is noted, and only when game time passed in it: frames
// of the pause screen move nothing and release nothing, so the round is the same without them.
// Main thread only.
#include "play/RoundRecord.h"

#include <cstdint>
#include <string>

class RoundRecorder {
public:
    // A new record of a round that begins in the current frame.
    void Begin(std::string board, std::uint32_t seed);
    bool IsRecording() const { return m_recording; }
    // Adds the current frame's game time to the record, once per frame.
    void NoteFrame();
    // The current frame's index into the record's frames (after NoteFrame); -1 when none.
    std::int64_t FrameIndex() const;
    // A piece was released in the current frame.
    void Released();
    // Ends the record with the round's score and gives it.
    RoundRecord Finish(std::int32_t score);
    const RoundRecord& Record() const { return m_record; }

private:
    RoundRecord m_record;
    bool m_recording = false;
    std::int64_t m_lastFrame = -1; // engine frame count of the last noted frame
};
