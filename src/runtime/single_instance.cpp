#include "runtime/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace runtime {
namespace {

const QByteArray kFrontRequest = QByteArrayLiteral("front\n");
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

SingleInstance::SingleInstance(const QString &programDirectory, QObject *parent)
    : QObject(parent)
    , m_name(serverName(programDirectory))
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
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kFrontRequest.size())
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine();
                socket->disconnectFromServer();
                if (line == kFrontRequest)
                    emit frontRequested();
            });
        }
    });
}

} // namespace runtime
