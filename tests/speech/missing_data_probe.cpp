// Runs the engine with espeak-ng's data taken from the folder given, in a
// process of its own because espeak-ng is set up once per process. Prints
// what each operation gave; the process must end normally.
#include "speech/espeak_engine.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    auto engine = speech::createEspeakEngine(QString::fromLocal8Bit(argv[1]));
    const bool prepared = engine->prepare();
    const auto voices = engine->listVoices();
    const bool spoke = engine->speak(0, QStringLiteral("你好"));
    engine->stopSpeaking();
    engine->setRate(3);
    const bool rendered = engine->speakToFile(0, QStringLiteral("你好"), QString::fromLocal8Bit(argv[2]));
    std::printf("prepare=%d voices=%d speak=%d file=%d error=%s\n", prepared, int(voices.size()), spoke, rendered,
                qPrintable(engine->errorString()));
    return 0;
}
