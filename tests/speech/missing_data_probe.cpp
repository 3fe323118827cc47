// Runs the engine with espeak-ng's data taken from the folder given (or
// espeak-ng's own, for an empty name), in a process of its own because
// espeak-ng is set up once per process, and renders through the render
// process named third, if any. Prints what each operation gave, then the ids
// of the voices offered; the process must end normally.
#include "speech/espeak/espeak_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString renderProcess = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    auto engine = speech::EspeakBackend(QString::fromLocal8Bit(argv[1]), {}, renderProcess).makeEngine();
    const bool prepared = engine->prepare();
    const auto voices = engine->voices();
    const bool spoke = engine->speak(QStringLiteral("你好"));
    engine->stop();
    engine->setRate(3);
    const auto render = engine->startExport(QStringLiteral("你好"), QString::fromLocal8Bit(argv[2]));
    const bool rendered = render->wait();
    std::printf("prepare=%d voices=%d speak=%d file=%d error=%s\n", prepared, int(voices.size()), spoke, rendered,
                qPrintable(render->errorString()));
    QStringList ids;
    for (const speech::Voice &voice : voices)
        ids << QString::fromUtf8(voice.id);
    std::printf("ids=%s\n", qPrintable(ids.join(u' ')));
    return 0;
}
