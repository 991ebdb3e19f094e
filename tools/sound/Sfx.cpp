/*
 * Renders a sound effect described by settings and layers into one signal. RenderSfx reads the
 * whole source before rendering, because a loop's length may come after the layers it affects.
 * Each layer is mixed into a single mono buffer, which then fills both channels.
 */
#include "Sfx.h"

#include "Layer.h"
#include "Parse.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

double WholeCycles(double hz, double period) {
    // A loop joins without a jump if its waves complete whole cycles: 440.3 Hz over 0.5 s is
    // 220.15 cycles, rounded to 220, giving 440 Hz.
    return std::max(1.0, std::round(hz * period)) / period;
}

} // namespace

RenderedSfx RenderSfx(const std::string& path) {
    Finish finish;
    finish.channels = 1;
    finish.peakDb = -3;
    std::vector<Layer> layers;
    for (const Line& line : ReadLines(path)) {
        const std::string& key = line.words[0];
        if (key == "layer") {
            Params p(line, 1);
            layers.push_back(ReadLayer(p));
            p.Finish();
            continue;
        }
        if (line.words.size() != 2) Fail(line, key + " takes one value");
        const std::string& value = line.words[1];
        if (key == "peak")
            finish.peakDb = ParseNumber(line, value);
        else if (key == "length")
            finish.length = ParseNumber(line, value);
        else if (key == "fade")
            finish.fade = ParseNumber(line, value);
        else if (key == "channels")
            finish.channels = ParseNumber(line, value) == 1 ? 1 : 2;
        else if (key == "loop")
            finish.loop = value == "yes";
        else
            Fail(line, "unknown setting '" + key + "'");
    }
    if (layers.empty()) throw SourceError(path + ": no layers");
    // WholeCycles divides by the length, so zero can't be let through.
    if (finish.loop && finish.length <= 0) throw SourceError(path + ": a loop needs a length");

    std::vector<float> mono;
    for (Layer layer : layers) {
        if (finish.loop) {
            // Gliding or vibrato pitches keep their written frequency.
            if (layer.freq.from == layer.freq.to && layer.vibCents == 0)
                layer.freq.from = layer.freq.to = WholeCycles(layer.freq.from, finish.length);
            // A rate of 0 must skip this, as WholeCycles would raise it to one cycle per period.
            if (layer.tremRate > 0) layer.tremRate = WholeCycles(layer.tremRate, finish.length);
            if (layer.vibRate > 0) layer.vibRate = WholeCycles(layer.vibRate, finish.length);
        }
        RenderLayer(layer, 1.0, 1.0, mono, static_cast<std::size_t>(std::llround(layer.at * kRate)));
    }
    RenderedSfx out;
    // Copy first, then move: the move gives up the buffer.
    out.signal.left = mono;
    out.signal.right = std::move(mono);
    out.finish = finish;
    return out;
}

} // namespace sound
