#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Reading the files a person may have put anything in place of: settings,
// the saved text, the reading positions, the pronunciation file, imports.
// Only a regular file (or a link to one) is read. A named pipe would hold
// the reader in open() until some writer came, and no signal ends that
// wait; a device such as /dev/zero never ends at all.
namespace base {

enum class FileProblem {
    None,
    Missing,    // neither the file nor a link by its name is there
    NotAFile,   // a named pipe, a device, a folder, a socket
    TooLarge,   // larger than the reader takes
    Changed,    // cut short or grown while it was read
    Unreadable, // there, but open() or read() failed
};

// The reason in the words the program shows ("不是普通文件").
QString describe(FileProblem problem);

// The regular file at `path`, open for reading, or nothing with the
// problem. The open never waits, and the kind is asked of the open file, so
// no moment is left in which the name could be swapped for a pipe.
std::unique_ptr<QFile> openRegularFile(const QString &path, FileProblem *problem = nullptr);

struct FileBytes {
    QByteArray bytes;
    FileProblem problem = FileProblem::None;

    bool ok() const { return problem == FileProblem::None; }
};

// The whole regular file at `path`, at most `maxBytes` of it. Read with
// read() a piece at a time, never mapped: a file another program cuts short
// meanwhile is FileProblem::Changed, where a mapping would end the process
// with SIGBUS. `afterPiece` is called after each piece read (tests change
// the file there).
FileBytes readRegularFile(const QString &path, qint64 maxBytes, const std::function<void()> &afterPiece = {});

} // namespace base
