#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace speech {

// Asked while waiting, at least every kCheckIntervalMs, so that the caller can
// follow the playback meanwhile; true ends the wait (speech stopped or
// replaced).
using CancelCheck = std::function<bool()>;

// Where spoken samples go to be heard. begin(), write(), finish() and
// heardSamples() come from the engine's worker thread, silence(), hold(),
// release() and interrupt() from any thread.
class PlaybackOutput {
public:
    static constexpr int kCheckIntervalMs = 20;

    virtual ~PlaybackOutput() = default;

    // Gets ready to play mono 16-bit samples at `sampleRate`; false when
    // there is nowhere to play them. An output on hold stays on hold.
    virtual bool begin(int sampleRate, QString *error) = 0;
    // Queues samples, waiting while the output is full, and tells how many
    // it took: fewer than `count` when `cancelled` turned true first or the
    // output failed.
    virtual std::size_t write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled) = 0;
    // Lets what is queued play out, then pauses the output; false when
    // `cancelled` turned true first. Waits as long as the output is on hold.
    virtual bool finish(const CancelCheck &cancelled) = 0;
    // Drops whatever is queued and pauses, at once; ends a hold.
    virtual void silence() = 0;
    // Silences the output at once without dropping anything: what is queued
    // stays until release(), and write() waits meanwhile once the output is
    // full, however long that takes.
    virtual void hold() = 0;
    // Plays on from the very sample where hold() stopped.
    virtual void release() = 0;
    // How many samples have been heard, over the output's whole life: all
    // that write() took but what is still queued ahead of the speaker.
    // Samples that silence() dropped count as heard. Never goes back. Also
    // asked from within the CancelCheck of a waiting write() or finish().
    virtual std::uint64_t heardSamples() = 0;
    // Makes a waiting write() or finish() look at its CancelCheck again.
    virtual void interrupt() = 0;
};

} // namespace speech
