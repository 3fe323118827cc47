#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace runtime {

// One copy of the program per program directory: two copies on the same
// settings and saved text would overwrite each other's changes. The first
// copy on a directory listens; a later start hands it the files it was
// given, tells it to come to the front and ends. Copies on different
// directories do not meet.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `files`: what a later start hands the first copy to open.
    explicit SingleInstance(const QString &programDirectory, const QStringList &files = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy runs on the directory and has been asked to
    // come to the front: this one should end.
    bool handedOver() const { return m_handedOver; }

    // The name the first copy listens on, the same for every spelling of the
    // directory's path.
    static QString serverName(const QString &programDirectory);

signals:
    // A later start on the same directory was given this file to open;
    // comes before its frontRequested().
    void openRequested(const QString &path);
    // A later start on the same directory asked for the window.
    void frontRequested();

private:
    bool tellFirst();
    void listen();

    QString m_name;
    QStringList m_files;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_handedOver = false;
};

} // namespace runtime
