#pragma once

#include "books/book.h"

#include <QString>

// One import under way: its limits, the caller's cancel flag and progress,
// and the first thing that went wrong.
namespace books {

class ImportJob {
public:
    ImportJob(const Limits &limits, const ImportControl &control);

    const Limits &limits() const { return m_limits; }
    const ImportControl &control() const { return m_control; }

    // True once the caller asked to stop; the import then unwinds.
    bool cancelled();
    // True when the import is to go on: nothing failed and no one cancelled.
    bool going() { return m_error.isEmpty() && !cancelled(); }

    // Records why the import failed (the first reason stays) and returns false.
    bool fail(const QString &message);
    // "这本 EPUB 已损坏：<detail>", in the words that suit the format.
    bool damaged(const QString &detail);
    // False, the job failed, once a book's text has grown past the limit.
    bool textFits(qsizetype characters);
    const QString &error() const { return m_error; }

    // The format the bytes were taken for, named in messages.
    QString format;

    // The part done, 0 to 1; reported when it has grown by a percent or more.
    void progress(double done);
    // Work that covers [from, to] of the whole: progress() inside it maps there.
    void setStage(double from, double to);
    void stageProgress(double done) { progress(m_stageFrom + (m_stageTo - m_stageFrom) * done); }

private:
    const Limits &m_limits;
    const ImportControl &m_control;
    QString m_error;
    bool m_cancelled = false;
    double m_reported = -1;
    double m_stageFrom = 0;
    double m_stageTo = 1;
};

// What an import that read (or not) into `book` comes to: cancelled,
// failed with the job's reason, or the book.
ImportResult finished(bool read, ImportJob &job, Book &&book);
// A file larger than a book may be.
QString tooLargeMessage();

} // namespace books
