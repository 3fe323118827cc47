#pragma once

#include <QString>

namespace speech {

// What a rendered sound file says of itself in its tags, so that a player
// lists a book's files under the book and in their order. Every part may be
// left out.
struct SoundTags {
    // Initialised, so that designated initialisers may leave any out.
    QString title{};     // the chapter
    QString album{};     // the book
    QString artist{};    // the voice that reads it
    int trackNumber = 0; // from 1; 0 for none
    int trackCount = 0;  // the files of the album; 0 when not known

    // "3/120" with the count, "3" without it, empty without a number.
    QString track() const
    {
        if (trackNumber <= 0)
            return {};
        return trackCount > 0 ? QStringLiteral("%1/%2").arg(trackNumber).arg(trackCount) : QString::number(trackNumber);
    }
    bool isEmpty() const { return title.isEmpty() && album.isEmpty() && artist.isEmpty() && trackNumber <= 0; }

    friend bool operator==(const SoundTags &, const SoundTags &) = default;
};

} // namespace speech
