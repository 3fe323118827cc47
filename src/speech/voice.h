#pragma once

#include <QByteArray>
#include <QString>

namespace speech {

// A voice an engine offers, as a value the windows can keep and hand back.
struct Voice {
    enum class Gender { Unknown, Male, Female };

    QString name;     // what the windows show: readable and distinct
    QByteArray id;    // how the engine that listed it finds it again
    QString language; // the language it speaks, as a BCP 47 tag or espeak-ng's code
    Gender gender = Gender::Unknown;

    bool operator==(const Voice &) const = default;
};

} // namespace speech
