#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace norvo::app {

// One running application per user: the first launch listens on a socket
// only its user can reach; a later launch hands its files to it and ends.
// Two processes never share one recovery file.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumFiles = 1000;
    static constexpr int maximumPathLength = 4096;

    // The socket in `$XDG_RUNTIME_DIR` (the temporary folder when unset).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    enum class Role { primary, handedOver, failed };
    // Hands `files` to a running instance, or becomes the running one.
    Role start(const QStringList& files);

signals:
    // A later launch handed these files over (the running instance).
    void filesHandedOver(const QStringList& files);

private:
    bool handOver(const QStringList& files) const;
    bool listen();
    void receive();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

} // namespace norvo::app
