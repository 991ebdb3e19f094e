/*
 * Takes over the name and sound data by move, so destroying the clip frees its data.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, AudioKind kind, float lengthSeconds, std::unique_ptr<Data> data)
    : m_name(std::move(name)), m_kind(kind), m_length(lengthSeconds), m_data(std::move(data)) {}

AudioClip::~AudioClip() = default;

} // namespace engine
