#include "runtime/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <memory>

namespace runtime {
namespace {

// A later start's message, one request a line: "open PATH" (the path
// percent-encoded, so a line break in a name cannot end its line), then
// "front".
const QByteArray kFrontRequest = QByteArrayLiteral("front\n");
const QByteArray kOpenRequest = QByteArrayLiteral("open ");
// A message longer than this is no later start's: the connection goes.
constexpr qint64 kMaxMessageBytes = 64 * 1024;
const QString kLockFileName = QStringLiteral(".nuoou-reader.lock");

// The first copy holds its lock before it listens: a start in between
// waits this long for it.
constexpr int kConnectPatienceMs = 3000;
constexpr int kWriteTimeoutMs = 1000;

} // namespace

QString SingleInstance::serverName(const QString &programDirectory)
{
    QString path = QFileInfo(programDirectory).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(programDirectory).absolutePath());
    // A socket path is limited to about a hundred bytes; a hash of the
    // directory fits whatever its length.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("nuoou-reader-") + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(const QString &programDirectory, const QStringList &files, QObject *parent)
    : QObject(parent)
    , m_name(serverName(programDirectory))
    , m_files(files)
    , m_lock(std::make_unique<QLockFile>(QDir(programDirectory).filePath(kLockFileName)))
{
    // Held as long as the program runs: only a lock whose process is gone
    // is stale, never one that is merely old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_handedOver = tellFirst();
        // A first copy that never answers keeps its lock; this one runs
        // rather than not start at all.
        return;
    }
    // A read-only directory: the socket alone says who is first.
    m_lock.reset();
    m_handedOver = tellFirst();
    if (!m_handedOver)
        listen();
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tellFirst()
{
    const QDeadlineTimer deadline(kConnectPatienceMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_name);
        if (socket.waitForConnected(kWriteTimeoutMs))
            break;
        if (deadline.hasExpired() || !m_lock)
            return false;
        QThread::msleep(50);
    }
    for (const QString &file : std::as_const(m_files))
        socket.write(kOpenRequest + QFileInfo(file).absoluteFilePath().toUtf8().toPercentEncoding("/") + '\n');
    socket.write(kFrontRequest);
    if (!socket.waitForBytesWritten(kWriteTimeoutMs) && socket.bytesToWrite() > 0)
        return false;
    socket.disconnectFromServer();
    return true;
}

// Qt puts a new socket in place of an old one, which a crashed copy may
// have left; so only a copy that found no one answering listens.
void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto opens = std::make_shared<QStringList>();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, opens] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(kMaxMessageBytes);
                    if (line == kFrontRequest) {
                        socket->disconnectFromServer();
                        for (const QString &path : std::as_const(*opens))
                            emit openRequested(path);
                        emit frontRequested();
                        return;
                    }
                    if (!line.startsWith(kOpenRequest) || !line.endsWith('\n') || opens->size() >= 100) {
                        socket->abort();
                        return;
                    }
                    opens->append(QString::fromUtf8(
                        QByteArray::fromPercentEncoding(line.sliced(kOpenRequest.size()).chopped(1))));
                }
                if (socket->bytesAvailable() > kMaxMessageBytes)
                    socket->abort();
            });
        }
    });
}

} // namespace runtime
