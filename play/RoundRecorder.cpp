/*
 * Turns engine frames into a list of time steps, and releases into indices of that list. Begin,
 * Released and Finish note the current frame themselves, so a further NoteFrame in the same frame
 * adds nothing.
 */
#include "play/RoundRecorder.h"

#include "engine/core/Time.h"
#include "play/SimulationVersion.h"

void RoundRecorder::Begin(std::string board, std::uint32_t seed) {
    m_record = RoundRecord{};
    m_record.version = SimulationVersion();
    m_record.board = std::move(board);
    m_record.seed = seed;
    m_recording = true;
    // Otherwise a round begun in the frame the last one ended would miss its first step.
    m_lastFrame = -1;
    NoteFrame();
}

void RoundRecorder::NoteFrame() {
    if (!m_recording || engine::Time::DeltaTime() <= 0) return;
    const std::int64_t frame = engine::Time::FrameCount();
    if (frame == m_lastFrame) return;
    m_lastFrame = frame;
    m_record.dt.push_back(engine::Time::DeltaTime());
}

std::int64_t RoundRecorder::FrameIndex() const {
    if (!m_recording || m_lastFrame != engine::Time::FrameCount()) return -1;
    return static_cast<std::int64_t>(m_record.dt.size()) - 1;
}

void RoundRecorder::Released() {
    NoteFrame();
    const std::int64_t index = FrameIndex();
    // Indices rise strictly: a second release in one frame is dropped.
    if (index >= 0 && (m_record.taps.empty() || m_record.taps.back() < index)) m_record.taps.push_back(index);
}

RoundRecord RoundRecorder::Finish(std::int32_t score) {
    NoteFrame();
    m_recording = false;
    m_record.score = score;
    return m_record;
}
