/*
 * Keeps one running instance per user through a local socket. start first tries to hand the file
 * list to a running instance, and if none answers it listens itself, for at most three rounds. The
 * sender writes a capped, length-filtered QStringList with QDataStream. The receiver reads the
 * whole message once the sender disconnects, checks its size, count and absolute paths, and emits
 * filesHandedOver.
 */
#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

namespace norvo::app {
namespace {

constexpr int waitMilliseconds = 2000;
// The upper limit for an incoming message, derived from the send limits: 1000 × (4096 + 1) × 2 +
// 16 = 8,194,016 bytes. Any larger message is dropped.
constexpr qint64 largestMessage =
    static_cast<qint64>(SingleInstance::maximumFiles) * (SingleInstance::maximumPathLength + 1) * 2 + 16;

} // namespace

QString SingleInstance::defaultSocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The user id in the name keeps users apart when the temporary folder is shared.
    const QString name = QStringLiteral("norvo-frambly-%1.socket").arg(::getuid());
    // Falls back to the temporary folder when the runtime folder is unset or does not exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    return QDir(folder).filePath(name);
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::Role SingleInstance::start(const QStringList& files) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (handOver(files)) return Role::handedOver;
        // A failed listen, for example after removing a stale socket, returns false, so the next
        // round tries handing over again before listening again.
        if (listen()) return Role::primary;
    }
    return Role::failed;
}

bool SingleInstance::handOver(const QStringList& files) const {
    // Where the socket lies in a shared folder, one another user made is not
    // a running copy of ours: its owner would read the paths.
    const QFileInfo socketFile(socketPath_);
    if (socketFile.exists() && socketFile.ownerId() != ::getuid()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(waitMilliseconds)) return false;
    QStringList sent;
    for (const QString& file : files) {
        // Files beyond the limit are dropped and over-long paths are skipped, so the list stays
        // within the receiver's checks.
        if (sent.size() == maximumFiles) break;
        if (file.size() <= maximumPathLength) sent.push_back(file);
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << sent;
    socket.write(message);
    // A write that does not finish in time counts as no running instance, and the caller then
    // tries to listen.
    if (!socket.waitForBytesWritten(waitMilliseconds)) return false;
    socket.disconnectFromServer();
    // The receiver reads the message only on disconnect, so the sender waits for the disconnect to
    // complete.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(waitMilliseconds);
    return true;
}

bool SingleInstance::listen() {
    auto* server = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath_)) {
        // Nobody answered a moment ago: a socket left by a crashed run.
        if (server->serverError() == QAbstractSocket::AddressInUseError)
            QLocalServer::removeServer(socketPath_);
        delete server;
        return false;
    }
    // server_ is set only after a successful listen.
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive() {
    // Every pending connection is taken in one pass, since newConnection may fire once for several
    // connections.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // deleteLater defers deletion, so the disconnected handler below can still read the
        // socket.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            // An oversized stream is aborted early rather than buffered in full.
            if (socket->bytesAvailable() > largestMessage) {
                socket->abort();
                return;
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            const QByteArray message = socket->readAll();
            if (message.size() > largestMessage) return;
            QDataStream stream(message);
            QStringList files;
            stream >> files;
            // A truncated or malformed message, or one with too many files, is dropped whole.
            if (stream.status() != QDataStream::Ok || files.size() > maximumFiles) return;
            // Relative and over-long paths are removed one by one; the rest are still delivered.
            files.removeIf([](const QString& file) {
                return file.size() > maximumPathLength || !QDir::isAbsolutePath(file);
            });
            emit filesHandedOver(files);
        });
    }
}

} // namespace norvo::app
