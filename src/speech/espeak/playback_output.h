#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace speech {

// Asked while waiting; true ends the wait (speech stopped or replaced).
using CancelCheck = std::function<bool()>;

// Where spoken samples go to be heard. begin(), write() and finish() come
// from the engine's worker thread, silence() and interrupt() from any thread.
class PlaybackOutput {
public:
    virtual ~PlaybackOutput() = default;

    // Gets ready to play mono 16-bit samples at `sampleRate`; false when
    // there is nowhere to play them.
    virtual bool begin(int sampleRate, QString *error) = 0;
    // Queues samples, waiting while the output is full, and tells how many
    // it took: fewer than `count` when `cancelled` turned true first or the
    // output failed.
    virtual std::size_t write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled) = 0;
    // Lets what is queued play out, then pauses the output; false when
    // `cancelled` turned true first.
    virtual bool finish(const CancelCheck &cancelled) = 0;
    // Drops whatever is queued and pauses, at once.
    virtual void silence() = 0;
    // Makes a waiting write() or finish() look at its CancelCheck again.
    virtual void interrupt() = 0;
};

} // namespace speech
