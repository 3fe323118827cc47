/*
 * Holds the state the readers share through one ImportJob: the first error, a cancel flag copied
 * from the caller, and progress scaled into the current stage. finished() turns a reader's outcome
 * and the job into an ImportResult, and cancellation takes precedence over failure.
 */
#include "books/import_job.h"

#include <algorithm>

namespace books {

ImportJob::ImportJob(const Limits &limits, const ImportControl &control)
    : m_limits(limits)
    , m_control(control)
{}

bool ImportJob::cancelled()
{
    // Once seen, cancellation stays set even if the caller's flag is later cleared; a relaxed load
    // is enough because only the flag itself is read.
    if (!m_cancelled && m_control.cancel && m_control.cancel->load(std::memory_order_relaxed))
        m_cancelled = true;
    return m_cancelled;
}

bool ImportJob::textFits(qsizetype characters)
{
    // The limit is inclusive; past it, fail records the message and returns false.
    return characters <= m_limits.textCharacters || fail(QStringLiteral("书的文字太多，无法导入"));
}

bool ImportJob::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool ImportJob::damaged(const QString &detail)
{
    // An e-book is a book (这本); a document from an office program is a file.
    const bool book = format == u"EPUB" || format == u"FB2" || format == u"MOBI";
    const QString what = book ? QStringLiteral("这本 %1 ").arg(format) : QStringLiteral("这个 %1 文件").arg(format);
    return fail(QStringLiteral("%1已损坏：%2").arg(what, detail));
}

void ImportJob::progress(double done)
{
    done = std::clamp(done, 0.0, 1.0);
    // Only forward steps of at least 0.01 are reported, and 1 is reported once when reached. After
    // 0.30 is reported, 0.305 is dropped and 0.315 is sent; m_reported starts at -1, so the first
    // call always reports.
    if (!m_control.progress || done <= m_reported || (done < m_reported + 0.01 && done < 1))
        return;
    m_reported = done;
    m_control.progress(done);
}

void ImportJob::setStage(double from, double to)
{
    m_stageFrom = from;
    m_stageTo = to;
    // Starting a stage reports its starting point.
    stageProgress(0);
}

ImportResult finished(bool read, ImportJob &job, Book &&book)
{
    ImportResult result;
    result.format = job.format;
    // Cancellation is checked first, so a reader that stopped because of it reports Cancelled, not
    // an error.
    if (job.cancelled()) {
        result.outcome = Outcome::Cancelled;
    } else if (!read) {
        result.outcome = Outcome::Failed;
        result.error = job.error();
    } else {
        result.outcome = Outcome::Imported;
        result.book = std::move(book);
        job.progress(1);
    }
    return result;
}

QString tooLargeMessage() { return QStringLiteral("文件太大，无法导入"); }

} // namespace books
